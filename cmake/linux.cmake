# The Linux saver: SDL2 on X11 for the display and input, FLTK 1.3 for the
# settings dialog, the settings in a per-user directory.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# FLTK 1.3 has no pkg-config file on Debian: its fltk-config gives the flags.
find_program(FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${FLTK_CONFIG} --cxxflags OUTPUT_VARIABLE FLTK_CXXFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${FLTK_CONFIG} --ldflags OUTPUT_VARIABLE FLTK_LDFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(FLTK_CXXFLAGS UNIX_COMMAND "${FLTK_CXXFLAGS}")
separate_arguments(FLTK_LDFLAGS UNIX_COMMAND "${FLTK_LDFLAGS}")

add_library(quillane_linux OBJECT
  host/linux_instance.cpp
  host/x11_errors.cpp
  host/x11_foreground.cpp
  host/sdl_keys.cpp
  host/sdl_host_window.cpp
  host/icon_image.cpp
  host/system_clock.cpp
  display/sdl_display.cpp
  settings/fltk_dialog.cpp
)
target_link_libraries(quillane_linux PUBLIC quillane_core PkgConfig::SDL2 PkgConfig::X11)
set_source_files_properties(settings/fltk_dialog.cpp PROPERTIES COMPILE_OPTIONS "${FLTK_CXXFLAGS}")

add_executable(quillane host/linux_main.cpp)
target_link_libraries(quillane PRIVATE quillane_linux quillane_store ${FLTK_LDFLAGS})

include(GNUInstallDirs)
install(TARGETS quillane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/quillane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

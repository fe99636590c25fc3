# The Linux platform: Xlib (with RandR and MIT-SHM) for the windows, the
# display and input, FLTK 1.3 for the settings dialog (in a module of its
# own, quillane-dialog.so, loaded only when a dialog or box is shown), the
# settings in a per-user directory of files, and the program quillane. With
# QUILLANE_DESKTOP off (a renderer-and-tests build, such as the arm64 cross
# build) only the store is built, and X11 and FLTK are not needed.
option(QUILLANE_DESKTOP "Build the desktop program quillane (X11, FLTK)" ON)

# The per-user store, the single-instance lock and the pacing are the POSIX
# ones (platform/posix). The user's directories are the store's and the
# lock's: the program has them through the store.
include(platform/posix/posix.cmake)

if(NOT QUILLANE_DESKTOP)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XRANDR REQUIRED IMPORTED_TARGET xrandr)
pkg_check_modules(XEXT REQUIRED IMPORTED_TARGET xext)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# FLTK 1.3 has no pkg-config file on Debian: its fltk-config gives the flags.
find_program(FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${FLTK_CONFIG} --cxxflags OUTPUT_VARIABLE FLTK_CXXFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${FLTK_CONFIG} --ldflags OUTPUT_VARIABLE FLTK_LDFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(FLTK_CXXFLAGS UNIX_COMMAND "${FLTK_CXXFLAGS}")
separate_arguments(FLTK_LDFLAGS UNIX_COMMAND "${FLTK_LDFLAGS}")

add_library(quillane_linux OBJECT
  ${quillane_posix_sources}
  platform/linux/single_instance.cpp
  platform/linux/given_window.cpp
  platform/linux/x11_errors.cpp
  platform/linux/x11_foreground.cpp
  platform/linux/x11_keys.cpp
  platform/linux/x11_host_window.cpp
  platform/linux/x11_blank_cursor.cpp
  platform/linux/icon_image.cpp
  platform/linux/nearest_scale.cpp
  platform/linux/x11_picture_image.cpp
  platform/linux/x11_display.cpp
  platform/linux/dialog_loader.cpp
  platform/linux/x11_picture_windows.cpp
  platform/linux/x11_monitors.cpp
)
target_link_libraries(quillane_linux PUBLIC quillane_app quillane_icon_pixels PkgConfig::X11
                      PkgConfig::XRANDR PkgConfig::XEXT)

# Where the installation puts the dialog module (a private one: under the
# multiarch library directory where there is one, as Debian keeps them, and
# outside the linker's own directories), relative to the program's own
# directory: the program finds it there wherever it is installed.
include(GNUInstallDirs)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(QUILLANE_DIALOG_MODULE_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/quillane)
else()
  set(QUILLANE_DIALOG_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/quillane)
endif()
file(RELATIVE_PATH dialog_module_installed ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${QUILLANE_DIALOG_MODULE_DIR}/quillane-dialog.so)
set_source_files_properties(platform/linux/dialog_loader.cpp PROPERTIES
  COMPILE_DEFINITIONS "QUILLANE_DIALOG_MODULE_INSTALLED=\"${dialog_module_installed}\"")

# The dialog module: FLTK, fontconfig and what they load, out of the saver.
# Only its entry is exported; it lies beside the program in the build tree.
add_library(quillane-dialog MODULE
  platform/linux/fltk_dialog.cpp
  platform/linux/dialog_module.cpp
  platform/linux/dialog_units.cpp
  platform/linux/icon_image.cpp
  resources/icon_pixels.cpp
)
set_target_properties(quillane-dialog PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                      VISIBILITY_INLINES_HIDDEN ON LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(quillane-dialog PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(quillane-dialog PRIVATE ${FLTK_CXXFLAGS})
target_link_libraries(quillane-dialog PRIVATE PkgConfig::X11 PkgConfig::FONTCONFIG
                      ${FLTK_LDFLAGS} -Wl,--no-undefined)

add_executable(quillane platform/linux/main.cpp platform/linux/program_information.cpp)
set_source_files_properties(platform/linux/program_information.cpp PROPERTIES
  COMPILE_DEFINITIONS "QUILLANE_VERSION=\"${PROJECT_VERSION}\"")
target_link_libraries(quillane PRIVATE quillane_linux quillane_system_clock quillane_store)
# The program loads its dialog module: built with it.
add_dependencies(quillane quillane-dialog)

include(platform/linux/install.cmake)

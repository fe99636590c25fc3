# The Windows platform: the Win32 platform files, the registry store, the
# resources and the program quillane.scr (its tests are in tests/windows).

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "The Windows build expects mingw-w64 (see cmake/toolchains)")
endif()

# UTF-8 texts as the UTF-16 texts of the "W" calls, for the platform and the store.
add_library(quillane_win32_text STATIC platform/windows/win32_text.cpp)
target_include_directories(quillane_win32_text PUBLIC ${PROJECT_SOURCE_DIR})

# The Win32 platform: start-up, messages, cursor, clock, DirectDraw display
# and the settings dialog.
add_library(quillane_win32 OBJECT
  platform/windows/win32_startup.cpp
  platform/windows/win32_platform.cpp
  platform/windows/directdraw_display.cpp
  platform/windows/win32_pacing.cpp
  platform/windows/win32_dialog.cpp
  platform/windows/picture_windows.cpp
  platform/windows/wine_windows.cpp
)
target_link_libraries(quillane_win32 PUBLIC quillane_app quillane_win32_text ddraw gdi32 shell32 winmm)

# The per-user store: the registry key of the current user.
add_library(quillane_store OBJECT platform/windows/store_registry.cpp platform/windows/registry_write.cpp)
target_link_libraries(quillane_store PUBLIC quillane_app quillane_win32_text advapi32)

# Resources: the dialog statement and the icon are made at build time from
# the shared template table and icon pixels by the resource tool.
include(cmake/resource_tool.cmake)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/resources/settings_dialog.rc ${CMAKE_BINARY_DIR}/resources/quillane.ico
  COMMAND ${resource_tool} dialog ${CMAKE_BINARY_DIR}/resources/settings_dialog.rc
  COMMAND ${resource_tool} icon ${CMAKE_BINARY_DIR}/resources/quillane.ico
  DEPENDS ${resource_tool}
  COMMENT "Writing the settings dialog resource and the icon"
  VERBATIM)
set_source_files_properties(resources/quillane.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/resources/settings_dialog.rc;${CMAKE_BINARY_DIR}/resources/quillane.ico;${PROJECT_SOURCE_DIR}/resources/quillane.manifest")

add_executable(quillane-scr WIN32 platform/windows/main.cpp resources/quillane.rc)
target_include_directories(quillane-scr PRIVATE ${CMAKE_BINARY_DIR}/resources)
target_link_libraries(quillane-scr PRIVATE quillane_win32 quillane_system_clock quillane_store)
set_target_properties(quillane-scr PROPERTIES OUTPUT_NAME quillane SUFFIX .scr)
# Stripped when linked, so that the download holds the very file the tests ran.
target_link_options(quillane-scr PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)

# The download: the saver, how to install it and the licence, with Windows
# line ends for Notepad.
install(TARGETS quillane-scr RUNTIME DESTINATION .)
configure_file(packaging/windows/README.txt ${CMAKE_BINARY_DIR}/package/README.txt NEWLINE_STYLE CRLF)
configure_file(LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE DESTINATION .)

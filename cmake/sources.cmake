# The libraries every front end links: the engine and settings core, and the
# shared host logic. Platform files are added by each front end.
add_library(quillane_core STATIC
  engine/random_source.cpp
  engine/figure.cpp
  engine/presets.cpp
  engine/frame_image.cpp
  engine/plot.cpp
  engine/morph.cpp
  engine/point_trace.cpp
  engine/lighting_table.cpp
  engine/trace_plot.cpp
  engine/frame_painter.cpp
  settings/settings.cpp
  settings/settings_store.cpp
  settings/dialog_template.cpp
  settings/settings_dialog.cpp
  host/host_window.cpp
  host/animation_run.cpp
  host/startup.cpp
  display/display_failure.cpp
  resources/icon_pixels.cpp
)
target_include_directories(quillane_core PUBLIC ${PROJECT_SOURCE_DIR})

# The texts of the settings dialog that belong to the build, not the logic.
set(QUILLANE_CONTACT_MAIL_LINK "mailto:quillane@example.org" CACHE STRING "mailto link of the dialog's mail button")
set(QUILLANE_CONTACT_WEB_LINK "https://example.org/" CACHE STRING "web address of the dialog's web button")
set(QUILLANE_ABOUT_TEXT "Quillane v.1.0\\nфрактальная заставка" CACHE STRING "the dialog's about text (up to two lines)")
string(REGEX REPLACE "^mailto:" "" QUILLANE_CONTACT_MAIL_ADDRESS "${QUILLANE_CONTACT_MAIL_LINK}")
set_source_files_properties(settings/dialog_template.cpp PROPERTIES COMPILE_DEFINITIONS
  "QUILLANE_CONTACT_MAIL_LINK=\"${QUILLANE_CONTACT_MAIL_LINK}\";QUILLANE_CONTACT_MAIL_ADDRESS=\"${QUILLANE_CONTACT_MAIL_ADDRESS}\";QUILLANE_CONTACT_WEB_LINK=\"${QUILLANE_CONTACT_WEB_LINK}\";QUILLANE_ABOUT_TEXT=\"${QUILLANE_ABOUT_TEXT}\"")

# The per-user store: the registry on Windows, a directory of files elsewhere.
if(WIN32)
  add_library(quillane_store OBJECT settings/store_registry.cpp)
else()
  add_library(quillane_store OBJECT settings/store_files.cpp)
endif()
target_link_libraries(quillane_store PUBLIC quillane_core)

# The headless platform: display into memory, no input, simulated clock.
add_library(quillane_headless OBJECT
  tools/headless/headless_platform.cpp
  tools/headless/headless_display.cpp
)
target_link_libraries(quillane_headless PUBLIC quillane_core)

if(NOT WIN32 OR QUILLANE_WINDOWS_TOOLS)
  add_executable(quillane-render
    tools/quillane_render.cpp
    tools/render_options.cpp
    tools/image_output.cpp
  )
  target_link_libraries(quillane-render PRIVATE quillane_headless)
  if(WIN32)
    # No libpng for mingw: the Windows renderer prints hashes and writes y4m only.
    target_compile_definitions(quillane-render PRIVATE QUILLANE_NO_PNG)
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
    target_link_libraries(quillane-render PRIVATE PkgConfig::PNG)
  endif()
endif()

if(WIN32)
  include(cmake/windows.cmake)
endif()

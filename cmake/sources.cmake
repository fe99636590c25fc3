# The libraries every front end links: the engine and settings core, and the
# shared host logic. Platform files are added by each front end.
add_library(quillane_core STATIC
  engine/random_source.cpp
  engine/figure.cpp
  engine/presets.cpp
  engine/frame_image.cpp
  engine/plot.cpp
  engine/morph.cpp
  settings/settings.cpp
  host/host_window.cpp
  host/animation_run.cpp
  display/display_failure.cpp
)
target_include_directories(quillane_core PUBLIC ${PROJECT_SOURCE_DIR})

# The headless platform: display into memory, no input, simulated clock.
add_library(quillane_headless OBJECT
  tools/headless/headless_platform.cpp
  tools/headless/headless_display.cpp
)
target_link_libraries(quillane_headless PUBLIC quillane_core)

if(NOT WIN32 OR QUILLANE_WINDOWS_TOOLS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
  add_executable(quillane-render
    tools/quillane_render.cpp
    tools/render_options.cpp
    tools/image_output.cpp
  )
  target_link_libraries(quillane-render PRIVATE quillane_headless PkgConfig::PNG)
endif()

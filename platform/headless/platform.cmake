# The headless platform: a display that presents into memory, no input, the
# simulated clock of the run contract and simulated sleeps.
add_library(quillane_headless OBJECT
  platform/headless/headless_platform.cpp
  platform/headless/headless_display.cpp
  platform/headless/headless_windows.cpp
)
target_link_libraries(quillane_headless PUBLIC quillane_app)

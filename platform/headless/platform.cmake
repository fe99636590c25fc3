# The headless platform: a display that presents into memory, no input, and
# the simulated clock of the run contract.
add_library(quillane_headless OBJECT
  platform/headless/headless_platform.cpp
  platform/headless/headless_display.cpp
  platform/headless/headless_windows.cpp
)
target_link_libraries(quillane_headless PUBLIC quillane_app)

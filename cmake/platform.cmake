# The one place that picks the platform. Every build has the headless
# platform (the renderer, the tests, the benchmarks and the fuzz targets run
# on it); the real one is the page (platform/web) when building with
# emscripten, Windows when cross-building with mingw-w64 and Linux
# otherwise. Each platform's file lists its own sources, and defines
# quillane_store, the per-user store of that platform, which the tests link
# with the headless platform.
include(platform/headless/platform.cmake)

if(WIN32 OR UNIX)
  # Whole seconds of the calendar clock, the same on both real platforms.
  add_library(quillane_system_clock OBJECT platform/system_clock.cpp)
  target_link_libraries(quillane_system_clock PUBLIC quillane_core)
endif()

if(EMSCRIPTEN)
  include(platform/web/platform.cmake)
elseif(WIN32)
  include(platform/windows/platform.cmake)
else()
  include(platform/linux/platform.cmake)
endif()

# The model of a new platform, kept in step with the contracts.
if(TARGET quillane_system_clock)
  include(platform/template/platform.cmake)
endif()

# quillane-render: the animation on the headless platform, as hashes, PNG
# files or a y4m video.
if(NOT WIN32 OR QUILLANE_WINDOWS_TOOLS)
  add_executable(quillane-render
    tools/quillane_render.cpp
    tools/render_options.cpp
    tools/image_output.cpp
    tools/output_file.cpp
    tools/contact_sheet.cpp
    tools/render_progress.cpp
    tools/poster.cpp
  )
  target_link_libraries(quillane-render PRIVATE quillane_headless)
  target_compile_definitions(quillane-render PRIVATE QUILLANE_VERSION="${PROJECT_VERSION}")
  if(WIN32 OR EMSCRIPTEN)
    # No libpng for mingw or emscripten: these renderers print hashes and
    # write y4m only. Under node the WebAssembly one reads and writes the
    # machine's files.
    target_compile_definitions(quillane-render PRIVATE QUILLANE_NO_PNG)
    if(EMSCRIPTEN)
      target_link_options(quillane-render PRIVATE -sNODERAWFS=1)
    endif()
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
    target_link_libraries(quillane-render PRIVATE PkgConfig::PNG)
  endif()
endif()

if(NOT WIN32 AND NOT EMSCRIPTEN)
  include(GNUInstallDirs)
  install(TARGETS quillane-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

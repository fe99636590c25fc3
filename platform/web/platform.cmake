# The web platform (emscripten): the page quillane.html, one file with the
# program's WebAssembly inside it, that runs from disk or from any server.
# The settings live in the browser's storage (web_store.cpp), which is also
# the store the unit tests link here. The panel is made from the settings
# table when the page is built: quillane-setting-texts, built for node like
# everything here, writes it, and it goes into the page's shell.
add_library(quillane_store OBJECT platform/web/web_store.cpp)
target_link_libraries(quillane_store PUBLIC quillane_app)

add_executable(quillane-setting-texts tools/setting_texts_tool.cpp)
target_link_libraries(quillane-setting-texts PRIVATE quillane_core)
target_link_options(quillane-setting-texts PRIVATE -sNODERAWFS=1)

set(quillane_panel ${CMAKE_CURRENT_BINARY_DIR}/web/panel.html)
set(quillane_shell ${CMAKE_CURRENT_BINARY_DIR}/web/page_shell.html)
add_custom_command(
  OUTPUT ${quillane_shell}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/web
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quillane-setting-texts> panel ${quillane_panel}
  COMMAND ${CMAKE_COMMAND} -DPANEL=${quillane_panel} -DSHELL=${PROJECT_SOURCE_DIR}/platform/web/page_shell.html
          -DOUTPUT=${quillane_shell} -P ${PROJECT_SOURCE_DIR}/platform/web/page_shell.cmake
  DEPENDS quillane-setting-texts ${PROJECT_SOURCE_DIR}/platform/web/page_shell.html
          ${PROJECT_SOURCE_DIR}/platform/web/page_shell.cmake
  COMMENT "Writing the page's panel from the settings table"
  VERBATIM)
add_custom_target(quillane-page-shell DEPENDS ${quillane_shell})

add_library(quillane_page_run OBJECT platform/web/page_run.cpp)
target_link_libraries(quillane_page_run PUBLIC quillane_app)

add_executable(quillane-page platform/web/page_exports.cpp)
target_link_libraries(quillane-page PRIVATE quillane_page_run quillane_store quillane_system_clock quillane_app)
add_dependencies(quillane-page quillane-page-shell)
set_target_properties(quillane-page PROPERTIES OUTPUT_NAME quillane SUFFIX .html LINK_DEPENDS ${quillane_shell})
# MINIFY_HTML=0: this emscripten would run htmlmin on the page, which fails
# and would only take the white space out.
target_link_options(quillane-page PRIVATE "SHELL:--shell-file ${quillane_shell}" -sENVIRONMENT=web -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','HEAPU8']")

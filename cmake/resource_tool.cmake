# The resource tool: writes the resources that come from shared data (the
# Windows dialog statement and icon, the Linux icon pictures). It is built
# with the build machine's own compiler, also when cross-building.
find_program(QUILLANE_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(resource_tool ${CMAKE_BINARY_DIR}/resources/quillane-resource-tool)
get_source_file_property(dialog_text_definitions ${PROJECT_SOURCE_DIR}/app/dialog_template.cpp COMPILE_DEFINITIONS)
set(resource_tool_definitions)
foreach(definition IN LISTS dialog_text_definitions)
  list(APPEND resource_tool_definitions "-D${definition}")
endforeach()
set(resource_tool_sources
  ${PROJECT_SOURCE_DIR}/resources/resource_tool.cpp
  ${PROJECT_SOURCE_DIR}/app/dialog_template.cpp
  ${PROJECT_SOURCE_DIR}/resources/icon_pixels.cpp
)
add_custom_command(
  OUTPUT ${resource_tool}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${QUILLANE_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} ${resource_tool_definitions}
          ${resource_tool_sources} -o ${resource_tool}
  DEPENDS ${resource_tool_sources} ${PROJECT_SOURCE_DIR}/app/dialog_template.h
          ${PROJECT_SOURCE_DIR}/resources/icon_pixels.h ${PROJECT_SOURCE_DIR}/platform/dialog_layout.h
          ${PROJECT_SOURCE_DIR}/platform/windows/dialog_styles.h
  COMMENT "Building the resource tool for the build machine"
  VERBATIM)

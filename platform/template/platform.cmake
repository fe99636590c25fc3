# The template platform: every platform contract call with what it must do
# (template_platform.cpp), built in every build as a program linked with the
# shared program, so that a contract call it lacks fails the build, and
# checked by a test (tests/template_platform_check.cmake) to name every call
# the contracts declare. A new platform is a copy of this folder, filled in,
# with this file listing its sources and cmake/platform.cmake choosing it.
add_executable(quillane-template-platform
  platform/template/template_platform.cpp
)
target_link_libraries(quillane-template-platform PRIVATE quillane_app quillane_system_clock)

# GoogleTest for the Windows cross build: tests/mingw_googletest.cmake builds it from
# Debian's sources (/usr/src/googletest) with the cross compiler, and this
# file lets find_package(GTest) find those targets.
foreach(target gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${target})
    set(GTest_FOUND FALSE)
    set(GTest_NOT_FOUND_MESSAGE "GTest::${target} was not built by tests/mingw_googletest.cmake")
    return()
  endif()
endforeach()

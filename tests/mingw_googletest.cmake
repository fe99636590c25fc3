# GoogleTest for the Windows and WebAssembly cross builds: Debian has no
# mingw or emscripten package of it, so it is built here from Debian's
# sources (/usr/src/googletest) with the cross compiler, and
# tests/mingw-gtest lets find_package(GTest) find it.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(target gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${target})
    add_library(GTest::${target} ALIAS ${target})
  endif()
endforeach()
set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw-gtest CACHE PATH "GoogleTest built from sources" FORCE)
# Listing the tests runs them under Wine (or node): do it when testing, not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

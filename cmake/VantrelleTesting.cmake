# Each library builds its Name_test.cpp files into one GoogleTest executable,
# <target>_tests, registered with CTest.
#
#   vantrelle_library_tests(<target> [DIRS dir...] [LIBS lib...])
#
# DIRS are the library's source folders (default: the current one).
include(GoogleTest)

function(vantrelle_library_tests target)
  if(NOT VANTRELLE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(_tests "")
  foreach(_dir ${ARG_DIRS})
    file(GLOB _found CONFIGURE_DEPENDS "${_dir}/*_test.cpp")
    list(APPEND _tests ${_found})
  endforeach()
  if(NOT _tests)
    return()
  endif()
  add_executable(${target}_tests ${_tests} "${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp")
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_LIBS} GTest::gtest GTest::gmock)
  # Every test file parses GoogleTest and the same standard and Boost
  # headers; parsing them once per executable saves much of the build.
  target_precompile_headers(${target}_tests PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <boost/filesystem.hpp> <boost/make_shared.hpp> <boost/shared_ptr.hpp>
    <algorithm> <cstdint> <cstdlib> <functional> <map> <memory> <set> <sstream> <string> <vector>)
  gtest_discover_tests(${target}_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VANTRELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# The library sources of the given folders: every *.cpp but the tests.
function(vantrelle_sources out)
  set(_sources "")
  foreach(_dir ${ARGN})
    file(GLOB _found CONFIGURE_DEPENDS "${_dir}/*.cpp")
    list(FILTER _found EXCLUDE REGEX "_test\\.cpp$")
    list(APPEND _sources ${_found})
  endforeach()
  set(${out} ${_sources} PARENT_SCOPE)
endfunction()

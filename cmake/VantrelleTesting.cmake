# Each library builds its Name_test.cpp files into one GoogleTest executable,
# <target>_tests, registered with CTest.
#
#   vantrelle_library_tests(<target> [WHOLE_ARCHIVE] [DIRS dir...] [LIBS lib...]
#                           [SERIAL suite...])
#
# DIRS are the library's source folders (default: the current one).
# WHOLE_ARCHIVE links every object of the library into the tests, also those
# no test names, so that what they list at start-up (the typed classes'
# field tables) is all there. SERIAL suites run alone (GroupedTestsList.cmake).

function(vantrelle_library_tests target)
  if(NOT VANTRELLE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "WHOLE_ARCHIVE" "" "DIRS;LIBS;SERIAL" ${ARGN})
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
  if(ARG_WHOLE_ARCHIVE)
    target_link_libraries(${target}_tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  else()
    target_link_libraries(${target}_tests PRIVATE ${target})
  endif()
  target_link_libraries(${target}_tests PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  # Every test file parses GoogleTest and the same standard and Boost
  # headers; parsing them once per executable saves much of the build.
  target_precompile_headers(${target}_tests PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <boost/filesystem.hpp> <boost/make_shared.hpp> <boost/shared_ptr.hpp>
    <algorithm> <cstdint> <cstdlib> <functional> <map> <memory> <set> <sstream> <string> <vector>)
  # One CTest test per GoogleTest suite, listed once the executable is built
  # (GroupedTestsList.cmake says why).
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests_suites.cmake")
  string(REPLACE ";" "," _serial "${ARG_SERIAL}")
  add_custom_command(TARGET ${target}_tests POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "EXE=$<TARGET_FILE:${target}_tests>" -D "OUT=${_list}"
            -D "ENVIRONMENT=VANTRELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
            -D "SERIAL=${_serial}"
            -P "${PROJECT_SOURCE_DIR}/cmake/GroupedTestsList.cmake"
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_list}")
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

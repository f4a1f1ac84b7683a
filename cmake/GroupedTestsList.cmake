# Run after a test executable is built: lists its tests and writes a CTest
# file that registers one test per GoogleTest suite (all its tests in one
# process), named "<suite>" and run with --gtest_filter=<suite>.*.
#
# One process per suite instead of one per test: every process of a large
# sanitized test executable pays for loading, relocating and leak-checking
# it, which made up a good part of the suite's time.
#
#   cmake -D EXE=<executable> -D OUT=<file> -D ENVIRONMENT=<K=V;...>
#         [-D SERIAL=<suite,...>] -P GroupedTestsList.cmake
#
# SERIAL names suites that run alone: what they check can be disturbed by
# any other test of the machine (a shared folder another process sweeps).
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE _listing RESULT_VARIABLE _result TIMEOUT 60)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${EXE} failed: ${_result}")
endif()
string(REPLACE "\n" ";" _lines "${_listing}")
string(REPLACE "," ";" SERIAL "${SERIAL}")
set(_script "")
foreach(_line IN LISTS _lines)
  # A suite line starts in the first column and ends with a dot, possibly
  # followed by a comment naming the type parameter.
  if(_line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    string(APPEND _script
      "add_test([=[${_suite}]=] [=[${EXE}]=] [=[--gtest_filter=${_suite}.*]=])\n"
      "set_tests_properties([=[${_suite}]=] PROPERTIES ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
    list(FIND SERIAL "${_suite}" _serial)
    if(_serial GREATER -1)
      string(APPEND _script "set_tests_properties([=[${_suite}]=] PROPERTIES RUN_SERIAL TRUE)\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUT}" "${_script}")

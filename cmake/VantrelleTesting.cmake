# Each library builds its Name_test.cpp files into one GoogleTest executable,
# <target>_tests, registered with CTest.
include(GoogleTest)

function(vantrelle_library_tests target)
  if(NOT VANTRELLE_BUILD_TESTS)
    return()
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  if(NOT _tests)
    return()
  endif()
  add_executable(${target}_tests ${_tests} "${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp")
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARGN} GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VANTRELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

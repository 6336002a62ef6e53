# Tests live in a tests/ folder beside the code they test. Every
# tests/test_*.cpp of a folder goes into one GoogleTest program per folder,
# so new test files need no change to any CMakeLists.txt.
enable_testing()
include(GoogleTest)

# tulmor_add_test_folder(<name> LIBS <libs...> [GUI])
#   Every test program links the test-support library (testsupport/).
#   GUI: the tests open windows; they get the wx test main (log to stderr,
#   asserts fail the test) and run under the Xvfb display of scripts/test.sh.
function(tulmor_add_test_folder name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TULMOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TULMOR_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/testdata")
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} TulmorWxTestMain GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE TulmorTestSupport)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

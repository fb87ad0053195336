# Test helpers. Every test carries the label of the subsystem folder it lives in, so
# `ctest -L pdf` runs that subsystem alone, and runs on the offscreen Qt platform.

set(TESS_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "TESS_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
  "TESS_RESOURCES=${CMAKE_SOURCE_DIR}/resources")

# tess_add_gtest(NAME LABEL SOURCES... [LIBS libs...])
function(tess_add_gtest name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${label} ENVIRONMENT "${TESS_TEST_ENV}"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()

# tess_add_qtest(NAME LABEL SOURCES... [LIBS libs...]) - one ctest entry per Qt Test program.
function(tess_add_qtest name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${label} ENVIRONMENT "${TESS_TEST_ENV}")
endfunction()

include(GoogleTest)

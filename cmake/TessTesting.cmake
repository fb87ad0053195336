# Test helpers. Every test carries the label of the subsystem folder it lives in, so
# `ctest -L pdf` runs that subsystem alone, and runs on the offscreen Qt platform.

include(GoogleTest)

set(TESS_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "TESS_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
  "TESS_RESOURCES=${CMAKE_SOURCE_DIR}/resources")

# tess_discover_gtests(TARGET LABEL) - one ctest entry per GoogleTest case. The environment is
# given through `env` as the tests' launcher, since gtest_discover_tests flattens a list-valued
# ENVIRONMENT property down to its first variable.
function(tess_discover_gtests target label)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${TESS_TEST_ENV}")
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()

# tess_add_gtest(NAME LABEL SOURCES... [LIBS libs...])
function(tess_add_gtest name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  tess_discover_gtests(${name} ${label})
endfunction()

# tess_add_qtest(NAME LABEL SOURCES... [LIBS libs...]) - one ctest entry per Qt Test program.
function(tess_add_qtest name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${label} ENVIRONMENT "${TESS_TEST_ENV}")
endfunction()




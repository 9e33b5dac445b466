# kordaliva_library(NAME SOURCES ... DEPS ...): one small library per part.
function(kordaliva_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kordaliva_test(NAME SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
# Every test runs headless and gets the source's fixture folder.
function(kordaliva_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kordaliva_testsupport ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE
    KORDALIVA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KORDALIVA_PROGRAM_DIR="${KORDALIVA_PROGRAM_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    # One variable only: gtest_discover_tests splits a list into separate
    # properties. The sanitizers' options travel in tests/support/testmain.cpp.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_MODE PRE_TEST)
endfunction()

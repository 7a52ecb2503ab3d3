# Each floor of the desktop program and of the platform layer is one library
# built from every source file below its folder; a floor links only the
# floors beneath it (see the layer check in scripts/check-layers).

# quorvel_floor(NAME DIR [EXCLUDE regex...] [LINKS target...])
# A floor with no sources yet is an interface library, so that floors above
# it can already name it.
function(quorvel_floor name dir)
  cmake_parse_arguments(F "" "" "EXCLUDE;LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(pattern IN LISTS F_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${F_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${F_LINKS})
  endif()
endfunction()

# quorvel_test_suite(NAME DIR PREFIX [LABELS label...] [LINKS target...])
# One GoogleTest program from the *_test.cpp files of DIR (recursively), its
# tests registered with ctest under PREFIX. Nothing is made while DIR holds
# no test.
function(quorvel_test_suite name dir prefix)
  cmake_parse_arguments(T "" "" "LABELS;LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LINKS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_LABELS)
    set(T_LABELS cpp)
  endif()
  # Test suites named *Threads hold the tests of code shared between threads:
  # they carry the label threads instead, which the ThreadSanitizer stage of
  # CI runs (a list of labels would not survive test discovery).
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}." DISCOVERY_MODE PRE_TEST
    TEST_FILTER "-*Threads.*" PROPERTIES LABELS "${T_LABELS}" TIMEOUT 120)
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}." DISCOVERY_MODE PRE_TEST
    TEST_FILTER "*Threads.*" PROPERTIES LABELS threads TIMEOUT 120)
endfunction()

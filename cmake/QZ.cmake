# Shared settings and helpers of the project's targets.

# qz_own_target(<target>): settings for every target of our own code (not for
# third-party code such as GoogleTest): warnings, and on the Windows tree the
# Shift-JIS execution character set and SSE maths.
function(qz_own_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QZ_WIN32)
    target_compile_options(${target} PRIVATE -fexec-charset=CP932 -msse2 -mfpmath=sse)
  endif()
endfunction()

# qz_library(<name> SOURCES ... [WIN32_SOURCES ...] [HOST_SOURCES ...] [DEPS ...])
# One static library per subsystem. WIN32_SOURCES talk to Win32 and are left
# out of the host tree; HOST_SOURCES replace them there.
function(qz_library name)
  cmake_parse_arguments(A "" "" "SOURCES;WIN32_SOURCES;HOST_SOURCES;DEPS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(QZ_WIN32)
    list(APPEND srcs ${A_WIN32_SOURCES})
  else()
    list(APPEND srcs ${A_HOST_SOURCES})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  qz_own_target(${name})
endfunction()

# qz_test(<name> PREFIX <ctest prefix> SOURCES ... [DEPS ...] [TIMEOUT s])
# One GoogleTest executable; each test case becomes a CTest test named
# <prefix>.<Suite>.<Case>, listed when CTest runs (so that building the Windows
# tree never needs Wine).
function(qz_test name)
  cmake_parse_arguments(A "" "PREFIX;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 60)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} qz_testsupport GTest::gtest GTest::gtest_main)
  qz_own_target(${name})
  gtest_discover_tests(${name}
    TEST_PREFIX "${A_PREFIX}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# qz_fuzzer(<name> SOURCES ... DEPS ...): a libFuzzer target (host tree only).
function(qz_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QZ_HOST OR NOT QZ_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  qz_own_target(${name})
  set_property(GLOBAL APPEND PROPERTY QZ_FUZZERS ${name})
endfunction()

# qz_benchmark(<name> SOURCES ... DEPS ...): a Google Benchmark program (host
# tree only, never part of the test run).
function(qz_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QZ_BENCH)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  qz_own_target(${name})
endfunction()

# Shared settings and helpers of the project's targets.

# qz_own_target(<target>): settings for every target of our own code (not for
# third-party code such as GoogleTest): warnings, and on the Windows tree the
# Shift-JIS execution character set and SSE maths.
function(qz_own_target target)
  # C and C++ only: resource scripts of the same target go to windres.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Werror>)
  if(QZ_WIN32)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-fexec-charset=CP932 -msse2 -mfpmath=sse>)
  endif()
endfunction()

# qz_library(<name> SOURCES ... [WIN32_SOURCES ...] [HOST_SOURCES ...] [DEPS ...]
#            [UPWARD_INTERFACES ...] [REGISTERS symbol ...])
# One static library per subsystem. WIN32_SOURCES talk to Win32 and are left
# out of the host tree; HOST_SOURCES replace them there. UPWARD_INTERFACES
# names the headers of higher subsystems the library may include: interfaces
# those subsystems implement or whose objects the library holds, written from
# the source root (tools/check-includes allows these and nothing else above).
# REGISTERS names C symbols of files that install themselves into a lower
# library (a factory, a hook) and that no caller refers to: every program
# linking the library is made to take them in.
function(qz_library name)
  cmake_parse_arguments(A "" "" "SOURCES;WIN32_SOURCES;HOST_SOURCES;DEPS;UPWARD_INTERFACES;REGISTERS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(QZ_WIN32)
    list(APPEND srcs ${A_WIN32_SOURCES})
  else()
    list(APPEND srcs ${A_HOST_SOURCES})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(TARGET ${name} PROPERTY QZ_UPWARD_INTERFACES ${A_UPWARD_INTERFACES})
  foreach(symbol ${A_REGISTERS})
    # C symbols of 32-bit Windows carry a leading underscore.
    target_link_options(${name} INTERFACE "LINKER:--undefined=$<$<BOOL:${QZ_WIN32}>:_>${symbol}")
  endforeach()
  qz_own_target(${name})
endfunction()

# qz_test(<name> PREFIX <ctest prefix> SOURCES ... [DEPS ...] [TIMEOUT s]
#         [WRAPPER command args...] [LOCK resource...] [SHARDS n] [ALONE pattern...])
# One GoogleTest executable over the tests' main (tests/support/TestMain.cpp),
# run by qz_gtest_run.
function(qz_test name)
  cmake_parse_arguments(A "" "PREFIX;TIMEOUT;SHARDS" "SOURCES;DEPS;WRAPPER;ALONE;LOCK" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} qz_testsupport qz_testmain GTest::gtest)
  qz_own_target(${name})
  qz_gtest_run(${name} ${ARGN})
endfunction()

# One CTest test of qz_gtest_run: its name and the runner's arguments (the
# caller's runner, program and properties).
macro(qz_gtest_shard test)
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "-" qz_results "${test}")
  add_test(NAME ${test}
    COMMAND ${runner} --name ${test} --results ${qz_results}.results ${ARGN} ${program}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${test} PROPERTIES ${properties})
  if(A_LOCK)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${A_LOCK}")
  endif()
endmacro()

# qz_gtest_run(<target> PREFIX <ctest prefix> [TIMEOUT s] [WRAPPER command args...]
#              [LOCK resource...] [SHARDS n] [ALONE pattern...] [ARGS args...])
# Runs a GoogleTest program through tools/gtest-run as SHARDS CTest tests,
# <prefix>/1 .. <prefix>/n (just <prefix> when n is 1), each one process over
# its share of the cases (4 shards; 1 under a LOCK), every case's result in
# the test's output and in <test>.results beside the program. The cases are
# listed only when the tests run, so that building the Windows tree never
# needs Wine. TIMEOUT bounds each case (60 s). ALONE names cases (GoogleTest
# patterns) that change what the whole process shares: they leave the shards
# and each runs in a process of its own, under the test <prefix>/<pattern>.
# LOCK names resources that tests holding them use one at a time (the X
# display for screenshots, the system clipboard: one for the whole Wine
# session, so every program that opens it holds system_clipboard). ARGS go to every process.
# On the host tree each of these tests has a twin, named with
# <prefix>.switches_on, that runs its cases with the processor switches on.
function(qz_gtest_run target)
  cmake_parse_arguments(A "" "PREFIX;TIMEOUT;SHARDS" "SOURCES;DEPS;WRAPPER;ALONE;ARGS;LOCK" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 60)
  endif()
  if(NOT A_SHARDS)
    set(A_SHARDS 4)
    if(A_LOCK)
      set(A_SHARDS 1)
    endif()
  endif()
  if(QZ_WIN32)
    set(program --windows -- ${A_WRAPPER} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}> ${A_ARGS})
  else()
    set(program -- $<TARGET_FILE:${target}> ${A_ARGS})
  endif()
  set(runner /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/gtest-run --case-timeout ${A_TIMEOUT})
  set(exclude "")
  foreach(pattern IN LISTS A_ALONE)
    list(APPEND exclude --exclude ${pattern})
  endforeach()
  # A bound for the whole test beyond the runner's own on each case and start.
  set(base_properties TIMEOUT 1800)
  # The host tree runs every case twice: with the processor switches off, as
  # the framework starts, and on, as the programs set them.
  set(passes ${A_PREFIX})
  if(QZ_HOST)
    list(APPEND passes ${A_PREFIX}.switches_on)
  endif()
  foreach(pass IN LISTS passes)
    set(properties ${base_properties})
    if(pass MATCHES "switches_on$")
      list(APPEND properties ENVIRONMENT QZ_TEST_SWITCHES=on)
    endif()
    if(A_SHARDS EQUAL 1)
      qz_gtest_shard(${pass} ${exclude})
    else()
      foreach(i RANGE 1 ${A_SHARDS})
        qz_gtest_shard(${pass}/${i} --shard ${i}/${A_SHARDS} ${exclude})
      endforeach()
    endif()
    foreach(pattern IN LISTS A_ALONE)
      qz_gtest_shard(${pass}/${pattern} --each ${pattern})
    endforeach()
  endforeach()
endfunction()

# qz_fuzzer(<name> SOURCES ... DEPS ...): a libFuzzer target (host tree only).
function(qz_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QZ_FUZZ OR NOT QZ_HOST)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} qz_fuzzchecks)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  qz_own_target(${name})
  set_property(GLOBAL APPEND PROPERTY QZ_FUZZERS ${name})
endfunction()

# qz_fuzz_coverage_ignore(<target>): in the fuzz build, the target's sources
# leave the functions of cmake/fuzz-coverage-ignore.txt untraced. The list is
# handed over as a copy named by its hash, so that a changed list recompiles
# them (neither the build tool nor the compiler cache looks into the file).
function(qz_fuzz_coverage_ignore target)
  if(NOT QZ_FUZZ OR NOT QZ_HOST)
    return()
  endif()
  set(ignore ${PROJECT_SOURCE_DIR}/cmake/fuzz-coverage-ignore.txt)
  file(MD5 ${ignore} hash)
  set(copy ${CMAKE_BINARY_DIR}/fuzz-coverage-ignore-${hash}.txt)
  configure_file(${ignore} ${copy} COPYONLY)
  target_compile_options(${target} PRIVATE -fsanitize-coverage-ignorelist=${copy})
endfunction()

# qz_benchmark(<name> SOURCES ... DEPS ... [HOST_ONLY]): a Google Benchmark
# program, never part of the test run. Built in the host tree with QZ_BENCH;
# in the Windows tree too (built only by name) unless HOST_ONLY: programs
# whose peers are Linux processes they start themselves.
function(qz_benchmark name)
  cmake_parse_arguments(A "HOST_ONLY" "" "SOURCES;DEPS" ${ARGN})
  if(QZ_WIN32)
    if(NOT QZ_WIN32_BENCH OR A_HOST_ONLY)
      return()
    endif()
  elseif(NOT QZ_BENCH)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  qz_own_target(${name})
  if(QZ_WIN32)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    set_property(GLOBAL APPEND PROPERTY QZ_WIN32_BENCHMARKS ${name})
  endif()
endfunction()

# qz_colour_tables(<target>): places the generated colour-table file beside
# the target's executable (built in the current binary folder), where the
# colour engine looks for it.
function(qz_colour_tables target)
  set(dest ${CMAKE_CURRENT_BINARY_DIR}/defaultCMM.qcm)
  add_custom_command(OUTPUT ${dest}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QZ_CMM_FILE} ${dest}
    DEPENDS ${QZ_CMM_FILE} qz_cmm_file
    VERBATIM)
  add_custom_target(${target}_colour_tables ALL DEPENDS ${dest})
  add_dependencies(${target} ${target}_colour_tables)
endfunction()

# qz_write_layering(<file>): for tools/check-includes, one line per target
# defined in the project's own folders (whatever function made it): name,
# type, source folder, the libraries it links, its sources and its upward
# interfaces, tab-separated, lists separated by ';'. Link libraries and
# sources are evaluated for this tree when the build files are generated.
function(qz_write_layering out)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(text "")
  while(dirs)
    list(POP_FRONT dirs dir)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(rel MATCHES "^\\.\\.")
      continue() # third-party code added from outside the tree
    endif()
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      if(type STREQUAL "INTERFACE_LIBRARY")
        set(links "$<TARGET_GENEX_EVAL:${t},$<TARGET_PROPERTY:${t},INTERFACE_LINK_LIBRARIES>>")
        set(srcs "")
      else()
        set(links "$<TARGET_GENEX_EVAL:${t},$<TARGET_PROPERTY:${t},LINK_LIBRARIES>>")
        set(srcs "$<TARGET_PROPERTY:${t},SOURCES>")
      endif()
      get_target_property(up ${t} QZ_UPWARD_INTERFACES)
      if(NOT up)
        set(up "")
      endif()
      string(APPEND text "${t}\t${type}\t${rel}\t${links}\t${srcs}\t${up}\n")
    endforeach()
  endwhile()
  file(GENERATE OUTPUT ${out} CONTENT "${text}")
endfunction()

# qz_resources(<target> <script.rc>...): compiles resource scripts into a
# Windows program (nothing on the host tree). Scripts are UTF-8 and must say
# so on their first line, "#pragma code_page(65001)": without it windres reads
# them as code page 1252 and garbles the Japanese text without a warning.
function(qz_resources target)
  if(NOT QZ_WIN32)
    return()
  endif()
  foreach(rc IN LISTS ARGN)
    get_filename_component(path "${rc}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(STRINGS "${path}" first LIMIT_COUNT 1)
    if(NOT first MATCHES "^#pragma code_page\\(65001\\)")
      message(FATAL_ERROR "${rc}: the first line must be #pragma code_page(65001)")
    endif()
    target_sources(${target} PRIVATE "${path}")
  endforeach()
  # The scripts include their resource.h from their own folder.
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# qz_panel_bitmaps(<target>): the album window's button strips, the
# disabled-slider checkerboard and the spin band cursor, drawn by
# tools/make-panel-bitmaps into the build tree; the target's resource
# scripts name them by file name (the folder is on their include path).
function(qz_panel_bitmaps target)
  if(NOT QZ_WIN32)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/generated/panel-bitmaps)
  set(tool ${PROJECT_SOURCE_DIR}/tools/make-panel-bitmaps)
  if(NOT TARGET qz_panel_bitmap_files)
    add_custom_command(OUTPUT ${dir}/stamp
      COMMAND /usr/bin/python3 ${tool} ${dir}
      COMMAND ${CMAKE_COMMAND} -E touch ${dir}/stamp
      DEPENDS ${tool}
      VERBATIM)
    add_custom_target(qz_panel_bitmap_files DEPENDS ${dir}/stamp)
  endif()
  add_dependencies(${target} qz_panel_bitmap_files)
  target_include_directories(${target} PRIVATE ${dir})
  get_target_property(srcs ${target} SOURCES)
  foreach(src IN LISTS srcs)
    if(src MATCHES "\\.rc$")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${dir}/stamp)
    endif()
  endforeach()
endfunction()

# Build helpers shared by every folder.

# Adds dir when it holds a CMakeLists.txt.
function(boxtool_add_subdirectory_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# Adds every direct sub-folder of the current folder that holds a CMakeLists.txt, in name order.
function(boxtool_add_all_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(boxtool_apply_warnings_and_sanitizers)
  add_compile_options(-Wall -Wextra)
  if(BOXTOOL_WERROR)
    add_compile_options(-Werror)
  endif()
  if(BOXTOOL_SANITIZE)
    string(REPLACE ";" "," san "${BOXTOOL_SANITIZE}")
    add_compile_options(-fsanitize=${san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${san})
  endif()
endfunction()

# boxtool_add_gtest(NAME name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT seconds])
# One test executable; each of its GoogleTest cases becomes a CTest test. Label "threads" marks the
# tests that CI also runs under ThreadSanitizer. TIMEOUT bounds each case, for executables with cases
# that would wait for ever if the fault they guard against came back (CTest sets no bound by itself). CTest names are the GoogleTest names without the
# printed parameter values, which hold raw bytes and addresses that change from build to build
# (so that -R on one case and --rerun-failed keep working); parameterised cases name themselves
# with a name generator.
function(boxtool_add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  include(GoogleTest)
  set(props "")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_TIMEOUT)
    list(APPEND props TIMEOUT ${T_TIMEOUT})
  endif()
  if(props)
    set(props PROPERTIES ${props})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${props})
endfunction()

# boxtool_add_fuzzer(NAME name SOURCES ... LIBS ...)
# A libFuzzer target (built only with BOXTOOL_BUILD_FUZZ, under clang). scripts/test.sh runs every
# target listed in fuzzers.txt of the build folder for a bounded time.
function(boxtool_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY BOXTOOL_FUZZERS ${F_NAME})
endfunction()

# boxtool_add_benchmark(NAME name SOURCES ... LIBS ...)
function(boxtool_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Writes fuzzers.txt (one executable path a line) once every folder has added its targets.
function(boxtool_write_fuzzer_list)
  get_property(names GLOBAL PROPERTY BOXTOOL_FUZZERS)
  set(lines "")
  foreach(n ${names})
    string(APPEND lines "$<TARGET_FILE:${n}>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzers.txt CONTENT "${lines}")
endfunction()

# A target is made of the sources in the folder that defines it, and in the FOLDERS below that it
# names. USES lists the libraries that it may call.

function(zodovez_sources result)
  list(TRANSFORM ARGN APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
  file(GLOB sources CONFIGURE_DEPENDS *.cpp ${patterns})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# zodovez_library(NAME [FOLDERS ...] [USES ...])
function(zodovez_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;USES" ${ARGN})
  zodovez_sources(sources ${ARG_FOLDERS})
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_USES})
endfunction()

# zodovez_program(NAME [USES ...]) makes bin/NAME.EXE, in capitals, from the folder's main.cpp.
function(zodovez_program name)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  string(TOUPPER ${name} file)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_USES})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${file} SUFFIX .EXE
                                           RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  if(WIN32)
    configure_file(${PROJECT_SOURCE_DIR}/windows/program.rc.in ${name}.rc @ONLY)
    target_sources(${name} PRIVATE ${name}.rc)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    target_link_options(${name} PRIVATE -s)
  endif()
endfunction()

# zodovez_test([FORMS] [FOLDERS ...] [USES ...] [RUNS programs...]) makes the folder's test program.
# Its tests carry the name of their folder under tests/ as their label.
function(zodovez_test)
  cmake_parse_arguments(ARG "FORMS" "" "FOLDERS;USES;RUNS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" label ${folder})
  string(REPLACE "/" "_" name ${folder}_test)

  zodovez_sources(sources ${ARG_FOLDERS})
  add_executable(${name} ${sources})
  # The time goes into the libraries under test, and unoptimised tests compile three times as fast.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${ARG_USES} test_support GTest::gmock)
  if(ARG_FORMS)
    target_link_libraries(${name} PRIVATE form_test_support)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_RUNS)
    add_dependencies(${name} ${ARG_RUNS})
  endif()

  if(NOT WIN32)
    gtest_discover_tests(${name} TEST_PREFIX ${folder}: DISCOVERY_MODE PRE_TEST
                         DISCOVERY_TIMEOUT 120 PROPERTIES LABELS ${label} TIMEOUT 600)
    return()
  endif()

  # Wine is slow to start a process, so each test program runs whole. Windows and DDE services are
  # seen by the whole desktop, so the programs that have any take turns.
  target_compile_options(${name} PRIVATE -Wa,-mbig-obj)
  target_link_options(${name} PRIVATE -s)
  add_test(NAME ${folder} COMMAND ${name})
  set_tests_properties(${folder} PROPERTIES LABELS ${label} TIMEOUT 1200)
  if(ARG_FORMS OR ARG_RUNS)
    set_tests_properties(${folder} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()

# zodovez_benchmark(NAME [USES ...] [RUNS programs...]) makes bench/NAME from NAME.cpp.
function(zodovez_benchmark name)
  cmake_parse_arguments(ARG "" "" "USES;RUNS" ${ARGN})
  add_executable(${name}_bench ${name}.cpp)
  target_link_libraries(${name}_bench PRIVATE ${ARG_USES} bench_measure)
  set_target_properties(${name}_bench PROPERTIES OUTPUT_NAME ${name})
  if(ARG_RUNS)
    add_dependencies(${name}_bench ${ARG_RUNS})
  endif()
endfunction()

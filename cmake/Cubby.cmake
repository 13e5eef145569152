# Shared build helpers: warning flags, sanitizers, and the module/test/bench conventions.
include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)

# Where the shipped content lives in a build from the source tree ($CUBBY_CONTENT_DIR overrides).
add_compile_definitions(CUBBY_DEFAULT_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")

add_library(cubby_warnings INTERFACE)
target_compile_options(cubby_warnings INTERFACE -Wall -Wextra -Wpedantic
  -Wno-missing-field-initializers)
if(CUBBY_WERROR)
  target_compile_options(cubby_warnings INTERFACE -Werror)
endif()
# GCC 12 at -O3 reports overlapping copies inside libstdc++'s std::string concatenation that
# cannot happen (GCC bug 105329, fixed in 13); the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(cubby_warnings INTERFACE -Wno-restrict)
endif()

# CUBBY_SANITIZE=ON (or address): address and undefined-behaviour sanitizers;
# CUBBY_SANITIZE=thread: ThreadSanitizer, for the tests that run threads.
if(CUBBY_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(CUBBY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(CUBBY_FUZZ)
  # Every library is built with coverage so the fuzzers see into it; only fuzz targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every folder below DIR (at any depth) that has a CMakeLists.txt, so that a new module,
# test area or benchmark needs no edit of a shared build file.
function(cubby_add_tree dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list ${lists})
    get_filename_component(child ${list} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${child})
    add_subdirectory(${child} ${CMAKE_BINARY_DIR}/${rel})
  endforeach()
endfunction()

# cubby_module(NAME SOURCES... [DEPS ...]) builds a static library cubby_NAME from the listed
# sources (or every .cpp in the folder when none are listed); the repository root is its include
# root, so headers are included as "engine/scene/GameObject.h".
function(cubby_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT M_SOURCES)
    file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(cubby_${name} STATIC ${M_SOURCES})
  target_include_directories(cubby_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(cubby_${name} PUBLIC ${M_DEPS} PRIVATE cubby_warnings ${M_PRIVATE_DEPS})
endfunction()

# cubby_test(NAME SOURCES... DEPS ...) builds one GoogleTest binary and registers its cases.
function(cubby_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_SOURCES)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock cubby_warnings)
  target_compile_definitions(${name} PRIVATE CUBBY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CUBBY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # An empty LABELS value would vanish from the argument list and make the next keyword the label,
  # so labels are passed only when there are some.
  set(props ENVIRONMENT "CUBBY_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# cubby_bench(NAME SOURCES... DEPS ...) builds one Google Benchmark program.
function(cubby_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark cubby_warnings)
  target_compile_definitions(${name} PRIVATE CUBBY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# cubby_example(NAME SOURCES... DEPS ...) builds one example program, example_NAME, and registers
# a CTest test that runs it offscreen and checks that the screenshot it writes is not blank.
function(cubby_example name)
  cmake_parse_arguments(E "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(example_${name} ${E_SOURCES})
  target_link_libraries(example_${name} PRIVATE cubby_example_common ${E_DEPS} cubby_warnings)
  if(CUBBY_TESTS AND NOT CUBBY_FUZZ)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME example_${name}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-example.py
        $<TARGET_FILE:example_${name}> ${CMAKE_CURRENT_BINARY_DIR}/example_${name}.png)
    set_tests_properties(example_${name} PROPERTIES LABELS example
      ENVIRONMENT "CUBBY_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
endfunction()

# cubby_fuzzer(NAME SOURCES... DEPS ...) builds one libFuzzer target.
function(cubby_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET cubby_fuzzers)
    add_custom_target(cubby_fuzzers)
  endif()
  add_executable(${name} ${F_SOURCES})
  add_dependencies(cubby_fuzzers ${name})
  target_link_libraries(${name} PRIVATE ${F_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# GoogleTest from the sources of Debian's googletest package, built with our
# toolchain, and the helper that registers one ctest entry per test program.
include_guard(GLOBAL)
enable_testing()

set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# add_wine_test(NAME SOURCES file... [LIBS lib...] [TIMEOUT seconds]
#               [STDERR_FILE file] [DESKTOP])
# Builds NAME.exe from the sources with gtest_main and registers it as one
# ctest entry that runs under Wine. The test sees TEST_SOURCE_DIR (the
# folder of its CMakeLists.txt, as a Windows path with forward slashes), so
# fixtures beside the tests can be opened. With STDERR_FILE the program's
# Unix standard error goes to that file (emptied at the start), and so does
# the debug trace of every program it starts, which Wine writes there and
# nowhere else; the test sees the file as TEST_STDERR_FILE. DESKTOP marks a
# program that shows and activates windows: such programs never run at the
# same time, since the run's one desktop has one active window and each
# would take it (and the focus its controls expect) from the others.
function(add_wine_test name)
  cmake_parse_arguments(T "DESKTOP" "TIMEOUT;STDERR_FILE" "SOURCES;LIBS" ${ARGN})
  # The slowest program takes about a minute and a half on a busy machine;
  # a hung one (a Wine debugger waiting on a crashed process, say) fails
  # after a few minutes instead of holding the run.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 360)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TEST_SOURCE_DIR="Z:${CMAKE_CURRENT_SOURCE_DIR}"
    TEST_BINARY_DIR="Z:${CMAKE_CURRENT_BINARY_DIR}")
  if(T_STDERR_FILE)
    target_compile_definitions(${name} PRIVATE TEST_STDERR_FILE="Z:${T_STDERR_FILE}")
    add_test(NAME ${name}
      COMMAND sh -c "exec \"$0\" \"$1\" 2>\"$2\"" ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
              ${T_STDERR_FILE}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_DESKTOP)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK desktop)
  endif()
endfunction()

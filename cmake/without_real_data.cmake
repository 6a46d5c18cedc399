# Runs the tests of one test program that read the real data sets, with VOSKEL_REAL_DATA
# pointed at a folder that does not exist: each must skip cleanly in a clone that has no data
# beside it. They are picked from the sources at every run, so a new one is never left out:
# a test whose body calls RealDataFolder, every test of a fixture that calls it (or of a
# fixture derived from one, in the sources or in any header of tests/), and every test of a
# source file that calls it from a helper of its own. Top-level definitions start in the
# first column, as the sources are formatted.
# Run as: cmake -DPROGRAM=... -DTEST_DIR=... -DTESTS_ROOT=... -DMISSING=... -P without_real_data.cmake
cmake_minimum_required(VERSION 3.22)

if(EXISTS "${MISSING}")
  message(FATAL_ERROR "${MISSING} must not exist: the tests are to run without the real data")
endif()

file(GLOB sources ${TEST_DIR}/*.cpp)
file(GLOB_RECURSE headers ${TESTS_ROOT}/*.h)
list(FILTER headers EXCLUDE REGEX "/support/real_data\\.h$")

set(tests "")     # "KIND SUITE NAME" of every test of the sources
set(picked "")    # "KIND SUITE NAME" of those whose body reads the data
set(fixtures "")  # every class and struct seen
set(readers "")   # the fixtures that read the data
foreach(file IN LISTS headers sources)
  file(STRINGS ${file} calls REGEX "RealDataFolder")
  if(NOT calls AND file IN_LIST headers)
    continue()  # a header matters only for its fixtures that read the data
  endif()
  # The lines as a list; what a list would take for its own becomes a blank (only names are read).
  file(READ ${file} text)
  foreach(special "\\" ";" "[" "]")
    string(REPLACE "${special}" " " text "${text}")
  endforeach()
  string(REPLACE "\n" ";" lines "${text}")
  set(owner "")
  set(fileTests "")
  set(wholeFile FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*//")
      continue()
    elseif(line MATCHES "^(TEST|TEST_F|TEST_P)\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)")
      set(owner "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
      list(APPEND fileTests "${owner}")
    elseif(line MATCHES "^(class|struct) ([A-Za-z0-9_]+)([^:]*:(.*))?")
      set(owner "${CMAKE_MATCH_2}")
      list(APPEND fixtures ${owner})
      string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" bases "${CMAKE_MATCH_4}")
      list(APPEND bases_${owner} ${bases})
    elseif(line MATCHES "^[A-Za-z_]" AND NOT line MATCHES "^namespace")
      set(owner "")
    endif()
    if(NOT line MATCHES "RealDataFolder")
      continue()
    elseif(owner MATCHES " ")
      list(APPEND picked "${owner}")
    elseif(owner)
      list(APPEND readers ${owner})
    elseif(file IN_LIST headers)
      message(FATAL_ERROR "${file}: RealDataFolder is called outside a fixture, so the tests that read the data cannot be told")
    else()
      set(wholeFile TRUE)
    endif()
  endforeach()
  list(APPEND tests ${fileTests})
  if(wholeFile)
    list(APPEND picked ${fileTests})
  endif()
endforeach()

# A fixture derived from one that reads the data reads it too.
set(grown TRUE)
while(grown)
  set(grown FALSE)
  foreach(fixture IN LISTS fixtures)
    if(fixture IN_LIST readers)
      continue()
    endif()
    foreach(base IN LISTS bases_${fixture})
      if(base IN_LIST readers)
        list(APPEND readers ${fixture})
        set(grown TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

set(filter "")
foreach(test IN LISTS tests)
  string(REPLACE " " ";" parts "${test}")
  list(GET parts 0 kind)
  list(GET parts 1 suite)
  list(GET parts 2 name)
  if(NOT test IN_LIST picked AND NOT suite IN_LIST readers)
    continue()
  endif()
  if(kind STREQUAL "TEST_P")
    list(APPEND filter "*/${suite}.${name}/*")  # Instantiation/Suite.Name/Parameter
  else()
    list(APPEND filter "${suite}.${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES filter)
if(NOT filter)
  message(STATUS "No test of ${TEST_DIR} reads the real data sets")
  return()
endif()
list(JOIN filter ":" filter)

set(ENV{VOSKEL_REAL_DATA} "${MISSING}")
execute_process(COMMAND ${PROGRAM} --gtest_filter=${filter} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The tests that read the real data fail without it (${result})")
endif()

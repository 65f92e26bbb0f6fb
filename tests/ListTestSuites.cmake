# cmake -D PROGRAM=... -D OUTPUT=... [-D SPLIT=<suite>,...] [-D NO_TLS=<suite>,...]
#   -D WORKING_DIRECTORY=... -D REPORTS=... -D ENVIRONMENT=<NAME=value>|... -P ListTestSuites.cmake
# Writes OUTPUT: one CTest test per GoogleTest suite of PROGRAM, or per test of a SPLIT suite. The
# tests of a NO_TLS suite run with intercept_tls_get_addr=0 added to the ASAN_OPTIONS of ENVIRONMENT.
cmake_minimum_required(VERSION 3.25)
# The listing runs in the tests' environment too (a sanitizer's options, say).
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
foreach(variable IN LISTS environment)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${variable}")
  set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
endforeach()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
endif()
string(REPLACE "," ";" split "${SPLIT}")
string(REPLACE "," ";" no_tls "${NO_TLS}")
set(no_tls_environment "")
foreach(variable IN LISTS environment)
  if(variable MATCHES "^ASAN_OPTIONS=")
    string(APPEND variable ":intercept_tls_get_addr=0")
  endif()
  list(APPEND no_tls_environment "${variable}")
endforeach()

set(content "")
# A CTest test named <name> that runs the program's tests of <suite> matching <filter>.
function(add_entry name suite filter)
  string(REPLACE "/" "_" report "${name}")
  set(test_environment "${environment}")
  if(suite IN_LIST no_tls)
    set(test_environment "${no_tls_environment}")
  endif()
  string(APPEND content
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
    " [==[--gtest_output=xml:${REPORTS}/${report}.xml]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " ENVIRONMENT [==[${test_environment}]==])\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

# Suites are the lines that do not start with a space and end their name with a dot (typed
# suites add "  # TypeParam = ..."); their tests follow, indented, with "  # GetParam() = ..."
# after a parameterised one.
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(listed "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND listed "${suite}")
    if(NOT suite IN_LIST split)
      add_entry("${suite}" "${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ ]+)" AND suite IN_LIST split)
    add_entry("${suite}.${CMAKE_MATCH_1}" "${suite}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
if(content STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
foreach(name IN LISTS split)
  if(NOT name IN_LIST listed)
    message(FATAL_ERROR "${PROGRAM} has no test suite ${name} to split")
  endif()
endforeach()
foreach(name IN LISTS no_tls)
  if(NOT name IN_LIST listed)
    message(FATAL_ERROR "${PROGRAM} has no test suite ${name} to run without dynamic thread-local roots")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")

# qsez_add_test: the one way a test joins the suite, with its group label and
# its time limit.
#
#   qsez_add_test(GTEST <target>                  a GoogleTest program: each
#                                                 of its tests, found by
#                                                 gtest_discover_tests
#                 | NAME <name> COMMAND <command> [<arg>...]
#                                                 a QtTest program or a script
#                 GROUP <group> TIMEOUT <seconds>
#                 [LABELS <label>...]             labels besides the group
#                 [ENVIRONMENT <VAR=value>...]
#                 [PROPERTIES <property> <value>...])
#
# The groups are QSEZ_TEST_GROUPS; every_test_has_a_group_and_a_time_limit
# holds the whole build to them, tests added without this function included.
include_guard(GLOBAL)
include(GoogleTest)

# Every test is in exactly one of these groups (ctest -L GROUP runs one):
#   unit      in one process with the real library, no display: seconds
#   cli       sez-report run as a program, end to end
#   long      in one process, but long: the event search against a scan
#   window    the window and its parts on Qt's offscreen platform
#   system    a private instance of a real service: cupsd, Xvfb with an
#             accessibility bus, Wayland compositors (also labelled wayland)
#   packages  the Debian packages, built and checked
set(QSEZ_TEST_GROUPS unit cli long window system packages)
# The function is called from other folders too (bench/).
set_property(GLOBAL PROPERTY QSEZ_TEST_GROUPS ${QSEZ_TEST_GROUPS})

function(qsez_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "GTEST;NAME;GROUP;TIMEOUT" "COMMAND;LABELS;ENVIRONMENT;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qsez_add_test: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(test "${arg_GTEST}${arg_NAME}")
  get_property(groups GLOBAL PROPERTY QSEZ_TEST_GROUPS)
  if(NOT arg_GROUP IN_LIST groups)
    message(FATAL_ERROR "qsez_add_test(${test}): GROUP '${arg_GROUP}' is not one of ${groups}")
  endif()
  foreach(label IN LISTS arg_LABELS)
    if(label IN_LIST groups)
      message(FATAL_ERROR "qsez_add_test(${test}): '${label}' is a group; a test has one (GROUP)")
    endif()
  endforeach()
  if(NOT arg_TIMEOUT MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "qsez_add_test(${test}): TIMEOUT wants a whole number of seconds, not '${arg_TIMEOUT}'")
  endif()

  if(arg_GTEST)
    if(arg_NAME OR arg_COMMAND)
      message(FATAL_ERROR "qsez_add_test(${test}): GTEST takes its tests' names from the program, not NAME or COMMAND")
    endif()
    # gtest_discover_tests writes each property out flat: a value that is a
    # list would run into the next property.
    list(LENGTH arg_ENVIRONMENT environment_count)
    if(arg_LABELS OR environment_count GREATER 1)
      message(FATAL_ERROR "qsez_add_test(${test}): a GoogleTest program takes one group label and at most one ENVIRONMENT entry")
    endif()
    set(environment)
    if(arg_ENVIRONMENT)
      set(environment ENVIRONMENT ${arg_ENVIRONMENT})
    endif()
    gtest_discover_tests(${arg_GTEST} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${arg_GROUP} TIMEOUT ${arg_TIMEOUT} ${environment} ${arg_PROPERTIES})
    return()
  endif()

  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "qsez_add_test(${test}): wants GTEST <target>, or NAME and COMMAND")
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  # One property a call: a list value (labels, variables) stays whole.
  set(labels ${arg_GROUP} ${arg_LABELS})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${labels}")
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  if(arg_ENVIRONMENT)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  if(arg_PROPERTIES)
    set_tests_properties(${arg_NAME} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()

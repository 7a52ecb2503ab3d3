# Runs the fixture writer, then itemdump on its two files: the good one must
# print exactly the expected tree, the damaged one an error with exit status 1.
# The files go to a folder of their own under the temporary folder, removed
# when the test passes.
if(DEFINED ENV{TMPDIR})
  set(tmp $ENV{TMPDIR})
else()
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(WORK ${tmp}/itemdump-test-${suffix})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${WRITER} ${WORK}/fixture.qvl ${WORK}/damaged.qvl RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fixture writer failed: ${status}")
endif()

execute_process(COMMAND ${DUMP} ${WORK}/fixture.qvl OUTPUT_VARIABLE tree ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR NOT tree STREQUAL expected)
  file(WRITE ${WORK}/actual.txt "${tree}")
  message(FATAL_ERROR "itemdump printed (status ${status}, errors '${errors}'):\n${tree}\n"
    "expected ${EXPECTED}; diff against ${WORK}/actual.txt")
endif()

execute_process(COMMAND ${DUMP} ${WORK}/damaged.qvl OUTPUT_VARIABLE tree ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 1 OR NOT errors MATCHES "damaged.qvl: int too large at offset [0-9]+, reading the top-level index")
  message(FATAL_ERROR "damaged file: status ${status}, errors '${errors}'")
endif()

file(REMOVE_RECURSE ${WORK})

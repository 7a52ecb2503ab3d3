# example-writer on recipes it cannot apply: each exits with 1, names the
# line and the cause on standard error and leaves no output file, so that a
# broken recipe fails the build instead of shipping a partial model; the
# good recipe beside them writes its file.
cmake_minimum_required(VERSION 3.16)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(COPY "${MODEL}" DESTINATION "${SCRATCH}")

# Each case: a recipe (lines separated by '|') and the text its error holds.
set(cases
  "param k 3|equations model.txt=the first line must name the equations"
  "equations model.txt|frobnicate=line 2 (frobnicate): unknown instruction"
  "equations model.txt|param q 1=line 2 (param): no parameter \"q\""
  "equations model.txt|param k two=\"two\" is not a number"
  "equations model.txt|page TIME x=line 2 (page): no graph window before it"
  "equations model.txt|graph 0 0 10 10|page TIME y=no displayed variable \"y\""
  "equations model.txt|notes missing.txt=cannot read"
  "equations model.txt|slider k 0 1=wrong number of words"
  "equations model.txt|window toolbox=no window \"toolbox\"")
set(n 0)
foreach(case IN LISTS cases)
  string(REGEX MATCH "^[^=]*" recipe "${case}")
  string(REGEX REPLACE "^[^=]*=" "" expected "${case}")
  string(REPLACE "|" "\n" recipe "${recipe}")
  math(EXPR n "${n} + 1")
  file(WRITE "${SCRATCH}/bad${n}.recipe" "${recipe}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "QUORVEL_PROFILE=${SCRATCH}/profile"
      "${WRITER}" "${SCRATCH}/bad${n}.recipe" "${SCRATCH}/bad${n}.qvl"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${expected}" at)
  if(NOT status EQUAL 1 OR at EQUAL -1 OR EXISTS "${SCRATCH}/bad${n}.qvl")
    message(FATAL_ERROR "recipe:\n${recipe}\nexit ${status}, error: ${err}\nexpected exit 1 and: ${expected}")
  endif()
endforeach()

file(WRITE "${SCRATCH}/good.recipe" "equations model.txt\nparam k 3\ngraph 0 0 100 100\npage TIME x\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "QUORVEL_PROFILE=${SCRATCH}/profile"
    "${WRITER}" "${SCRATCH}/good.recipe" "${SCRATCH}/good.qvl"
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${SCRATCH}/good.qvl")
  message(FATAL_ERROR "the good recipe failed (${status}): ${err}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")

# `cmake --install` of the build BUILD into a scratch prefix under SCRATCH:
# the program folder PREFIX/LIBDIR/quorvel holds the program, the reaction
# server and the example models, the engine library sits in PREFIX/LIBDIR,
# PREFIX/bin/quorvel starts the program, and the program started that way
# converts copies of its own examples (and itemdump reads the native
# Predator-Prey).
cmake_minimum_required(VERSION 3.16)
set(prefix "${SCRATCH}/prefix")
set(work "${SCRATCH}/work")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${work}")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

set(folder "${prefix}/${LIBDIR}/quorvel")
foreach(path "${folder}/quorvel" "${folder}/chemrxn.so" "${prefix}/${LIBDIR}/libengine.so"
             "${prefix}/bin/itemdump" "${prefix}/bin/quorvel")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "the install lacks ${path}")
  endif()
endforeach()
if(NOT IS_SYMLINK "${prefix}/bin/quorvel")
  message(FATAL_ERROR "${prefix}/bin/quorvel is not a link to the program folder's program")
endif()

file(GLOB examples "${folder}/Examples/*.qvl" "${folder}/How Do I/*.qvl")
list(LENGTH examples count)
if(count LESS 2)
  message(FATAL_ERROR "the program folder holds ${count} example model(s): ${examples}")
endif()
set(words)
foreach(example IN LISTS examples)
  get_filename_component(name "${example}" NAME)
  file(COPY "${example}" DESTINATION "${work}")
  list(APPEND words "${name}")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env "QUORVEL_PROFILE=${SCRATCH}/profile"
    "${prefix}/bin/quorvel" ${words}
  WORKING_DIRECTORY "${work}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(READ "${work}/log.txt" log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed program exited with ${status}:\n${out}\n${log}")
endif()
foreach(name IN LISTS words)
  string(REGEX REPLACE "\\.qvl$" ".out.qvl" exported "${name}")
  string(FIND "${log}" "Converted ${exported}\n" at)
  if(at EQUAL -1 OR NOT EXISTS "${work}/${exported}")
    message(FATAL_ERROR "the installed program did not convert ${name}:\n${log}")
  endif()
endforeach()

set(native "${work}/Predator-Prey.qvl")
execute_process(COMMAND "${prefix}/bin/itemdump" "${native}"
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed itemdump failed on ${native} (${status}): ${err}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")

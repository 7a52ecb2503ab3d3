# engine-run (RUN) and itemdump (DUMP) as a shell user meets them: --help and
# --version, an unknown option and "--"; a FIFO, folder, device or missing file refused at once with the
# file's name, printing nothing; output that cannot be written (/dev/full)
# failing instead of reporting success. MODEL is equation text, NATIVE a
# native model file. Scratch files go to SCRATCH.
cmake_minimum_required(VERSION 3.16)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/folder")
execute_process(COMMAND mkfifo "${SCRATCH}/fifo" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mkfifo failed: ${status}")
endif()
file(WRITE "${SCRATCH}/empty" "")
set(failures "")

# expect(NAME STATUS OUT_REGEX ERR_REGEX COMMAND...): runs the command with
# standard input from /dev/null and a time limit (a tool waiting on a FIFO
# fails here), and checks its exit status and both outputs.
function(expect name status out_regex err_regex)
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null TIMEOUT 20
    RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT "${got}" STREQUAL "${status}" OR NOT out MATCHES "${out_regex}" OR NOT err MATCHES "${err_regex}")
    set(failures "${failures}\n${name}: status ${got} (expected ${status})\n  out: '${out}'\n  err: '${err}'"
      PARENT_SCOPE)
  endif()
endfunction()

# Like expect, with standard output going to FILE.
function(expect_to_file name file status err_regex)
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE "${file}" TIMEOUT 20
    RESULT_VARIABLE got ERROR_VARIABLE err)
  if(NOT "${got}" STREQUAL "${status}" OR NOT err MATCHES "${err_regex}")
    set(failures "${failures}\n${name} > ${file}: status ${got} (expected ${status})\n  err: '${err}'"
      PARENT_SCOPE)
  endif()
endfunction()

foreach(tool engine-run itemdump)
  if(tool STREQUAL "engine-run")
    set(exe "${RUN}")
  else()
    set(exe "${DUMP}")
  endif()
  expect("${tool} --help" 0 "^usage: ${tool} .*Exit status: 0 " "^$" "${exe}" --help)
  expect("${tool} --version" 0 "^${tool} \\(Quorvel\\) ${VERSION}\n$" "^$" "${exe}" --version)
  expect("${tool} without a file" 2 "^$" "usage: ${tool} .*Try '${tool} --help'" "${exe}")
  # GNU conventions: an unknown option is a wrong command line, and after
  # "--" a word like an option is a file's name.
  expect("${tool} --bogus" 2 "^$" "^${tool}: [^\n]*--bogus[^\n]*\nusage: ${tool} .*Try '${tool} --help'"
    "${exe}" --bogus)
  expect("${tool} -- --bogus" 1 "^$" "^${tool}: --bogus: cannot read: No such file or directory\n$"
    "${exe}" -- --bogus)
  foreach(kind fifo folder /dev/zero missing)
    if(kind MATCHES "^/")
      set(path "${kind}")
    else()
      set(path "${SCRATCH}/${kind}")
    endif()
    expect("${tool} on ${kind}" 1 "^$" "^${tool}: ${path}: cannot read: [^\n]+\n$" "${exe}" "${path}")
  endforeach()
  expect_to_file("${tool} --help" /dev/full 1 "^${tool}: write error: No space left on device\n$" "${exe}" --help)
endforeach()

expect("itemdump -h" 0 "^usage: itemdump .*Exit status: 0 " "^$" "${DUMP}" -h)

# Results that cannot be written are a failure, whichever engine.
expect_to_file("engine-run MODEL" /dev/full 1 "^engine-run: write error: No space left on device\n$" "${RUN}" "${MODEL}")
expect_to_file("engine-run MODEL --double" /dev/full 1 "^engine-run: write error: No space left on device\n$"
  "${RUN}" "${MODEL}" --double)
expect_to_file("itemdump NATIVE" /dev/full 1 "^itemdump: write error: No space left on device\n$" "${DUMP}" "${NATIVE}")
# Not model files: itemdump says so, with the reader's detail after it.
foreach(file "${SCRATCH}/empty" "${MODEL}")
  expect("itemdump ${file}" 1 "^$" "^itemdump: ${file}: not a model file: [^\n]+\n$" "${DUMP}" "${file}")
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")

# The Java program of README.md, taken from it as it stands (the java block
# that starts with "// LastValue.java"), compiled against the library's jar
# and run on MODEL: it must print the last value of VARIABLE, matching
# EXPECTED. JAVAC (with JAVAC_FLAGS), JAVA, JAR, LIBRARY_DIR name the tools,
# the jar and the library's folder; SCRATCH is a folder of its own.
cmake_minimum_required(VERSION 3.16)
file(READ "${README}" readme)
string(REGEX MATCH "```java\n(// LastValue\\.java[^`]*)```" block "${readme}")
if(NOT block)
  message(FATAL_ERROR "${README} holds no java block starting with // LastValue.java")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/classes")
file(WRITE "${SCRATCH}/LastValue.java" "${CMAKE_MATCH_1}")

execute_process(COMMAND "${JAVAC}" ${JAVAC_FLAGS} -cp "${JAR}" -d "${SCRATCH}/classes" "${SCRATCH}/LastValue.java"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the README's program does not compile (${status}):\n${out}")
endif()
execute_process(COMMAND "${JAVA}" -Xcheck:jni --enable-native-access=ALL-UNNAMED "-Djava.library.path=${LIBRARY_DIR}" -cp "${JAR}:${SCRATCH}/classes"
    LastValue "${MODEL}" "${VARIABLE}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT out MATCHES "${EXPECTED}" OR NOT err STREQUAL "")
  message(FATAL_ERROR "the README's program failed (${status}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")

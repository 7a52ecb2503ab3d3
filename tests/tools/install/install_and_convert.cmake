# `cmake --install --strip` of the build BUILD into a scratch prefix under
# SCRATCH: the program folder PREFIX/LIBDIR/quorvel holds the program, the
# reaction server and the example models, PREFIX/bin/quorvel starts the
# program, and the program started that way converts copies of its own
# examples; engine-run and itemdump on the PATH run; the engine library
# (versioned, with its headers and pkg-config file) links a program of its
# own; with KESTRIX set, the Java-binding library and its jar are there.
cmake_minimum_required(VERSION 3.16)
set(prefix "${SCRATCH}/prefix")
set(work "${SCRATCH}/work")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${work}")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}" --strip
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

set(folder "${prefix}/${LIBDIR}/quorvel")
set(engine_lib "${prefix}/${LIBDIR}/libquorvel-engine.so.${SOVERSION}")
set(expected "${folder}/quorvel" "${folder}/chemrxn.so" "${engine_lib}" "${prefix}/bin/itemdump"
  "${prefix}/bin/quorvel" "${prefix}/bin/engine-run" "${prefix}/bin/engine-run-d"
  "${prefix}/include/quorvel/engine/model.h" "${prefix}/${LIBDIR}/pkgconfig/quorvel-engine.pc"
  "${prefix}/share/doc/quorvel/LICENSE")
if(KESTRIX)
  list(APPEND expected "${prefix}/${LIBDIR}/jni/libKestrix.so" "${prefix}/share/java/kestrix.jar")
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "the install lacks ${path}")
  endif()
endforeach()
if(EXISTS "${prefix}/${LIBDIR}/libengine.so")
  message(FATAL_ERROR "the install holds an unversioned libengine.so")
endif()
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
# engine-run on the PATH, on both engines, runs an installed plain example.
foreach(engine "" --double)
  execute_process(COMMAND "${prefix}/bin/engine-run" "${folder}/Examples/Exponential Decay.qvl" ${engine}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^TIME,.*\n# steps=[0-9]+ fpflags=0 result=true\n$")
    message(FATAL_ERROR "the installed engine-run ${engine} failed (${status}): ${err}\n${out}")
  endif()
endforeach()

# A program of the library's user: built with the pkg-config file's flags
# against the installed headers and library, then run.
file(STRINGS "${prefix}/${LIBDIR}/pkgconfig/quorvel-engine.pc" pc)
string(REPLACE ";" "\n" pc "${pc}")
file(WRITE "${work}/user.cpp" "#include <sstream>
#include \"engine/dataset.h\"
#include \"engine/matrix.h\"
#include \"engine/model.h\"
class none : public ModelClient {
  RCPtr<XYDataset> get_vector(const std::string&) override { return {}; }
  RCPtr<XYZDataset> get_matrix(const std::string&) override { return {}; }
};
int main() {
  std::istringstream text(\"x' = -x\\nINIT x = 1\\n\");
  none client;
  model m(text, client);
  matrix<result_t> out;
  model::run_info info;
  return m.run(out, info, false) && out.rows > 1 ? 0 : 1;
}
")
execute_process(COMMAND pkg-config --cflags --libs "${prefix}/${LIBDIR}/pkgconfig/quorvel-engine.pc"
  RESULT_VARIABLE status OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config refused quorvel-engine.pc (${status}):\n${pc}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND "${CXX}" -std=c++17 "${work}/user.cpp" ${flags} ${USER_LINK} -Wl,-rpath,${prefix}/${LIBDIR}
    -o "${work}/user"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a program against the installed engine did not build (${status}):\n${out}")
endif()
execute_process(COMMAND "${work}/user" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a program against the installed engine failed: ${status}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")

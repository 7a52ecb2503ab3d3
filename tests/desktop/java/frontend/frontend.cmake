# The stand-in Java front end and the Java bridge's test program. The jars are
# compiled against JDK 17 with the AWT peer package exported (so not with
# --release): the front end uses the peer interfaces on purpose, and
# -XDignore.symbol.file keeps javac from warning at every use that they are
# internal (it warns from its table of the JDK's public symbols, which this
# flag leaves unread); other warnings still show. qz_lacking_cmd.jar lacks one
# command field of the flowchart window. Without QUORVEL_JAVA the tests that
# need a machine skip.
file(GLOB_RECURSE java_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/*.cpp)
add_executable(desktop_java_tests ${java_test_sources})
target_link_libraries(desktop_java_tests PRIVATE desktop_java desktop_test_support GTest::gtest GTest::gtest_main)
target_compile_definitions(desktop_java_tests PRIVATE QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  QUORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
set(jni_complaints "WARNING in native method|FATAL ERROR in native method|exceeds capacity")
gtest_discover_tests(desktop_java_tests TEST_PREFIX "desktop.java." DISCOVERY_MODE PRE_TEST
  TEST_FILTER "-*Threads.*" PROPERTIES LABELS cpp TIMEOUT 120 FAIL_REGULAR_EXPRESSION "${jni_complaints}")
gtest_discover_tests(desktop_java_tests TEST_PREFIX "desktop.java." DISCOVERY_MODE PRE_TEST
  TEST_FILTER "*Threads.*" PROPERTIES LABELS threads TIMEOUT 120 FAIL_REGULAR_EXPRESSION "${jni_complaints}")

# Runtimes that cannot create a machine: one without the entry point, one
# whose entry point refuses with -3.
foreach(fake jvm_no_entry jvm_refuses)
  add_library(fake_${fake} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/java/fake_jvm/${fake}.cc)
  set_target_properties(fake_${fake} PROPERTIES OUTPUT_NAME ${fake} PREFIX "lib")
  add_dependencies(desktop_java_tests fake_${fake})
  target_compile_definitions(desktop_java_tests PRIVATE FAKE_${fake}="$<TARGET_FILE:fake_${fake}>")
endforeach()

if(NOT QUORVEL_JAVA OR QUORVEL_SANITIZE)
  return()
endif()
set(frontend_dir ${CMAKE_CURRENT_SOURCE_DIR}/java/frontend)
file(GLOB_RECURSE frontend_sources CONFIGURE_DEPENDS ${frontend_dir}/*.java)
# The parser's token and parse exception are the binding library's own Java
# classes.
list(APPEND frontend_sources ${PROJECT_SOURCE_DIR}/kestrix/java/Kestrix/Token.java
  ${PROJECT_SOURCE_DIR}/kestrix/java/Kestrix/ParseException.java)
# The 3D viewer's thread is an archive of its own (viewer.jar, which a
# program folder keeps in its Java folder), so that a test can leave it out.
set(viewer_source ${frontend_dir}/JavaViewThread.java)
list(REMOVE_ITEM frontend_sources ${viewer_source})
set(frontend_out ${CMAKE_CURRENT_BINARY_DIR}/frontend)
set(javac_flags -encoding UTF-8 -XDignore.symbol.file --add-exports java.desktop/java.awt.peer=ALL-UNNAMED
  --add-exports java.desktop/sun.java2d.pipe=ALL-UNNAMED)

# The variant's window source: the full one without its last command field.
file(READ ${frontend_dir}/qz/ModelWindow.java window_source)
string(REGEX REPLACE "    public Command cmd_SnapToGrid[^\n]*\n" "" window_source "${window_source}")
file(WRITE ${frontend_out}/lacking_cmd_src/qz/ModelWindow.java "${window_source}")
set(lacking_sources ${frontend_sources})
list(FILTER lacking_sources EXCLUDE REGEX "/qz/ModelWindow\\.java$")
list(APPEND lacking_sources ${frontend_out}/lacking_cmd_src/qz/ModelWindow.java)

foreach(variant "qz;frontend_sources" "qz_lacking_cmd;lacking_sources")
  list(GET variant 0 jar)
  list(GET variant 1 sources)
  set(classes ${frontend_out}/${jar}_classes)
  add_custom_command(OUTPUT ${frontend_out}/${jar}.jar
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
    COMMAND ${Java_JAVAC_EXECUTABLE} ${javac_flags} -d ${classes} ${${sources}}
    COMMAND ${Java_JAR_EXECUTABLE} cf ${frontend_out}/${jar}.jar -C ${classes} .
    DEPENDS ${${sources}}
    COMMENT "Packing the stand-in front end ${jar}.jar"
    VERBATIM)
endforeach()
add_custom_command(OUTPUT ${frontend_out}/viewer.jar
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${frontend_out}/viewer_classes
  COMMAND ${Java_JAVAC_EXECUTABLE} ${javac_flags} -cp ${frontend_out}/qz.jar -d ${frontend_out}/viewer_classes
    ${viewer_source}
  COMMAND ${Java_JAR_EXECUTABLE} cf ${frontend_out}/viewer.jar -C ${frontend_out}/viewer_classes .
  DEPENDS ${viewer_source} ${frontend_out}/qz.jar
  COMMENT "Packing the stand-in 3D viewer viewer.jar"
  VERBATIM)
add_custom_target(desktop_java_frontend ALL
  DEPENDS ${frontend_out}/qz.jar ${frontend_out}/qz_lacking_cmd.jar ${frontend_out}/viewer.jar)
add_dependencies(desktop_java_tests desktop_java_frontend)
target_compile_definitions(desktop_java_tests PRIVATE QZ_JAR="${frontend_out}/qz.jar"
  QZ_LACKING_CMD_JAR="${frontend_out}/qz_lacking_cmd.jar" VIEWER_JAR="${frontend_out}/viewer.jar" TEST_JAVA_HOME="${KESTRIX_JDK}"
  TEST_JAVA_OPTIONS="-Xcheck:jni --add-exports=java.desktop/java.awt.peer=ALL-UNNAMED")

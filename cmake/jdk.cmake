# The JDK behind everything Java: the jni.h that the desktop program's Java
# bridge and the Java-binding library compile against, the javac and java of
# the Java classes and tests, and the home whose virtual machine the tests
# host. CMake's FindJava chooses it, JDK 17 or later: the one named by
# -DJAVA_HOME=... or the environment's JAVA_HOME, else the java on the PATH;
# FindJNI then takes jni.h from that same JDK. A machine without one still
# configures and builds everything else: the Java parts are left out
# (JNI_FOUND false, QUORVEL_JAVA off for this configure), with one status
# line saying how to get them unless QUORVEL_JAVA was turned off.
find_package(Java 17 QUIET COMPONENTS Runtime Development)
set(JNI_FOUND FALSE)
if(Java_FOUND)
  # The JDK's home is where its javac lies (bin/javac), links followed.
  file(REAL_PATH ${Java_JAVAC_EXECUTABLE} quorvel_javac)
  get_filename_component(KESTRIX_JDK ${quorvel_javac} DIRECTORY)
  get_filename_component(KESTRIX_JDK ${KESTRIX_JDK} DIRECTORY)
  set(JAVA_HOME ${KESTRIX_JDK})
  find_package(JNI QUIET)
endif()

# find_path and find_program cache their results: refuse headers of another
# JDK left behind by an earlier configure.
if(JNI_FOUND)
  file(REAL_PATH ${JAVA_INCLUDE_PATH} quorvel_jni_real)
  string(FIND "${quorvel_jni_real}" "${KESTRIX_JDK}/" quorvel_jni_at)
  if(NOT quorvel_jni_at EQUAL 0)
    message(FATAL_ERROR "jni.h found in ${JAVA_INCLUDE_PATH}, not in the JDK ${KESTRIX_JDK} of "
      "${Java_JAVAC_EXECUTABLE}; clear the cache entries JAVA_INCLUDE_PATH and JAVA_INCLUDE_PATH2")
  endif()
  message(STATUS "JDK for the Java bridge and the Java-binding library: ${KESTRIX_JDK} (${Java_VERSION_STRING})")
elseif(QUORVEL_JAVA)
  message(STATUS "Java parts not built: no JDK 17 or later found (install openjdk-17-jdk, or configure with "
    "-DQUORVEL_JAVA=OFF to silence this)")
  set(QUORVEL_JAVA OFF)
endif()

# javac's flags for our Java classes: warnings fail the build on JDK 17, the
# JDK they are written for; later JDKs add lint checks of their own, which
# are shown but do not fail it.
set(QUORVEL_JAVAC_FLAGS --release 17 -Xlint:all -encoding UTF-8)
if(Java_VERSION_MAJOR EQUAL 17)
  list(APPEND QUORVEL_JAVAC_FLAGS -Werror)
endif()

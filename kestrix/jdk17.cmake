# The Java-binding library and its Java tests use JDK 17 alone: its jni.h,
# javac and java, whatever other JDK is installed or on the PATH.
set(KESTRIX_JDK /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "JDK 17 for the Java-binding library")
set(JAVA_HOME ${KESTRIX_JDK})
if(QUORVEL_JAVA)
  set(kestrix_jdk_required REQUIRED)
else()
  set(kestrix_jdk_required QUIET)
endif()
find_package(Java 17 EXACT ${kestrix_jdk_required} COMPONENTS Runtime Development)
find_package(JNI ${kestrix_jdk_required})

# find_path and find_program cache their results: refuse headers of another JDK
# left behind by an earlier configure.
if(JNI_FOUND)
  file(REAL_PATH ${KESTRIX_JDK} kestrix_jdk_real)
  file(REAL_PATH ${JAVA_INCLUDE_PATH} kestrix_jni_real)
  string(FIND "${kestrix_jni_real}" "${kestrix_jdk_real}/" kestrix_jni_at)
  if(NOT kestrix_jni_at EQUAL 0)
    message(FATAL_ERROR "jni.h found in ${JAVA_INCLUDE_PATH}, not in KESTRIX_JDK ${KESTRIX_JDK}; "
      "clear the cache entries JAVA_INCLUDE_PATH and JAVA_INCLUDE_PATH2")
  endif()
endif()

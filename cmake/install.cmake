# What `cmake --install` lays out under the prefix, and the target `install_set`
# that builds all of it (scripts/demo builds it; no test is needed):
#   bin/                  quorvel (a link into the program folder), engine-run
#                         with engine-run-d (its double-precision twin, which it
#                         runs from beside itself), itemdump
#   LIBDIR/quorvel/       the program folder: the program, the reaction server,
#                         the Examples and How Do I models (examples/)
#   LIBDIR/               libquorvel-engine.so.MAJOR, the engine library
#   include/quorvel/engine/  its headers; LIBDIR/pkgconfig/quorvel-engine.pc
#   LIBDIR/jni/           libKestrix.so, the Java-binding library
#   share/java/           kestrix.jar, its Java classes
#   share/doc/quorvel/    README.md, LICENSE
set(QUORVEL_PROGRAM_FOLDER ${CMAKE_INSTALL_LIBDIR}/quorvel)
set(installed engine itemdump)
if(TARGET engine-run)
  list(APPEND installed engine-run engine-run-d)
endif()

install(TARGETS engine LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/engine DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorvel)
# Relocatable: the prefix is found from where the .pc file lies, so that
# `cmake --install --prefix` anywhere gives a right one.
file(RELATIVE_PATH QUORVEL_PC_TO_PREFIX /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvel-engine.pc.in ${PROJECT_BINARY_DIR}/quorvel-engine.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorvel-engine.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set_target_properties(itemdump PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS ${installed} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

if(TARGET quorvel)
  list(APPEND installed quorvel chemrxn examples)
  set_target_properties(quorvel PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS quorvel RUNTIME DESTINATION ${QUORVEL_PROGRAM_FOLDER})
  install(TARGETS chemrxn LIBRARY DESTINATION ${QUORVEL_PROGRAM_FOLDER})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(RELATIVE_PATH target \"\${bin}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUORVEL_PROGRAM_FOLDER}/quorvel\")
    message(STATUS \"Linking: \${bin}/quorvel -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\${bin}/quorvel\" SYMBOLIC)")
endif()

if(TARGET Kestrix)
  list(APPEND installed Kestrix kestrix_jar)
  install(TARGETS Kestrix LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/jni)
  install_jar(kestrix_jar DESTINATION ${CMAKE_INSTALL_DATADIR}/java)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(install_set DEPENDS ${installed})

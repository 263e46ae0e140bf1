# Install layout: the real program and its images out of PATH, a launcher in
# bin that runs it from the images' folder, the manual page, a desktop entry
# and its icon.
include(GNUInstallDirs)

set(tarnwickProgramDir ${CMAKE_INSTALL_LIBEXECDIR}/tarnwick)
set(tarnwickImageDir ${CMAKE_INSTALL_DATADIR}/tarnwick)

install(TARGETS tarnwick RUNTIME DESTINATION ${tarnwickProgramDir})

# The program looks for these names in its working directory.
set(tarnwickImages spot.ppm spot2.ppm object.ppm floor.ppm floor.pgm help.ppm)
list(TRANSFORM tarnwickImages PREPEND ${CMAKE_BINARY_DIR}/data/)
install(FILES ${tarnwickImages} DESTINATION ${tarnwickImageDir})

# Paths relative to the launcher keep the installed tree relocatable
# (another prefix at install time, DESTDIR staging).
file(RELATIVE_PATH launcherToImages /${CMAKE_INSTALL_BINDIR} /${tarnwickImageDir})
file(RELATIVE_PATH launcherToProgram /${CMAKE_INSTALL_BINDIR} /${tarnwickProgramDir}/tarnwick)
configure_file(${CMAKE_CURRENT_LIST_DIR}/launcher.sh.in ${CMAKE_BINARY_DIR}/install/tarnwick @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/tarnwick DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/docs/tarnwick.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/docs/tarnwick.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/docs/tarnwick.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

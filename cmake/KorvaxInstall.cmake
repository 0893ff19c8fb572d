# `cmake --install`: the programs in bin/, the root's template in
# share/korvax/template (a user's root, ~/.local/share/korvax, is filled from
# it at first start), and the desktop entry, icon and project file type.
include(GNUInstallDirs)

foreach(program korvax korvaxuc korvax-script korvax-regsvr)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET tenzo)
  install(TARGETS tenzo LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/korvax)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/root/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvax/template
        PATTERN ".keep" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/korvax.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/korvax.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/korvax-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME korvax.xml)

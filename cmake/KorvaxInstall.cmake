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
# The template's component registry names the installed plug-in, so scripts
# in a user's root create Tenzo.CoTenzo at once. It is written by the
# registration program itself, then pointed at the installed file.
if(TARGET tenzo AND TARGET korvax-regsvr)
  install(CODE "
    set(registry_root \"${CMAKE_BINARY_DIR}/install-registry\")
    file(REMOVE_RECURSE \"\${registry_root}\")
    file(MAKE_DIRECTORY \"\${registry_root}/Bin\")
    execute_process(COMMAND \${CMAKE_COMMAND} -E env KORVAX_ROOT=\${registry_root}
                            $<TARGET_FILE:korvax-regsvr> /s $<TARGET_FILE:tenzo>
                    RESULT_VARIABLE registered)
    if(NOT registered EQUAL 0)
      message(FATAL_ERROR \"Registering Tenzo for the installation failed\")
    endif()
    file(READ \"\${registry_root}/Bin/Components.ini\" registry)
    string(REPLACE \"$<TARGET_FILE:tenzo>\"
           \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/korvax/$<TARGET_FILE_NAME:tenzo>\"
           registry \"\${registry}\")
    file(WRITE \"\${registry_root}/Components.ini\" \"\${registry}\")
    file(INSTALL \"\${registry_root}/Components.ini\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/korvax/template/Bin\")
  ")
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/root/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvax/template
        PATTERN ".keep" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/korvax.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/korvax.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/korvax-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME korvax.xml)

# Lays the repository's root/ template into the build's installation root, so the
# build tree runs as installed. Re-copied whenever a template file changes.
set(KORVAX_ROOT_FOLDERS Bin Projects Templates BrdFunc BrdData BrdTool Groups Data Temp)
foreach(folder IN LISTS KORVAX_ROOT_FOLDERS)
  file(MAKE_DIRECTORY ${KORVAX_ROOT_DIR}/${folder})
endforeach()

file(GLOB_RECURSE KORVAX_ROOT_TEMPLATE_FILES CONFIGURE_DEPENDS
     RELATIVE ${PROJECT_SOURCE_DIR}/root ${PROJECT_SOURCE_DIR}/root/*)
set(KORVAX_ROOT_OUTPUTS)
foreach(relative IN LISTS KORVAX_ROOT_TEMPLATE_FILES)
  get_filename_component(name ${relative} NAME)
  if(name STREQUAL ".keep")
    continue()
  endif()
  set(output ${KORVAX_ROOT_DIR}/${relative})
  add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/root/${relative} ${output}
      DEPENDS ${PROJECT_SOURCE_DIR}/root/${relative}
      COMMENT "Installing root/${relative}")
  list(APPEND KORVAX_ROOT_OUTPUTS ${output})
endforeach()
add_custom_target(korvax_root ALL DEPENDS ${KORVAX_ROOT_OUTPUTS})

# What `cmake --install` and the Debian package put in place: the program,
# its desktop entry, icons and AppStream description, the manual pages, the
# xscreensaver description, and the licence and change log. quillane-render
# is installed by tools/tools.cmake.
include(GNUInstallDirs)
install(TARGETS quillane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quillane-dialog LIBRARY DESTINATION ${QUILLANE_DIALOG_MODULE_DIR})
install(FILES resources/quillane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The xscreensaver description, made from the settings table.
add_executable(quillane-setting-texts tools/setting_texts_tool.cpp)
target_link_libraries(quillane-setting-texts PRIVATE quillane_core)
set(xscreensaver_config ${CMAKE_BINARY_DIR}/resources/quillane.xml)
add_custom_command(
  OUTPUT ${xscreensaver_config}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND quillane-setting-texts xml ${xscreensaver_config}
  DEPENDS quillane-setting-texts
  COMMENT "The xscreensaver description from the settings table")
add_custom_target(quillane-xscreensaver-config ALL DEPENDS ${xscreensaver_config})
install(FILES ${xscreensaver_config} DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

# The icon in the hicolor theme at every size from 16 to 256, drawn from
# the shared icon pixels by nearest neighbour on a transparent background.
include(cmake/resource_tool.cmake)
set(icon_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${CMAKE_BINARY_DIR}/resources/icons/${size}x${size}/quillane.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources/icons/${size}x${size}
    COMMAND ${resource_tool} png ${size} ${icon}
    DEPENDS ${resource_tool}
    COMMENT "Writing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The AppStream description that software centres show, with the project's
# web address (the home page, and the README's pictures below it as the
# screenshots). Its id is the reverse of that address's domain.
set(QUILLANE_APPSTREAM_ID "org.example.quillane" CACHE STRING "AppStream id of the program (reverse domain name)")
configure_file(resources/quillane.metainfo.xml.in ${CMAKE_BINARY_DIR}/resources/${QUILLANE_APPSTREAM_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/resources/${QUILLANE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the Debian change log, compressed as Debian wants them
# (gzip -n: no name or time stamp, so that builds are reproducible).
find_program(GZIP gzip REQUIRED)
set(compressed_files)
function(quillane_compressed source output destination)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}")
  install(FILES ${output} DESTINATION ${destination})
  set(compressed_files ${compressed_files} ${output} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
quillane_compressed(packaging/man/quillane.6 ${CMAKE_BINARY_DIR}/packaging/quillane.6.gz ${CMAKE_INSTALL_MANDIR}/man6)
quillane_compressed(packaging/man/quillane-render.1 ${CMAKE_BINARY_DIR}/packaging/quillane-render.1.gz
                    ${CMAKE_INSTALL_MANDIR}/man1)
quillane_compressed(packaging/debian/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                    ${CMAKE_INSTALL_DATADIR}/doc/quillane)
install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillane)

add_custom_target(quillane-data ALL DEPENDS ${icon_files} ${compressed_files})

# What `cmake --install` puts under the prefix. On Linux: the program, its
# man page and its documents (docs/ whole, so that the README's links hold
# there too). On Windows: the .exe with the licence and the README, which
# the `zip` target (in every build) zips as filedlg-VERSION-win32.zip.
if(WIN32)
  install(TARGETS filedlg RUNTIME DESTINATION .)
  install(FILES LICENSE README.md DESTINATION .)
  # The release, made with every build: the three files at the zip's top.
  set(FILEDLG_ZIP "${CMAKE_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-win32.zip")
  set(stage "${CMAKE_BINARY_DIR}/zip")
  add_custom_command(OUTPUT "${FILEDLG_ZIP}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}" "${FILEDLG_ZIP}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:filedlg>" "${CMAKE_SOURCE_DIR}/LICENSE"
      "${CMAKE_SOURCE_DIR}/README.md" "${stage}"
    COMMAND ${CMAKE_COMMAND} -E chdir "${stage}"
      ${CMAKE_COMMAND} -E tar cf "${FILEDLG_ZIP}" --format=zip filedlg.exe LICENSE README.md
    DEPENDS filedlg "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/README.md"
    COMMENT "Zipping ${PROJECT_NAME}-${PROJECT_VERSION}-win32.zip"
    VERBATIM)
  add_custom_target(zip ALL DEPENDS "${FILEDLG_ZIP}")
  return()
endif()

include(GNUInstallDirs)
install(TARGETS filedlg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/filedlg.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR})

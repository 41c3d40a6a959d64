# What `make install` puts where, below CMAKE_INSTALL_PREFIX (and DESTDIR): the program,
# its manual pages in English and German, the menu entry with its icon, the AppStream
# metadata, the licence, the browser page and the site (the page served from a web server).

set(PROZENT_ID "org.example.prozent")
set(PROZENT_WEB_PAGE "${PROJECT_SOURCE_DIR}/build-web/prozent.html" CACHE FILEPATH
    "The browser page to install as share/prozent/prozent.html (made by make web)")
get_filename_component(_prozent_web_dir "${PROZENT_WEB_PAGE}" DIRECTORY)
set(PROZENT_WEB_SITE "${_prozent_web_dir}/site" CACHE PATH
    "The folder to install as share/prozent/site (made by make site, beside the page)")
option(PROZENT_REQUIRE_WEB_PAGE "Fail the installation when the browser page or site is missing" OFF)

install(TARGETS prozent RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages name the version and where the page lies.
configure_file(packaging/man/prozent.1.in man/en/prozent.1 @ONLY)
configure_file(packaging/man/prozent.de.1.in man/de/prozent.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/en/prozent.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/man/de/prozent.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)

install(FILES packaging/${PROZENT_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${PROZENT_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/${PROZENT_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The MIT licence (the Debian package carries it as its copyright file instead).
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The page and the site are built apart from the program (Emscripten), so they are looked
# for only when installing: taken when present, required only when asked to (as for the
# package).
foreach(_prozent_web IN ITEMS "${PROZENT_WEB_PAGE}" "${PROZENT_WEB_SITE}/index.html")
  install(CODE "
    if(NOT EXISTS \"${_prozent_web}\")
      if(${PROZENT_REQUIRE_WEB_PAGE})
        message(FATAL_ERROR \"The browser page ${_prozent_web} is missing: make web builds it.\")
      endif()
      message(STATUS \"Not installed, not built yet: the browser page ${_prozent_web}\")
    endif()")
endforeach()
install(FILES ${PROZENT_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/prozent
        RENAME prozent.html OPTIONAL)
install(DIRECTORY ${PROZENT_WEB_SITE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/prozent/site
        OPTIONAL)

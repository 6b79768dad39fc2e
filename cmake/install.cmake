# What `cmake --install` puts under the prefix: the two programs, the desktop entry with its
# icons and metainfo, the manual pages, the checker's bash completion and built-in calls, and the licence and
# README. Nothing else of the build
# (tests, make-resources, static libraries) is meant for other programs.
include(GNUInstallDirs)

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# Each program with its manual page; a build without Qt has no window program.
foreach(program stretchblt-test stretchblt-check)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${packaging_dir}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
# The checker's built-in calls (--calls platform), where it looks for them from its own path.
if(TARGET stretchblt-check)
  install(FILES ${packaging_dir}/platform.calls DESTINATION ${STRETCHBLT_DATA_SUBDIR})
endif()

# The checker's bash completion, where bash-completion looks for it (loaded on first use), with
# the engines of the list in engines/CMakeLists.txt; tests/CMakeLists.txt tests it there.
list(JOIN STRETCHBLT_ENGINE_NAMES "\\n" STRETCHBLT_COMPLETION_ENGINES)
configure_file(${packaging_dir}/bash-completion/stretchblt-check.in
               ${PROJECT_BINARY_DIR}/bash-completion/stretchblt-check @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/bash-completion/stretchblt-check
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

if(TARGET stretchblt-test)
  install(FILES ${packaging_dir}/${STRETCHBLT_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${size}x${size}/${STRETCHBLT_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  # The screenshot is the README's, at the project's home.
  set(STRETCHBLT_SCREENSHOT_URL ${PROJECT_HOMEPAGE_URL}/docs/screenshot.png)
  configure_file(${packaging_dir}/${STRETCHBLT_APP_ID}.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/${STRETCHBLT_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${STRETCHBLT_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Debian's place and name for the licence.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

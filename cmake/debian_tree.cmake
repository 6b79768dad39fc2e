# Run by CPack on its staged tree before it packs it: Debian wants the manual pages and a
# changelog compressed by `gzip -9n` (no name or time stamp, so the package is reproducible).
# A plain `cmake --install` keeps the pages as they are, as other systems compress their own.
set(prefix ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(docdir ${prefix}/share/doc/${CPACK_PACKAGE_NAME})

file(COPY_FILE ${CPACK_STRETCHBLT_CHANGELOG} ${docdir}/changelog)
file(GLOB pages ${prefix}/share/man/man*/*.[1-9])
foreach(file IN LISTS pages ITEMS ${docdir}/changelog)
  execute_process(COMMAND gzip -9n -f ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

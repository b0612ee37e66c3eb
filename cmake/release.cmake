# The release: SYSOP.DOC generated from docs/sysop.md, and `make install`
# (cmake --install) of the programs, the guides, the examples and the man pages.
include(GNUInstallDirs)

add_library(vdoctext STATIC ${PROJECT_SOURCE_DIR}/tools/doc_text.cpp)
target_include_directories(vdoctext PUBLIC ${PROJECT_SOURCE_DIR})
add_executable(md_to_doc ${PROJECT_SOURCE_DIR}/tools/md_to_doc.cpp)
target_link_libraries(md_to_doc PRIVATE vdoctext)

set(VANTO_SYSOP_DOC ${PROJECT_BINARY_DIR}/SYSOP.DOC)
add_custom_command(OUTPUT ${VANTO_SYSOP_DOC}
  COMMAND md_to_doc ${PROJECT_SOURCE_DIR}/docs/sysop.md ${VANTO_SYSOP_DOC}
  DEPENDS md_to_doc ${PROJECT_SOURCE_DIR}/docs/sysop.md
  COMMENT "Generating SYSOP.DOC from docs/sysop.md")
add_custom_target(sysop_doc ALL DEPENDS ${VANTO_SYSOP_DOC})

set(VANTO_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vantorum)
install(TARGETS vanto vanturn vantool vantod RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VANTO_SYSOP_DOC} ${PROJECT_SOURCE_DIR}/docs/ONLINE.DOC ${PROJECT_SOURCE_DIR}/README.md
        ${PROJECT_SOURCE_DIR}/docs/sysop.md ${PROJECT_SOURCE_DIR}/docs/architecture.md
        DESTINATION ${VANTO_DOC_DIR})
# The players' guide as data too: the set-up copies it into each game directory.
install(FILES ${PROJECT_SOURCE_DIR}/docs/ONLINE.DOC DESTINATION ${CMAKE_INSTALL_DATADIR}/vantorum)

# The man pages and the examples name the programs' and guides' places under
# the default prefix; the copies installed name the prefix they go under.
file(GLOB vanto_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
file(GLOB vanto_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*)
function(vanto_install_with_prefix files destination gzip)
  install(CODE "set(VANTO_FILES \"${files}\")
set(VANTO_DESTINATION \"${destination}\")
set(VANTO_GZIP ${gzip})
include(\"${PROJECT_SOURCE_DIR}/cmake/install_with_prefix.cmake\")")
endfunction()

option(VANTO_PACKAGE "Install as the Debian package does: compressed man pages, the licence as the copyright file, a changelog" OFF)
if(VANTO_PACKAGE)
  vanto_install_with_prefix("${vanto_man_pages}" ${CMAKE_INSTALL_MANDIR}/man1 ON)
  vanto_install_with_prefix("${vanto_examples}" ${VANTO_DOC_DIR}/examples OFF)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${VANTO_DOC_DIR} RENAME copyright)
  # A native package's changelog: the release it holds.
  # (string(TIMESTAMP) honours SOURCE_DATE_EPOCH, for a reproducible package)
  string(TIMESTAMP vanto_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${PROJECT_BINARY_DIR}/changelog
       "vantorum (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
       "  * Release ${PROJECT_VERSION} of Vantorum.\n\n"
       " -- The Vantorum authors <authors@vantorum.invalid>  ${vanto_date}\n")
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/changelog)
  add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${VANTO_DOC_DIR})
  include(${PROJECT_SOURCE_DIR}/cmake/package.cmake)
else()
  vanto_install_with_prefix("${vanto_man_pages}" ${CMAKE_INSTALL_MANDIR}/man1 OFF)
  vanto_install_with_prefix("${vanto_examples}" ${VANTO_DOC_DIR}/examples OFF)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${VANTO_DOC_DIR})
endif()

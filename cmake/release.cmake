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
install(TARGETS vanto vanturn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# vantool joins the release once the tree builds it.
if(TARGET vantool)
  install(TARGETS vantool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${VANTO_SYSOP_DOC} ${PROJECT_SOURCE_DIR}/docs/ONLINE.DOC ${PROJECT_SOURCE_DIR}/README.md
        ${PROJECT_SOURCE_DIR}/LICENSE
        ${PROJECT_SOURCE_DIR}/docs/sysop.md ${PROJECT_SOURCE_DIR}/docs/architecture.md
        DESTINATION ${VANTO_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${VANTO_DOC_DIR}/examples)
file(GLOB vanto_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
install(FILES ${vanto_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

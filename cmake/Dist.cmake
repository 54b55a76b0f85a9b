# Assembles the runnable program: keymesh.exe, Winhook.dll, lang/ and Help.rtf in one folder.
if(KEYMESH_DIST_DIR)
    add_custom_target(dist ALL
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KEYMESH_DIST_DIR}/lang
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:keymesh> $<TARGET_FILE:Winhook>
                ${CMAKE_SOURCE_DIR}/resources/Help.rtf ${KEYMESH_DIST_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/lang ${KEYMESH_DIST_DIR}/lang
        # The English help page of the language list is the program's own, so that choosing English
        # after another language brings it back.
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/resources/Help.rtf
                ${KEYMESH_DIST_DIR}/lang/English.rtf
        DEPENDS keymesh Winhook
        COMMENT "Assembling ${KEYMESH_DIST_DIR}")
endif()

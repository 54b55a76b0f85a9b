# Assembles the runnable program: keymesh.exe, the hook library of this build (Winhook-<version>-<id>.dll),
# lang/ and Help.rtf in one folder.
if(KEYMESH_DIST_DIR)
    add_custom_target(dist ALL
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KEYMESH_DIST_DIR}/lang
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${KEYMESH_DIST_DIR} -DKEEP=$<TARGET_FILE_NAME:Winhook>
                -P ${CMAKE_SOURCE_DIR}/cmake/RemoveOtherHookLibraries.cmake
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

# The X-Plane plug-in, laid out as it goes into X-Plane's Resources/plugins folder, with its note.
if(KEYMESH_DIST_DIR AND TARGET KeymeshXPlane)
    add_custom_target(dist_xplane ALL
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KEYMESH_DIST_DIR}/xplane/Keymesh/64
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:KeymeshXPlane>
                ${KEYMESH_DIST_DIR}/xplane/Keymesh/64/win.xpl
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/xplane/README.txt
                ${KEYMESH_DIST_DIR}/xplane/README.txt
        DEPENDS KeymeshXPlane
        COMMENT "Adding the X-Plane plug-in to ${KEYMESH_DIST_DIR}")
endif()

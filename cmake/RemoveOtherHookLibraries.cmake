# cmake -DFOLDER=... -DKEEP=Winhook-<version>-<id>.dll -P RemoveOtherHookLibraries.cmake: removes the hook
# libraries of earlier builds from a dist folder, so that it holds the one of this build only (the
# packages and the end-to-end tests take the one they find).
file(GLOB _libraries ${FOLDER}/Winhook*.dll)
foreach(_library ${_libraries})
    get_filename_component(_name ${_library} NAME)
    if(NOT _name STREQUAL KEEP)
        file(REMOVE ${_library})
    endif()
endforeach()

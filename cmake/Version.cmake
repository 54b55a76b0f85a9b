# The version of project() in the top CMakeLists.txt, as the header base/Version.h of the generated
# include folder, for the resource scripts (the About page takes it as a definition of its own file).
set(_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
set(_numbers "")
foreach(_part ${_parts})
    if(_part STREQUAL "")
        set(_part 0)
    endif()
    list(APPEND _numbers ${_part})
endforeach()
list(JOIN _numbers "," KEYMESH_VERSION_NUMBERS)
list(JOIN _numbers "." KEYMESH_VERSION_QUAD)
set(KEYMESH_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${KEYMESH_GENERATED_DIR}/base/Version.h @ONLY)

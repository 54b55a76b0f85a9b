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

# The hook library's file name, Winhook-<version>-<id>.dll, changes whenever the library may: <id> is
# taken from its sources, the processor it is built for and the compiler. A program that still holds an
# older library when a newer Keymesh sets its hooks then loads the new one beside it; under one name,
# the system would hand the new hooks the old image. (The version alone stays the same across the
# builds of one version.) Reconfiguring on every change of those sources keeps the name current.
set(_hook_sources
    ${CMAKE_SOURCE_DIR}/hook/Winhook.cpp ${CMAKE_SOURCE_DIR}/hook/Winhook.h ${CMAKE_SOURCE_DIR}/hook/HookRules.h
    ${CMAKE_SOURCE_DIR}/hook/Winhook.rc ${CMAKE_SOURCE_DIR}/hook/Winhook-i686.def.in ${CMAKE_SOURCE_DIR}/hook/CMakeLists.txt
    ${CMAKE_SOURCE_DIR}/src/platform/HookProtocol.h)
set(_hook_id "${PROJECT_VERSION} ${CMAKE_SYSTEM_PROCESSOR} ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
foreach(_source ${_hook_sources})
    file(SHA256 ${_source} _hash)
    string(APPEND _hook_id " ${_hash}")
endforeach()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_hook_sources})
string(SHA256 _hook_id "${_hook_id}")
string(SUBSTRING "${_hook_id}" 0 8 _hook_id)
set(KEYMESH_HOOK_NAME Winhook-${PROJECT_VERSION}-${_hook_id})
configure_file(${CMAKE_CURRENT_LIST_DIR}/HookLibraryName.h.in ${KEYMESH_GENERATED_DIR}/hook/HookLibraryName.h @ONLY)

# The automation interface's type library and C++ header, compiled from our IDL with widl. The standard
# IDL files come from Debian's libwine-dev and stdole2.tlb (imported by the library) from its Wine.
find_program(KEYMESH_WIDL NAMES ${MINGW_PREFIX}-widl widl REQUIRED)
find_path(KEYMESH_STD_IDL_DIR oaidl.idl PATHS /usr/include/wine/wine/windows /usr/include/wine/windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(KEYMESH_STDOLE2_DIR stdole2.tlb
          PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KEYMESH_WIDL_TARGET --win64)
else()
    set(KEYMESH_WIDL_TARGET --win32)
endif()

set(KEYMESH_TLB_DIR ${CMAKE_BINARY_DIR}/typelib)
set(KEYMESH_IDL ${CMAKE_SOURCE_DIR}/src/win32/script/Keymesh.idl)
add_custom_command(
    OUTPUT ${KEYMESH_TLB_DIR}/Keymesh.tlb ${KEYMESH_TLB_DIR}/Keymesh_h.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KEYMESH_TLB_DIR}
    COMMAND ${KEYMESH_WIDL} ${KEYMESH_WIDL_TARGET} -I${KEYMESH_STD_IDL_DIR} -L${KEYMESH_STDOLE2_DIR}
            -t -T ${KEYMESH_TLB_DIR}/Keymesh.tlb -h -H ${KEYMESH_TLB_DIR}/Keymesh_h.h ${KEYMESH_IDL}
    DEPENDS ${KEYMESH_IDL}
    COMMENT "Compiling the type library Keymesh.tlb")
add_custom_target(keymesh_typelib DEPENDS ${KEYMESH_TLB_DIR}/Keymesh.tlb ${KEYMESH_TLB_DIR}/Keymesh_h.h)

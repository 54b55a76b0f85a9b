# The core's layers: one static library per layer, each linked to the layers it uses. A layer's files
# may include only its own folders and those of the layers it uses, directly or through them; the check
# below runs before the layer compiles, so an include outside that set fails the build with a message
# naming the file.

set(KEYMESH_LAYER_FOLDERS "") # the folders of every layer declared so far
set(KEYMESH_ALL_FOLDERS base platform ui/toolkit model input actions sim gamedev scripting ui app win32)

# keymesh_layer(NAME FOLDERS folder... [USES layer...] [LIBS PUBLIC|PRIVATE lib...])
# Declares a layer above the layers it uses, which must be declared before it. Folders are relative to
# src/; a sub-folder declared by an earlier layer (ui/toolkit under ui) stays with that layer.
function(keymesh_layer name)
    cmake_parse_arguments(L "" "" "FOLDERS;USES;LIBS" ${ARGN})
    set(sources "")
    foreach(folder ${L_FOLDERS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp
                                                  ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
        foreach(lower ${KEYMESH_LAYER_FOLDERS})
            list(FILTER found EXCLUDE REGEX "/src/${lower}/")
        endforeach()
        list(APPEND sources ${found})
    endforeach()
    set(allowed ${L_FOLDERS})
    foreach(used ${L_USES})
        if(NOT DEFINED KEYMESH_LAYER_${used}_ALLOWED)
            message(FATAL_ERROR "Layer ${name} uses ${used}, which is not declared before it")
        endif()
        list(APPEND allowed ${KEYMESH_LAYER_${used}_ALLOWED})
    endforeach()
    list(REMOVE_DUPLICATES allowed)

    set(stamp ${CMAKE_BINARY_DIR}/layers/${name}.checked)
    set(listFile ${CMAKE_BINARY_DIR}/layers/${name}.cmake)
    file(CONFIGURE OUTPUT ${listFile} CONTENT
         "set(LAYER ${name})\nset(ALLOWED \"${allowed}\")\nset(KNOWN \"${KEYMESH_ALL_FOLDERS}\")\nset(FILES \"${sources}\")\n")
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLIST=${listFile} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayer.cmake
        DEPENDS ${sources} ${listFile} ${CMAKE_SOURCE_DIR}/cmake/CheckLayer.cmake
        COMMENT "Checking the includes of layer ${name}" VERBATIM)

    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(cpp)
        add_library(keymesh_${name} STATIC ${sources} ${stamp})
        set(scope PUBLIC)
    else()
        # Headers only: an interface library, checked through a target of its own.
        add_library(keymesh_${name} INTERFACE)
        add_custom_target(keymesh_${name}_check ALL DEPENDS ${stamp})
        set(scope INTERFACE)
    endif()
    target_include_directories(keymesh_${name} ${scope} ${CMAKE_SOURCE_DIR}/src)
    foreach(used ${L_USES})
        target_link_libraries(keymesh_${name} ${scope} keymesh_${used})
    endforeach()
    if(L_LIBS)
        target_link_libraries(keymesh_${name} ${L_LIBS})
    endif()
    if(cpp)
        target_compile_options(keymesh_${name} PRIVATE ${KEYMESH_WARNINGS})
        if(KEYMESH_FUZZ)
            target_compile_options(keymesh_${name} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
        endif()
    endif()
    set(KEYMESH_LAYER_${name}_ALLOWED ${allowed} PARENT_SCOPE)
    set(KEYMESH_LAYER_FOLDERS ${KEYMESH_LAYER_FOLDERS} ${L_FOLDERS} PARENT_SCOPE)
endfunction()

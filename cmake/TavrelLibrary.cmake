# tavrel_library(<name> SOURCES <files...> [LIBS <targets...>]
#                [PRIVATE_LIBS <targets...>] [UI <layouts...>])
# A static library of the program. Its folder is its public include folder;
# LIBS are linked publicly, PRIVATE_LIBS privately. The layouts (.ui) are
# compiled by this library only, and the folder of their generated headers is
# public as well, so users of the library include those headers without
# compiling the layouts again.
function(tavrel_library name)
    cmake_parse_arguments(L "" "" "SOURCES;LIBS;PRIVATE_LIBS;UI" ${ARGN})
    if(L_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tavrel_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
    endif()
    set(layout_headers)
    if(L_UI)
        qt_wrap_ui(layout_headers ${L_UI})
    endif()
    add_library(${name} STATIC ${L_SOURCES} ${layout_headers})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    if(L_UI)
        target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    target_link_libraries(${name} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()

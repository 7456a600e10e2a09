# cmake -DPROGRAMS=<executables> -DPLUGIN=<module> -P web_engine_links.cmake
# Fails when one of the programs needs a web engine library at start, directly
# or through another library, or when the plugin does not (then the check
# itself would prove nothing).
function(web_engine_libraries out kind file)
    file(GET_RUNTIME_DEPENDENCIES ${kind} ${file}
        RESOLVED_DEPENDENCIES_VAR resolved
        UNRESOLVED_DEPENDENCIES_VAR unresolved)
    set(found ${resolved} ${unresolved})
    list(FILTER found INCLUDE REGEX "WebEngine")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(program IN LISTS PROGRAMS)
    web_engine_libraries(found EXECUTABLES ${program})
    if(found)
        message(FATAL_ERROR "${program} links the web engine: ${found}")
    endif()
endforeach()

web_engine_libraries(found MODULES ${PLUGIN})
if(NOT found)
    message(FATAL_ERROR "${PLUGIN} does not link the web engine")
endif()

# tavrel_box_test(<name> COMMAND <target or program> [ARGS <args...>]
#                 [BOX <box start options...>] [ENV <VAR=value...>])
# Registers a test that runs its command inside the PC namespace of a
# simulated box of its own (tests/box/with-box). Without root the command runs
# without the box and its tests skip themselves.
set(TAVREL_BOX_DIR ${CMAKE_SOURCE_DIR}/tests/box)
function(tavrel_box_test name)
    cmake_parse_arguments(T "" "COMMAND" "ARGS;BOX;ENV" ${ARGN})
    if(TARGET ${T_COMMAND})
        set(command $<TARGET_FILE:${T_COMMAND}>)
    else()
        set(command ${T_COMMAND})
    endif()
    add_test(NAME ${name} COMMAND ${TAVREL_BOX_DIR}/with-box ${T_BOX} -- ${command} ${T_ARGS})
    set(env "QT_QPA_PLATFORM=offscreen" "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}.config"
            "QTWEBENGINE_DISABLE_SANDBOX=1" ${TAVREL_SANITIZER_ENV} ${T_ENV})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS box)
endfunction()

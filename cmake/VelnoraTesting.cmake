# velnora_add_test(<subsystem> <topic> [TIMEOUT seconds] [LABELS ...])
# Builds tests/<subsystem>/tst_<topic>.cpp against velnora_core and registers it with CTest,
# headless (offscreen) and with its own temporary data directory handled by the test itself.
# A test that skips cases because a tool it needs is missing is reported as skipped.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(velnora_add_test subsystem topic)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS" ${ARGN})
    set(source "${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/tst_${topic}.cpp")
    if(NOT EXISTS "${source}")
        return()
    endif()
    set(target tst_${subsystem}_${topic})
    add_executable(${target} "${source}")
    target_link_libraries(${target} PRIVATE velnora_core Qt6::Test)
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_definitions(${target} PRIVATE
        VELNORA_BINARY="$<TARGET_FILE:velnora>"
        VELNORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VELNORA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/data")
    add_dependencies(${target} velnora)
    # Run through a wrapper that reports a test skipped for a missing tool as not run.
    add_test(NAME ${subsystem}_${topic}
        COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/tests/run_qtest.py" "$<TARGET_FILE:${target}>")
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${subsystem}_${topic} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        SKIP_RETURN_CODE 77
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1"
        LABELS "${subsystem};${ARG_LABELS}")
endfunction()

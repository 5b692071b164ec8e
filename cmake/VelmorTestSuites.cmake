# Included by CTest before it runs a test folder, once per test executable: lists the
# executable's GoogleTest cases and adds one CTest test per test suite, which runs the suite's
# cases in one process. A test process costs about a second of start-up and exit under the
# sanitizers, which for thousands of cases was most of what the tests cost a small machine.

# velmor_add_test_suites(<executable> <seconds per case> <labels> <environment> <fixtures>)
function(velmor_add_test_suites executable seconds labels environment fixtures)
    get_filename_component(name "${executable}" NAME)
    if(NOT EXISTS "${executable}")
        add_test("${name}_NOT_BUILT" "${executable}")
        return()
    endif()
    execute_process(COMMAND "${executable}" --gtest_list_tests
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                    TIMEOUT 60)
    if(NOT result EQUAL 0)
        add_test("${name}_CANNOT_LIST" "${executable}" --gtest_list_tests)
        return()
    endif()
    # The parameters printed after "#" may hold anything; only the names are needed, and list
    # separators and brackets in them would break the split into lines.
    string(REGEX REPLACE "[][;]" "_" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ]+)\\.( .*)?$")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
            set(cases_${suite} 0)
        elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
            math(EXPR cases_${suite} "${cases_${suite}} + 1")
        endif()
    endforeach()
    foreach(suite IN LISTS suites)
        if(cases_${suite} EQUAL 0)
            continue()
        endif()
        # Each case keeps the time it had alone; a hang still ends within half an hour.
        math(EXPR timeout "${seconds} * ${cases_${suite}}")
        if(timeout GREATER 1800)
            set(timeout 1800)
        endif()
        add_test("${suite}" "${executable}" "--gtest_filter=${suite}.*")
        set_tests_properties("${suite}" PROPERTIES
            LABELS "${labels}" TIMEOUT ${timeout} ENVIRONMENT "${environment}"
            FIXTURES_REQUIRED "${fixtures}")
    endforeach()
endfunction()

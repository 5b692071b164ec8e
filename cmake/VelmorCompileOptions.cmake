# Warning, sanitizer and fuzzing flags shared by every target of the project.

add_library(velmor_options INTERFACE)
target_compile_options(velmor_options INTERFACE -Wall -Wextra -Wpedantic)
if(VELMOR_WERROR)
    target_compile_options(velmor_options INTERFACE -Werror)
endif()

if(VELMOR_SANITIZE OR VELMOR_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(VELMOR_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VELMOR_FUZZ needs clang (configure with CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

option(VELMOR_PRECOMPILE "Precompile the headers most files of a library include" ON)

# The standard headers and the Qt string that most files include, parsed once per library instead
# of once per file. Each file loads the whole precompiled header, which with sanitizers and debug
# information grows with every header in it: adding QtCore's file classes or Qt's widgets made
# the build slower, not faster.
set(VELMOR_PRECOMPILED_HEADERS
    <algorithm> <cstdint> <functional> <memory> <optional> <string> <vector> <QString>)

# A library's files compiled together in batches read the Qt and standard headers a few times
# per library instead of once per file: under the sanitizers this more than halves the
# libraries' build. The fuzz build compiles them one by one, as it always has.
if(VELMOR_FUZZ)
    option(VELMOR_UNITY_LIBRARIES "Compile each library's files in batches" OFF)
else()
    option(VELMOR_UNITY_LIBRARIES "Compile each library's files in batches" ON)
endif()

# velmor_compile_alone(<source>...): sources whose file-local names clash with another file's of
# the same target; they are compiled on their own, outside the batches.
function(velmor_compile_alone)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# velmor_library(<name> SOURCES ... [LIBS ...]): one static library per source folder.
function(velmor_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${VELMOR_UNITY_LIBRARIES}
                                             UNITY_BUILD_BATCH_SIZE 12)
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE velmor_options)
    if(VELMOR_PRECOMPILE)
        target_precompile_headers(${name} PRIVATE ${VELMOR_PRECOMPILED_HEADERS})
    endif()
endfunction()

# velmor_compile_text_catalogue(<output>): compiles the text catalogue into a language library
# file. Italian is language 0, the one a first start shows.
function(velmor_compile_text_catalogue output)
    set(catalogue "${PROJECT_SOURCE_DIR}/resources/texts/texts.json")
    get_filename_component(dir "${output}" DIRECTORY)
    add_custom_command(
        OUTPUT "${output}"
        # Ninja makes an output's folder itself, Make does not.
        COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
        COMMAND mklang --languages ita,eng "${catalogue}" "${output}"
        DEPENDS mklang "${catalogue}"
        COMMENT "Compiling the text catalogue into ${output}"
        VERBATIM)
endfunction()

# velmor_add_demo_data(<target> <file> [<sub-folder>]): copies a built file into the demo data
# folder, or into a sub-folder of it.
function(velmor_add_demo_data target file)
    set(folder "${VELMOR_DEMO_DATA_DIR}")
    if(ARGC GREATER 2)
        set(folder "${folder}/${ARGV2}")
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${file}" "${folder}/"
        VERBATIM)
    add_dependencies(demo-data ${target})
endfunction()

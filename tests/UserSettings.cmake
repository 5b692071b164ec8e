# cmake -DSTEP=list|compare -DLIST=<file> -P UserSettings.cmake
#
# Guards the program's settings of the user who runs the tests ("Zul" under the user's
# configuration folder, where the settings key software\Zul\Velmor lives). The list step writes
# every file there with its time and checksum to LIST; the compare step fails, naming the files,
# when the folder no longer matches the list. The rest of the configuration folder belongs to
# other programs, which may change it while the tests run.

if(NOT STEP MATCHES "^(list|compare)$" OR NOT LIST)
    message(FATAL_ERROR "usage: cmake -DSTEP=list|compare -DLIST=<file> -P UserSettings.cmake")
endif()

if(DEFINED ENV{XDG_CONFIG_HOME} AND NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
    set(config "$ENV{XDG_CONFIG_HOME}")
else()
    set(config "$ENV{HOME}/.config")
endif()
set(folder "${config}/Zul")

set(entries "")
if(IS_DIRECTORY "${folder}")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
    list(SORT files)
    foreach(file IN LISTS files)
        file(TIMESTAMP "${folder}/${file}" time "%Y-%m-%dT%H:%M:%S" UTC)
        file(MD5 "${folder}/${file}" checksum)
        list(APPEND entries "${file} ${time} ${checksum}")
    endforeach()
endif()
list(JOIN entries "\n" now)

if(STEP STREQUAL "list")
    file(WRITE "${LIST}" "${now}")
    return()
endif()

if(NOT EXISTS "${LIST}")
    message(FATAL_ERROR "${LIST} is missing: the list step did not run")
endif()
file(READ "${LIST}" before)
if(NOT before STREQUAL now)
    message(FATAL_ERROR "The tests changed the user's settings in ${folder}.\n"
                        "Before:\n${before}\nAfter:\n${now}")
endif()

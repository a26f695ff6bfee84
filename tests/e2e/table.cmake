# The end-to-end table's one reader. cases.txt's rows, checked here so
# that a wrong one stops the configure with its name; skips.txt's rule of
# which rows a platform cannot have, applied here once, so that a
# platform registers only the rows it runs. A row's columns become its
# test's arguments, "name=...", "how=..." and so on, so that no column is
# ever empty (CMake drops an empty argument).
#
# Included by tests/CMakeLists.txt, it defines e2e_cases(PLATFORM VAR),
# the list of the rows PLATFORM runs, and e2e_columns_NAME, each row's
# arguments. Run as a script (cmake -DE2E_PLATFORM=P -DE2E_OUT=FILE -P
# table.cmake), it writes P's rows to FILE as e2e_case_file does, for a
# check outside the build (debian/check_binary).
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()
set(e2e_dir ${CMAKE_CURRENT_LIST_DIR})
set(e2e_platforms linux linux-static memcheck windows-x64 windows-x86 dos dosbox-x freedos)
set(e2e_columns name how at status before after args output)
string(ASCII 31 e2e_semicolon)

# skips.txt: platforms | hows, the hows a platform cannot have.
file(STRINGS ${e2e_dir}/skips.txt skip_rows REGEX "^[a-z]")
foreach(row IN LISTS skip_rows)
    string(REPLACE "|" ";" fields "${row}")
    list(LENGTH fields count)
    if(NOT count EQUAL 2)
        message(FATAL_ERROR "tests/e2e/skips.txt: the line ${row} has ${count} columns, not 2")
    endif()
    list(GET fields 0 platforms)
    list(GET fields 1 hows)
    separate_arguments(platforms UNIX_COMMAND "${platforms}")
    separate_arguments(hows UNIX_COMMAND "${hows}")
    foreach(platform IN LISTS platforms)
        if(NOT platform IN_LIST e2e_platforms)
            message(FATAL_ERROR "tests/e2e/skips.txt names the platform ${platform}, which no runner has")
        endif()
        list(APPEND e2e_cannot_${platform} ${hows})
    endforeach()
endforeach()

# The tokens texts.txt holds, and those the runners put in themselves.
file(STRINGS ${e2e_dir}/texts.txt text_rows REGEX "^@")
set(known_tokens @FILE@ @NOW@ @NEXT@ @VERSION@)
foreach(row IN LISTS text_rows)
    string(REGEX MATCH "^@[A-Z_0-9]+@" token "${row}")
    list(APPEND known_tokens ${token})
endforeach()

# cases.txt: each row's eight columns, trimmed, as NAME=VALUE arguments.
file(STRINGS ${e2e_dir}/cases.txt e2e_rows REGEX "^[a-z]")
set(e2e_names "")
foreach(row IN LISTS e2e_rows)
    string(REGEX MATCH "^[a-z0-9_]+" name "${row}")
    # A ";" inside a column is the table's own separator of arguments,
    # which stands in a byte of its own while the row is split.
    string(REPLACE ";" "${e2e_semicolon}" row "${row}")
    string(REPLACE "|" ";" fields "${row}")
    list(LENGTH fields count)
    if(NOT count EQUAL 8)
        message(FATAL_ERROR "tests/e2e/cases.txt: the row ${name} has ${count} columns, not 8")
    endif()
    set(arguments "")
    foreach(column IN LISTS e2e_columns)
        list(POP_FRONT fields value)
        string(STRIP "${value}" value)
        string(REPLACE "${e2e_semicolon}" ";" e2e_${column}_${name} "${value}")
        string(REPLACE "${e2e_semicolon}" "\\;" value "${value}")
        list(APPEND arguments "${column}=${value}")
    endforeach()
    string(REPLACE "${e2e_semicolon}" "," flat "${row}")
    string(REGEX MATCHALL "@[A-Z_0-9]+(\\([^)]*\\))?@" tokens "${flat}")
    foreach(token IN LISTS tokens)
        string(REGEX REPLACE "\\(.*\\)" "" token "${token}")
        if(NOT token IN_LIST known_tokens)
            message(FATAL_ERROR "tests/e2e/cases.txt: the row ${name} names ${token}, which texts.txt does not hold")
        endif()
    endforeach()
    set(e2e_columns_${name} "${arguments}")
    list(APPEND e2e_names ${name})
endforeach()

# e2e_cases(PLATFORM VAR): the names of the rows PLATFORM runs: those
# whose how skips.txt does not rule out for it, nor "pinned" when the
# row's clock is pinned (an at of HH:MM:SS).
function(e2e_cases platform var)
    set(names "")
    foreach(name IN LISTS e2e_names)
        set(how ${e2e_how_${name}})
        if(how IN_LIST e2e_cannot_${platform})
            continue()
        endif()
        if(e2e_at_${name} MATCHES "^[0-9]" AND "pinned" IN_LIST e2e_cannot_${platform})
            continue()
        endif()
        list(APPEND names ${name})
    endforeach()
    set(${var} ${names} PARENT_SCOPE)
endfunction()

# e2e_case_file(PLATFORM FILE): PLATFORM's rows, one a line, each its
# arguments as single-quoted shell words, for the checks that run many
# rows through a runner themselves (eval "set -- $line").
function(e2e_case_file platform path)
    e2e_cases(${platform} names)
    set(text "")
    foreach(name IN LISTS names)
        set(line "")
        foreach(argument IN LISTS e2e_columns_${name})
            string(REPLACE "'" "'\\''" argument "${argument}")
            string(APPEND line "'${argument}' ")
        endforeach()
        string(APPEND text "${line}\n")
    endforeach()
    file(WRITE ${path} "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    e2e_case_file(${E2E_PLATFORM} ${E2E_OUT})
    return()
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${e2e_dir}/cases.txt ${e2e_dir}/skips.txt ${e2e_dir}/surroundings.txt
    ${e2e_dir}/texts.txt)
# Every how is a surrounding of surroundings.txt, and every surrounding
# there has a row that some platform runs.
file(STRINGS ${e2e_dir}/surroundings.txt surrounding_rows REGEX "^[a-z]")
set(surroundings "")
foreach(row IN LISTS surrounding_rows)
    string(REGEX MATCH "^[a-z]+ *[|] *([a-z0-9_]+)" match "${row}")
    list(APPEND surroundings ${CMAKE_MATCH_1})
endforeach()
# e2e/surroundings-run.txt, in the build tree, counts them per platform.
list(LENGTH surroundings total)
set(hows_run "")
set(report "")
foreach(platform IN LISTS e2e_platforms)
    e2e_cases(${platform} names)
    set(platform_hows "")
    foreach(name IN LISTS names)
        list(APPEND platform_hows ${e2e_how_${name}})
    endforeach()
    list(REMOVE_DUPLICATES platform_hows)
    list(LENGTH platform_hows count)
    list(LENGTH names rows)
    string(APPEND report "${platform}: ${count} of ${total} surroundings, ${rows} rows\n")
    list(APPEND hows_run ${platform_hows})
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/e2e/surroundings-run.txt "${report}")
foreach(name IN LISTS e2e_names)
    if(NOT e2e_how_${name} IN_LIST surroundings)
        message(FATAL_ERROR "tests/e2e/cases.txt: the row ${name} has a how that tests/e2e/surroundings.txt does not list")
    endif()
endforeach()
foreach(how IN LISTS surroundings)
    if(NOT how IN_LIST hows_run)
        message(FATAL_ERROR "tests/e2e/surroundings.txt: the surrounding ${how} has no row that a platform runs")
    endif()
endforeach()

# Locates JUCE 8.0.6 and adds it to the build.
#
# By default the source tree is fetched from the Debian archive and unpacked with
# Debian's patches into a cache outside the build tree (scripts/fetch-juce.sh).
# Point QUELOR_JUCE_DIR at your own JUCE 8.0.6 tree to use that instead.
set(QUELOR_JUCE_DIR "" CACHE PATH "A JUCE 8.0.6 source tree; empty fetches it from the Debian archive")

if(NOT QUELOR_JUCE_DIR)
    execute_process(
        COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/fetch-juce.sh"
        OUTPUT_VARIABLE fetched_juce_dir
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE fetch_result)
    if(fetch_result)
        message(FATAL_ERROR "Could not fetch JUCE 8.0.6 (see the messages above); set QUELOR_JUCE_DIR to a JUCE 8.0.6 tree instead")
    endif()
    set(QUELOR_JUCE_DIR "${fetched_juce_dir}" CACHE PATH "A JUCE 8.0.6 source tree; empty fetches it from the Debian archive" FORCE)
endif()

if(NOT EXISTS "${QUELOR_JUCE_DIR}/CMakeLists.txt" OR NOT EXISTS "${QUELOR_JUCE_DIR}/modules/juce_core")
    message(FATAL_ERROR "QUELOR_JUCE_DIR='${QUELOR_JUCE_DIR}' is not a JUCE source tree")
endif()
file(STRINGS "${QUELOR_JUCE_DIR}/CMakeLists.txt" juce_project_line REGEX "^project\\(JUCE VERSION")
if(NOT juce_project_line MATCHES "VERSION 8\\.0\\.6 ")
    message(FATAL_ERROR "QUELOR needs JUCE 8.0.6, but '${QUELOR_JUCE_DIR}' declares: ${juce_project_line}")
endif()
message(STATUS "Using JUCE 8.0.6 from ${QUELOR_JUCE_DIR}")

add_subdirectory("${QUELOR_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

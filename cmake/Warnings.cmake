# One set of warnings for every first-party target: the framework's
# recommended warning flags, plus -Wshadow and -Wconversion. Targets link
# quelor_warnings; quelor_check_warnings() at the end of the configuration
# fails it if a first-party target does not.
#
# Without the framework (-DQUELOR_WITH_JUCE=OFF) the engine gets the common
# core of those flags.
option(QUELOR_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors (the test command turns this on)" OFF)

if(TARGET juce::juce_recommended_warning_flags)
    get_target_property(QUELOR_WARNING_FLAGS juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
else()
    set(QUELOR_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wsign-conversion -Wunused-parameter -Wswitch-enum)
    # As in the framework's set: GCC's maybe-uninitialized check misfires
    # inside its own AVX-512 conversion intrinsics.
    list(APPEND QUELOR_WARNING_FLAGS $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()
list(APPEND QUELOR_WARNING_FLAGS -Wshadow -Wconversion)
if(QUELOR_WARNINGS_AS_ERRORS)
    list(APPEND QUELOR_WARNING_FLAGS -Werror)
endif()

add_library(quelor_warnings INTERFACE)
target_compile_options(quelor_warnings INTERFACE ${QUELOR_WARNING_FLAGS})

# Every library and program defined under the given folders must link
# quelor_warnings.
function(quelor_check_warnings)
    set(missing "")
    foreach(folder IN LISTS ARGN)
        get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
        get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY")
                get_target_property(links ${target} LINK_LIBRARIES)
                if(NOT "quelor_warnings" IN_LIST links)
                    list(APPEND missing ${target})
                endif()
            endif()
        endforeach()
        foreach(subfolder IN LISTS subfolders)
            quelor_check_warnings ("${subfolder}")
        endforeach()
    endforeach()
    if(missing)
        message(FATAL_ERROR "These targets do not link quelor_warnings: ${missing}")
    endif()
endfunction()

# One static library holding the framework's module code, compiled once and
# linked by every test, benchmark and tool. The plug-in itself compiles its own
# copy, because the plug-in client needs the plug-in's settings baked in.
add_library(quelor_juce STATIC)
target_link_libraries(quelor_juce
    PRIVATE
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(quelor_juce
    PUBLIC
        JUCE_PLUGINHOST_VST3=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_STANDALONE_APPLICATION=0
        JUCE_MODAL_LOOPS_PERMITTED=1)
set_target_properties(quelor_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Debian's JUCE carries no FLAC sources: its FLAC format compiles against the
# system's libFLAC headers and needs the library at link time.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLAC REQUIRED IMPORTED_TARGET flac)
target_link_libraries(quelor_juce PUBLIC PkgConfig::FLAC)
# Its reader shifts negative samples left, which C++17 leaves undefined (C++20
# defines it as the multiplication every compiler does): keep the sanitizer
# from stopping there, and only there.
if(QUELOR_SANITIZE MATCHES "undefined")
    set_source_files_properties("${QUELOR_JUCE_DIR}/modules/juce_audio_formats/juce_audio_formats.cpp"
        PROPERTIES COMPILE_OPTIONS -fno-sanitize=shift-base)
endif()

# The module targets are interface libraries whose sources would be compiled
# again by every consumer; hand consumers only their headers and definitions.
target_include_directories(quelor_juce INTERFACE $<TARGET_PROPERTY:quelor_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(quelor_juce INTERFACE $<TARGET_PROPERTY:quelor_juce,COMPILE_DEFINITIONS>)

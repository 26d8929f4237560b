# The plug-in. juce_add_plugin makes "Swingloom" a static library holding JUCE's modules and all
# our code; the VST3 bundle, the tests and the benchmarks link it, so nothing compiles twice.
juce_add_plugin(Swingloom
    PRODUCT_NAME "Swingloom"
    VERSION 1.1.0
    COMPANY_NAME "Swingloom"
    PLUGIN_MANUFACTURER_CODE Swlm
    PLUGIN_CODE Swgl
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources(Swingloom PRIVATE ${SWINGLOOM_SOURCES})
swingloom_precompile_headers(Swingloom)
target_include_directories(Swingloom PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/src")

target_compile_definitions(Swingloom
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        # The tests host the built bundle through the same compiled modules, and pump the
        # message loop while they wait for asynchronous work.
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1)

target_link_libraries(Swingloom
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_data_structures
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags)

if(SWINGLOOM_SYSTEM_CODECS)
    target_link_libraries(Swingloom PUBLIC PkgConfig::SWINGLOOM_CODECS)
endif()

# The help button opens the user guide that ships in the bundle's Resources folder, unless the build
# names a web address instead.
set(SWINGLOOM_HELP_WEB_ADDRESS "" CACHE STRING "A web address for the editor's help button to open instead of the user guide in the bundle")
set_source_files_properties(src/editor/panel/UserGuide.cpp PROPERTIES
    COMPILE_DEFINITIONS "SWINGLOOM_HELP_WEB_ADDRESS=\"${SWINGLOOM_HELP_WEB_ADDRESS}\"")

# The user guide is the README's "Using it", written as HTML with its pictures into the bundle's
# Resources folder after every link of the bundle; a changed README or picture relinks it.
file(GLOB SWINGLOOM_GUIDE_PICTURES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/docs/*.png")
set_property(TARGET Swingloom_VST3 APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/README.md"
    "${CMAKE_CURRENT_SOURCE_DIR}/cmake/WriteUserGuide.cmake"
    ${SWINGLOOM_GUIDE_PICTURES})
add_custom_command(TARGET Swingloom_VST3 POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
            "-DREADME=${CMAKE_CURRENT_SOURCE_DIR}/README.md"
            "-DDOCS=${CMAKE_CURRENT_SOURCE_DIR}/docs"
            "-DOUT=$<TARGET_FILE_DIR:Swingloom_VST3>/../Resources"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/WriteUserGuide.cmake"
    COMMENT "Writing the user guide into the bundle"
    VERBATIM)

# Our code compiles with the usual warnings and none of them; JUCE's own sources keep JUCE's flags.
set_source_files_properties(${SWINGLOOM_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")

# Everything that is not the bundle itself (tests, benchmarks, tools) borrows the shared-code
# library's headers and definitions instead of linking JUCE's interface targets, which would
# compile the modules again.
function(swingloom_link_shared_code target)
    target_link_libraries(${target} PRIVATE Swingloom)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Swingloom,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Swingloom,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

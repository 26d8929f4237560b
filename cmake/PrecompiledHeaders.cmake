# Every one of our sources includes JUCE's module headers, and parsing them is most of what a
# compile costs. Each target that compiles many of our sources parses them once into a
# precompiled header instead. JUCE's own module sources configure the modules before they include
# them, so they never take it.

file(GLOB SWINGLOOM_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*/*.cpp")
set_source_files_properties(${SWINGLOOM_JUCE_MODULE_SOURCES} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# The virtual display asks JUCE for the X headers before it includes the module: the precompiled
# header, read first, would have included it without them.
set_source_files_properties(tests/ui/VirtualDisplay.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# C++ only: a JUCE checkout also compiles C sources of its own into the shared code. ccache may
# reuse a compile that read a precompiled header (see Ccache.cmake).
function(swingloom_precompile_headers target)
    set(headers
        <juce_audio_utils/juce_audio_utils.h>
        <juce_audio_processors/juce_audio_processors.h>
        <juce_audio_formats/juce_audio_formats.h>
        <juce_gui_extra/juce_gui_extra.h>
        ${ARGN})
    list(TRANSFORM headers REPLACE "^<(.+)>$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

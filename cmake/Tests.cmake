find_package(GTest REQUIRED)
include(GoogleTest)

# Drum loops rendered from General MIDI sound fonts at test time. Only the tests link fluidsynth:
# the plug-in must need nothing on the user's machine beyond what a DAW brings.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)

set(SWINGLOOM_TEST_SUPPORT
    tests/TestMain.cpp
    tests/TestFiles.cpp
    tests/AllocationCounter.cpp
    tests/host/BlockDriver.cpp
    tests/host/PluginHost.cpp
    tests/model/MidiTestFiles.cpp
    tests/ui/UiTestHarness.cpp
    tests/ui/VirtualDisplay.cpp
    tests/ui/browser/ModalOverlayFixture.cpp
)

set(SWINGLOOM_MODEL_TESTS
    tests/model/TestAudio.cpp
    tests/model/DrumLoops.cpp
    tests/model/DrumLoopsTest.cpp
    tests/model/SoundFontDrumLoops.cpp
    tests/model/SoundFontDrumLoopsTest.cpp

    tests/model/groove/GrooveNotePlacerTest.cpp
    tests/model/groove/PendingNoteOffsTest.cpp
    tests/model/groove/TimingDivisionTest.cpp
    tests/model/groove/GroupedBlockTest.cpp
    tests/model/groove/GrooveTemplateTest.cpp
    tests/model/groove/GrooveModulationTest.cpp
    tests/model/groove/SubdivisionPositionsTest.cpp
    tests/model/groove/GrooveTemplateManagerTest.cpp
    tests/model/groove/GrooveTemplateManagerConcurrencyTest.cpp

    tests/model/editing/BlockManagerTest.cpp
    tests/model/editing/GrooveCommandTest.cpp
    tests/model/editing/LiveGrooveEditorTest.cpp
    tests/model/editing/UndoHistoryTest.cpp
    tests/model/editing/GroupedBlockEditingTest.cpp
    tests/model/editing/GroupedBlockUndoTest.cpp
    tests/model/editing/LiveGrooveEditorConcurrencyTest.cpp

    tests/model/library/FactoryGrooveResourcesTest.cpp
    tests/model/library/GrooveFileTest.cpp
    tests/model/library/GrooveFileCacheTest.cpp
    tests/model/library/NumberReaderTest.cpp
    tests/model/library/PresetManagerTest.cpp
    tests/model/library/TemplateLibraryTest.cpp
    tests/model/library/FactoryPresetInstallerTest.cpp
    tests/model/library/MidiFileImportTest.cpp

    tests/model/conversion/TransientDetectorTest.cpp
    tests/model/conversion/AudioGrooveExtractorTest.cpp
    tests/model/conversion/GuardedAudioFileStreamTest.cpp
    tests/model/conversion/MidiGrooveRendererTest.cpp
    tests/model/conversion/MidiGrooveExtractorTest.cpp
)

set(SWINGLOOM_PATTERNS_TESTS
    tests/patterns/PatternTestSupport.cpp
    tests/patterns/PatternCatalogueTest.cpp
    tests/patterns/VelocityPatternsTest.cpp
    tests/patterns/CorePatternsTest.cpp
    tests/patterns/FillPatternsTest.cpp
    tests/patterns/WorldDrumPatternsTest.cpp
    tests/patterns/HatPatternsTest.cpp
    tests/patterns/RegionalWorldRhythmsTest.cpp
)

set(SWINGLOOM_PLUGIN_TESTS
    tests/plugin/StateTestSupport.cpp
    tests/plugin/StateChunkTest.cpp
    tests/plugin/PluginStateTest.cpp
    tests/plugin/VelocityPatternApplierTest.cpp
    tests/plugin/PluginStateConcurrencyTest.cpp
    tests/plugin/GrooveFacadeTest.cpp
    tests/plugin/ExternalMidiCopyTest.cpp
    tests/plugin/PulseWeaverAudioProcessorTest.cpp
    tests/plugin/AudioThreadAllocationTest.cpp
    tests/plugin/GrooveEnvelopeTest.cpp
    tests/plugin/GrooveBlenderTest.cpp
    tests/plugin/MidiExportFileTest.cpp
    tests/plugin/GrooveCombinerTest.cpp
    tests/plugin/UserGrooveSaverTest.cpp
    tests/plugin/ProcessorGrooveFilesTest.cpp
    tests/plugin/QuietConsoleTest.cpp
)

# The editor in the rooms of src/editor: the window, the main panel and the step grid.
# EditorTestSupport opens the window for any room's tests; DroppedFilePlayback drops a file on it
# and plays what it loads.
set(SWINGLOOM_EDITOR_TESTS
    tests/editor/EditorTestSupport.cpp
    tests/editor/DroppedFilePlayback.cpp

    tests/editor/window/PulseWeaverEditorTest.cpp
    tests/editor/window/EmbeddedEditorKeysTest.cpp

    tests/editor/panel/KnobModulationTest.cpp
    tests/editor/panel/BrowserTriggerComboBoxTest.cpp
    tests/editor/panel/GrooveUIConstructionTest.cpp
    tests/editor/panel/GrooveUISyncTest.cpp
    tests/editor/panel/GrooveUIPaintingTest.cpp
    tests/editor/panel/GrooveUITooltipTest.cpp
    tests/editor/panel/GrooveUIConcurrencyTest.cpp
    tests/editor/panel/GrooveUISelectorListTest.cpp
    # The main panel's actions: selectors and browser, combine, save, clear, patterns, humanising, imports.
    tests/editor/panel/GrooveHumaniserTest.cpp
    tests/editor/panel/GrooveSaveFlowTest.cpp
    tests/editor/panel/GrooveFileImporterTest.cpp
    tests/editor/panel/SwungAudioImportTest.cpp
    tests/editor/panel/MidiLoopImportTest.cpp
    tests/editor/panel/DrumLoopImportTest.cpp
    tests/editor/panel/SelectorActionsTest.cpp
    tests/editor/panel/GrooveBChoiceTest.cpp
    tests/editor/panel/GrooveUIActionsTest.cpp
    tests/editor/panel/UserGuideTest.cpp

    tests/editor/stepgrid/StepEditorFixture.cpp
    tests/editor/stepgrid/StepGridGeometryTest.cpp
    tests/editor/stepgrid/RulerPlayheadTest.cpp
    tests/editor/stepgrid/TimingDivisionChoicesTest.cpp
    tests/editor/stepgrid/GrooveEditorGestureTest.cpp
    tests/editor/stepgrid/GrooveEditorUndoTest.cpp
    tests/editor/stepgrid/StepContextMenuTest.cpp
    tests/editor/stepgrid/TimingParadigmSelectorTest.cpp
    tests/editor/stepgrid/GrooveEditorDisplayTest.cpp
    tests/editor/stepgrid/GrooveEditorPaintingTest.cpp
)

# A musician's scenarios in the open window, each leaving a screenshot in test-output/
set(SWINGLOOM_ACCEPTANCE_TESTS
    tests/acceptance/UserScenarioTest.cpp
    tests/acceptance/EditingScenarioTest.cpp
    tests/acceptance/LibraryScenarioTest.cpp
    tests/acceptance/BrowsingScenarioTest.cpp
)

set(SWINGLOOM_UI_TESTS
    # Look, controls and dropping and dragging files
    tests/ui/UiTestHarnessTest.cpp
    tests/ui/look/ColorSchemeAndFontsTest.cpp
    tests/ui/look/SharedLookAndFeelTest.cpp
    tests/ui/look/NumberTextTest.cpp
    tests/ui/look/StaticLayerCacheTest.cpp
    tests/ui/look/ShapeLayerCacheTest.cpp
    tests/ui/controls/ParameterKnobTest.cpp
    tests/ui/controls/ActiveStepsSliderTest.cpp
    tests/ui/controls/DragTooltipComponentTest.cpp
    tests/ui/blocks/GroupedBlockMicrotimingPanelTest.cpp
    tests/ui/blocks/GroupedBlockControlPanelTest.cpp
    tests/ui/exchange/FileDropZoneTest.cpp
    tests/ui/exchange/ExportTempFileTest.cpp
    tests/ui/exchange/DragButtonTest.cpp
)

set(SWINGLOOM_TOOLS_TESTS
    tests/tools/FactoryGrooveGeneratorTest.cpp
)

set(SWINGLOOM_HOST_TESTS
    tests/host/PluginHostTest.cpp
    tests/host/GroovePlaybackHostTest.cpp
    tests/host/StateRoundTripTest.cpp
    tests/host/EditorHostTest.cpp
    tests/host/UserGuideBundleTest.cpp
)

# Preset browser and save dialog
set(SWINGLOOM_BROWSER_TESTS
    tests/ui/browser/TemplatePresetProviderTest.cpp
    tests/ui/browser/VelocityPatternProviderTest.cpp
    tests/ui/browser/CombinationMethodProviderTest.cpp
    tests/ui/browser/PresetBrowserOverlayTest.cpp
    tests/ui/browser/SaveGrooveDialogTest.cpp
)

set(SWINGLOOM_ALL_TESTS
    ${SWINGLOOM_MODEL_TESTS}
    ${SWINGLOOM_PATTERNS_TESTS}
    ${SWINGLOOM_PLUGIN_TESTS}
    ${SWINGLOOM_EDITOR_TESTS}
    ${SWINGLOOM_ACCEPTANCE_TESTS}
    ${SWINGLOOM_UI_TESTS}
    ${SWINGLOOM_TOOLS_TESTS}
    ${SWINGLOOM_BROWSER_TESTS}
)

# The suites that set threads against each other (named "...Concurrency"), and what they share
# with the rest. The ThreadSanitizer tree builds only these: they are all it runs.
set(SWINGLOOM_CONCURRENCY_TESTS
    tests/model/groove/GrooveTemplateManagerConcurrencyTest.cpp
    tests/model/editing/BlockManagerTest.cpp
    tests/model/editing/LiveGrooveEditorConcurrencyTest.cpp
    tests/model/library/FactoryPresetInstallerTest.cpp
    tests/model/library/TemplateLibraryTest.cpp
    tests/model/conversion/MidiGrooveRendererTest.cpp
    tests/patterns/PatternTestSupport.cpp
    tests/plugin/StateTestSupport.cpp
    tests/plugin/PluginStateConcurrencyTest.cpp
    tests/plugin/PulseWeaverAudioProcessorTest.cpp
    tests/editor/EditorTestSupport.cpp
    tests/editor/panel/GrooveUIConcurrencyTest.cpp
)

# A new concurrency suite in a file missing from that list would never run under ThreadSanitizer.
foreach(testSource IN LISTS SWINGLOOM_ALL_TESTS)
    file(STRINGS "${testSource}" concurrencySuites REGEX "^TEST(_F|_P)? *\\( *[A-Za-z]+Concurrency *,")
    if(concurrencySuites AND NOT testSource IN_LIST SWINGLOOM_CONCURRENCY_TESTS)
        message(FATAL_ERROR "${testSource} holds a concurrency suite: list it in SWINGLOOM_CONCURRENCY_TESTS")
    endif()
endforeach()

if(SWINGLOOM_CONCURRENCY_TESTS_ONLY)
    add_executable(swingloom_tests ${SWINGLOOM_TEST_SUPPORT} ${SWINGLOOM_CONCURRENCY_TESTS})
else()
    add_executable(swingloom_tests ${SWINGLOOM_TEST_SUPPORT} ${SWINGLOOM_ALL_TESTS})
endif()

target_include_directories(swingloom_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
swingloom_link_shared_code(swingloom_tests)
target_link_libraries(swingloom_tests PRIVATE GTest::gtest GTest::gmock PkgConfig::FLUIDSYNTH)
swingloom_precompile_headers(swingloom_tests <gtest/gtest.h> <gmock/gmock.h>)

# JUCE opens the X libraries at run time and closes them as it shuts down, before LeakSanitizer
# looks at exit: what they still hold from their own globals (Xlib's locale and input-method
# caches) would then count as leaked from no known library, beyond any suppression's reach. Linked
# into the sanitized test executable they stay loaded until the end, where LeakSanitizer sees
# their globals still holding it.
if(SWINGLOOM_SANITIZER MATCHES "address")
    target_link_libraries(swingloom_tests PRIVATE
        -Wl,--no-as-needed X11 Xext Xcursor Xinerama Xrender Xrandr -Wl,--as-needed)
endif()

# The host tests load the bundle the build has just made, as a DAW would. A tree without them (the
# sanitizer tree of scripts/tsan.sh) builds no bundle at all.
if(SWINGLOOM_BUILD_HOST_TESTS)
    target_sources(swingloom_tests PRIVATE ${SWINGLOOM_HOST_TESTS})
    add_dependencies(swingloom_tests Swingloom_VST3)
    target_compile_definitions(swingloom_tests PRIVATE
        SWINGLOOM_VST3_BUNDLE="$<TARGET_FILE_DIR:Swingloom_VST3>/../..")
else()
    target_compile_definitions(swingloom_tests PRIVATE SWINGLOOM_VST3_BUNDLE="")
endif()

# A real DAW plays the built bundle: headless Ardour 7 (scripts/setup-test-tools.sh installs it)
# in front of its own synth, at two block sizes. It says "DAW FAILURE" when Ardour itself could not
# run, "SWINGLOOM PLAYED WRONG" when the notes or the audio are wrong.
if(SWINGLOOM_BUILD_HOST_TESTS)
    add_test(NAME ArdourPlaysTheBundle
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-temp-home.sh"
                "${CMAKE_CURRENT_SOURCE_DIR}/tests/daw/run-playback.sh"
                "$<TARGET_FILE_DIR:Swingloom_VST3>/../.." 256 1024)
    set_tests_properties(ArdourPlaysTheBundle PROPERTIES TIMEOUT 600 LABELS daw RESOURCE_LOCK ardour)

    # The same groove with a swing in Swingloom's state, saved in the session file and handed to
    # the plug-in when Ardour opens the session again: every second sixteenth comes a quarter step
    # times the swing late, in the MIDI and in the synth's audio.
    add_test(NAME ArdourPlaysASwungStateFromTheSessionFile
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-temp-home.sh"
                "${CMAKE_CURRENT_SOURCE_DIR}/tests/daw/run-playback.sh"
                "$<TARGET_FILE_DIR:Swingloom_VST3>/../.." 1024@0.3)
    set_tests_properties(ArdourPlaysASwungStateFromTheSessionFile PROPERTIES TIMEOUT 600 LABELS daw RESOURCE_LOCK ardour)

    # At a swing of 0.8 the late sixteenth's note (90 % of a step) would still hold note 36 when the
    # next step's note 36 begins: it must end there, or its note-off ends the new note and the synth
    # plays every even sixteenth cut short.
    add_test(NAME ArdourPlaysAStrongSwingWithoutCuttingTheNextNote
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-temp-home.sh"
                "${CMAKE_CURRENT_SOURCE_DIR}/tests/daw/run-playback.sh"
                "$<TARGET_FILE_DIR:Swingloom_VST3>/../.." 1024@0.8)
    set_tests_properties(ArdourPlaysAStrongSwingWithoutCuttingTheNextNote PROPERTIES TIMEOUT 600 LABELS daw RESOURCE_LOCK ardour)

    # Swingloom's window in Ardour's own interface, worked with real X input under a window manager:
    # a lasso and G, Ctrl+Z and Ctrl+Shift+Z reach the plug-in after a click in its window, also when
    # Ardour's window takes the keyboard during the click; without a click Ardour keeps them. It says
    # "SWINGLOOM MISSED A KEY" when a key did not reach the plug-in.
    add_test(NAME ArdourWindowKeysReachTheGrid
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-temp-home.sh"
                "${CMAKE_CURRENT_SOURCE_DIR}/tests/daw/run-window-keys.sh"
                "$<TARGET_FILE_DIR:Swingloom_VST3>/../..")
    set_tests_properties(ArdourWindowKeysReachTheGrid PROPERTIES TIMEOUT 300 LABELS daw RESOURCE_LOCK ardour)
endif()

# The generator's tests compare its output, run in-process and as the built tool, with the
# committed files.
target_link_libraries(swingloom_tests PRIVATE SwingloomFactoryGrooveRecipes)
add_dependencies(swingloom_tests swingloom_factory_grooves)
target_compile_definitions(swingloom_tests PRIVATE
    SWINGLOOM_FACTORY_GROOVE_DIR="${SWINGLOOM_FACTORY_GROOVE_DIR}"
    SWINGLOOM_FACTORY_GROOVE_TOOL="$<TARGET_FILE:swingloom_factory_grooves>")

# Every test process gets a fresh HOME of its own, so nothing ever reaches the user's real
# application-data folder and tests cannot see each other's preset folders.
set_target_properties(swingloom_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-temp-home.sh")

# The slowest test takes seconds even under the sanitizers on two cores: one still running after
# five minutes hangs, and fails with its name rather than stalling the whole run.
gtest_discover_tests(swingloom_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)


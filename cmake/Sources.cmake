# Our own sources, one list per layer. Every target that needs them links the plug-in's
# shared-code library, which compiles them (and JUCE) once.

set(SWINGLOOM_MODEL_SOURCES
    src/model/GrooveNotePlacer.cpp
    src/model/TimingDivision.cpp
    src/model/BlockManager.cpp
    src/model/GroupedBlock.cpp
    src/model/SubdivisionPositions.cpp
    src/model/GrooveTemplate.cpp
    src/model/GrooveTemplateManager.cpp
    src/model/TransientDetector.cpp
    src/model/AudioGrooveExtractor.cpp
    src/model/BoundedXml.cpp
    src/model/GrooveFile.cpp
    src/model/PresetManager.cpp
    src/model/TemplateLibrary.cpp
    src/model/MidiGrooveRenderer.cpp
    src/model/MidiGrooveExtractor.cpp
    src/model/MidiFileImport.cpp
    src/model/GrooveCommand.cpp
    src/model/StepChangeCommand.cpp
    src/model/MultiStepChangeCommand.cpp
    src/model/InfectifyCommand.cpp
    src/model/LiveGrooveEditor.cpp
    src/model/FactoryPresetInstaller.cpp
)

set(SWINGLOOM_PATTERNS_SOURCES
    src/patterns/VelocityPatterns.cpp
    src/patterns/CorePatterns.cpp
    src/patterns/WorldDrumPatterns.cpp
    src/patterns/FillPatterns.cpp
    src/patterns/HatPatterns.cpp
    src/patterns/RegionalWorldRhythms.cpp
)

set(SWINGLOOM_PLUGIN_SOURCES
    src/plugin/HostTransport.cpp
    src/plugin/DeviceMidiOutputPort.cpp
    src/plugin/ExternalMidiCopy.cpp
    src/plugin/PulseWeaverAudioProcessor.cpp
    src/plugin/GrooveEnvelope.cpp
    src/plugin/GrooveBlender.cpp
    src/plugin/MidiExportFile.cpp
    src/plugin/GrooveCombiner.cpp
    src/plugin/UserGrooveSaver.cpp
    src/plugin/StateChunk.cpp
    src/plugin/PluginState.cpp
    src/plugin/VelocityPatternApplier.cpp
    src/plugin/TemplateLoader.cpp
)

set(SWINGLOOM_UI_SOURCES
)

set(SWINGLOOM_EDITOR_SOURCES
)

set(SWINGLOOM_SOURCES
    ${SWINGLOOM_MODEL_SOURCES}
    ${SWINGLOOM_PATTERNS_SOURCES}
    ${SWINGLOOM_PLUGIN_SOURCES}
    ${SWINGLOOM_UI_SOURCES}
    ${SWINGLOOM_EDITOR_SOURCES}
)

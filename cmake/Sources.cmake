# Our own sources, one list per layer. Every target that needs them links the plug-in's
# shared-code library, which compiles them (and JUCE) once.

set(SWINGLOOM_MODEL_SOURCES
    src/model/groove/GrooveNotePlacer.cpp
    src/model/groove/PendingNoteOffs.cpp
    src/model/groove/TimingDivision.cpp
    src/model/groove/GroupedBlock.cpp
    src/model/groove/SubdivisionPositions.cpp
    src/model/groove/GrooveTemplate.cpp
    src/model/groove/GrooveTemplateManager.cpp

    src/model/editing/BlockManager.cpp
    src/model/editing/GrooveCommand.cpp
    src/model/editing/StepChangeCommand.cpp
    src/model/editing/MultiStepChangeCommand.cpp
    src/model/editing/InfectifyCommand.cpp
    src/model/editing/GrooveChangeCommand.cpp
    src/model/editing/GrooveReplacementCommand.cpp
    src/model/editing/GroupedBlockEditor.cpp
    src/model/editing/LiveGrooveEditor.cpp

    src/model/library/BoundedXml.cpp
    src/model/library/NumberReader.cpp
    src/model/library/GrooveFile.cpp
    src/model/library/GrooveFileCache.cpp
    src/model/library/PresetManager.cpp
    src/model/library/TemplateLibrary.cpp
    src/model/library/FactoryPresetInstaller.cpp
    src/model/library/MidiFileImport.cpp

    src/model/conversion/OnsetStrength.cpp
    src/model/conversion/TransientDetector.cpp
    src/model/conversion/AudioGrooveExtractor.cpp
    src/model/conversion/GuardedAudioFileStream.cpp
    src/model/conversion/MidiGrooveRenderer.cpp
    src/model/conversion/MidiGrooveExtractor.cpp
    src/model/conversion/LoopStepPlacement.cpp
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
    src/plugin/PluginEditorFactory.cpp
)

set(SWINGLOOM_UI_SOURCES
    src/ui/look/Fonts.cpp
    src/ui/look/StaticLayerCache.cpp
    src/ui/look/ShapeLayerCache.cpp
    src/ui/look/GrooveCustomLookAndFeel.cpp
    src/ui/look/ComboBoxPopupStyler.cpp
    src/ui/look/NumberText.cpp

    src/ui/controls/ParameterKnob.cpp
    src/ui/controls/ActiveStepsSlider.cpp
    src/ui/controls/StepCountBadge.cpp
    src/ui/controls/DragTooltipComponent.cpp

    src/ui/blocks/GroupedBlockControlPanel.cpp
    src/ui/blocks/GroupedBlockMicrotimingPanel.cpp

    src/ui/browser/PresetBrowserDataProvider.cpp
    src/ui/browser/TemplatePresetProvider.cpp
    src/ui/browser/VelocityPatternProvider.cpp
    src/ui/browser/CombinationMethodProvider.cpp
    src/ui/browser/ParentTeardownWatcher.cpp
    src/ui/browser/ModalOverlay.cpp
    src/ui/browser/PresetBrowserOverlay.cpp
    src/ui/browser/SaveGrooveDialog.cpp

    src/ui/exchange/SystemFileOpenDialog.cpp
    src/ui/exchange/FileDropZone.cpp
    src/ui/exchange/ExportTempFile.cpp
    src/ui/exchange/PendingFileDeletions.cpp
    src/ui/exchange/SystemExternalFileDrag.cpp
    src/ui/exchange/DragButton.cpp
)

set(SWINGLOOM_EDITOR_SOURCES
    # The plug-in window
    src/editor/window/PulseWeaverEditor.cpp
    src/editor/window/ClickFocusKeeper.cpp

    # The main panel and its actions
    src/editor/panel/BlockMessageDisplay.cpp
    src/editor/panel/BrowserTriggerComboBox.cpp
    src/editor/panel/KnobModulation.cpp
    src/editor/panel/GrooveUI.cpp
    src/editor/panel/MicrotimingPanelWiring.cpp
    src/editor/panel/MidiOutputControls.cpp
    src/editor/panel/PanelArtwork.cpp
    src/editor/panel/PanelControlFactory.cpp
    src/editor/panel/PanelLayout.cpp
    src/editor/panel/PanelSync.cpp
    src/editor/panel/SelectorRow.cpp
    src/editor/panel/SelectorActions.cpp
    src/editor/panel/GrooveSelectorLists.cpp
    src/editor/panel/MainPanelActions.cpp
    src/editor/panel/UserGuide.cpp
    src/editor/panel/UndoKeys.cpp
    src/editor/panel/GrooveHumaniser.cpp
    src/editor/panel/GrooveSaveFlow.cpp
    src/editor/panel/GrooveFileImporter.cpp

    # The step grid
    src/editor/stepgrid/StepGridGeometry.cpp
    src/editor/stepgrid/RulerPlayhead.cpp
    src/editor/stepgrid/TimingDivisionChoices.cpp
    src/editor/stepgrid/PublishedGroove.cpp
    src/editor/stepgrid/StepDisplayCache.cpp
    src/editor/stepgrid/StepGridPainter.cpp
    src/editor/stepgrid/StepGridContextMenu.cpp
    src/editor/stepgrid/TimingDivisionSelector.cpp
    src/editor/stepgrid/StepGridGestures.cpp
    src/editor/stepgrid/GrooveEditor.cpp
)

set(SWINGLOOM_SOURCES
    ${SWINGLOOM_MODEL_SOURCES}
    ${SWINGLOOM_PATTERNS_SOURCES}
    ${SWINGLOOM_PLUGIN_SOURCES}
    ${SWINGLOOM_UI_SOURCES}
    ${SWINGLOOM_EDITOR_SOURCES}
)

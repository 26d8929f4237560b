// The one place where the plug-in layer meets the editor: no other file of src/plugin includes
// anything from src/editor.

#include "plugin/PulseWeaverAudioProcessor.h"

#include "editor/window/PulseWeaverEditor.h"
#include "model/groove/DiagnosticLine.h"


bool PulseWeaverAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* PulseWeaverAudioProcessor::createEditor()
{
    // An exception must not cross into the host: it would take the whole session down. The host
    // gets no editor instead.
    try
    {
        return new PulseWeaverEditor (*this);
    }
    catch (const std::exception& e)
    {
        writeDiagnosticLine ("ERROR: PulseWeaverAudioProcessor::createEditor: no editor: " + juce::String (e.what()));
    }
    catch (...)
    {
        // Drops the editor for any other failure; the host must not see it.
        writeDiagnosticLine ("ERROR: PulseWeaverAudioProcessor::createEditor: no editor: unknown failure");
    }

    return nullptr;
}

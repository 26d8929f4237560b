// The one place where the plug-in layer meets the editor: no other file of src/plugin includes
// anything from src/editor.

#include "plugin/PulseWeaverAudioProcessor.h"

#include "editor/PulseWeaverEditor.h"

#include <iostream>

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
        std::cerr << "ERROR: PulseWeaverAudioProcessor::createEditor: " << e.what() << std::endl;
    }
    catch (...)
    {
        std::cerr << "ERROR: PulseWeaverAudioProcessor::createEditor: unknown failure" << std::endl;
    }

    return nullptr;
}

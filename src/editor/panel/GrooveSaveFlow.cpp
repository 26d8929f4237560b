#include "editor/panel/GrooveSaveFlow.h"

#include "plugin/PulseWeaverAudioProcessor.h"
#include "plugin/UserGrooveSaver.h"

juce::StringArray GrooveSaveFlow::getCategories()
{
    return { "User Creations", "Imported" };
}

juce::String GrooveSaveFlow::makeDefaultName (juce::Time now)
{
    return "My_Groove_" + now.formatted ("%Y%m%d_%H%M%S");
}

juce::String GrooveSaveFlow::getDescription()
{
    return "User-created groove saved from Swingloom";
}

GrooveSaveFlow::Outcome GrooveSaveFlow::save (PulseWeaverAudioProcessor& processor, const juce::String& name,
                                              const juce::String& category, juce::Time now)
{
    const auto failure = [] (const juce::String& error) { return Outcome { Outcome::Status::failed, {}, error }; };

    auto trimmed = name.trim();

    if (trimmed.isEmpty())
        trimmed = makeDefaultName (now);

    // The record itself turns an empty category into this one; the key must say the same.
    const auto savedCategory = category.isNotEmpty() ? category : juce::String ("User Creations");

    try
    {
        auto* engine = processor.getLiveGrooveEditor();

        if (engine == nullptr)
            return {};

        GrooveTemplate copy;
        {
            const GrooveTemplateManager::ScopedReader reader (engine->getTemplateManager());

            if (reader.get() == nullptr)
                return {};

            copy = *reader.get();
        }

        auto& library = processor.getTemplateLibrary();
        const auto key = UserGrooveSaver::chooseLibraryName (library, trimmed, savedCategory);
        copy.setName (key);
        copy.setCategoryName (savedCategory);
        copy.setDescription (getDescription());

        auto written = juce::Result::ok();

        try
        {
            library.saveTemplate (key, copy);
            written = PulseWeaverAudioProcessor::saveGrooveToPersistentStorage (key, savedCategory, copy);
        }
        catch (const std::exception& e)
        {
            return failure (e.what());
        }
        catch (...)
        {
            // Shown to the user in the save alert; the groove is not saved.
            return failure ("Unknown error saving custom groove");
        }

        // A file that could not be written is a failed save, whatever the library holds now.
        if (written.failed())
            return failure (written.getErrorMessage());

        processor.signalChange (GrooveChangeMessage::LibraryChanged);
        return { Outcome::Status::saved, key, {} };
    }
    catch (const std::exception& e)
    {
        return failure (e.what());
    }
    catch (...)
    {
        // Shown to the user in the save alert; the groove is not saved.
        return failure ("Unknown error occurred");
    }
}

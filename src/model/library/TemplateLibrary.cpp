/*
 * Keeps grooves in a map from name to owned record. The constructor fills it by having a
 * short-lived PresetManager prepare and scan the folders, then reading the listed files through
 * the shared cache. After that, lookups go through the map under the lock, and saving or adding
 * replaces whole records instead of editing them. Callbacks fire with the lock still held, once
 * the map or the target is up to date. The two extraction functions only forward and touch no
 * library state.
 */
#include "model/library/TemplateLibrary.h"

#include "model/conversion/AudioGrooveExtractor.h"
#include "model/conversion/MidiGrooveExtractor.h"
#include "model/library/PresetManager.h"
#include "model/groove/DiagnosticLine.h"

#include <stdexcept>

TemplateLibrary::TemplateLibrary()
    : TemplateLibrary (PresetManager::getDefaultPresetsRootDirectory())
{
}

TemplateLibrary::TemplateLibrary (const juce::File& presetsRoot)
{
    writeDiagnosticLine ("=== TemplateLibrary: Initialized (v3 - MIDI-based presets only) ===");

    // Nothing else can reach the library yet, so the map is filled without the lock and without
    // callbacks.
    PresetManager presetManager (presetsRoot);
    // The order matters: the folders come first, then the factory grooves, and the scan last so
    // that it sees what was just installed.
    presetManager.createPresetFolders();
    presetManager.installFactoryPresetsIfNeeded();
    presetManager.clearPresets();
    // The scan's key becomes the map key but is only a fallback for the groove's own name. A
    // second "Swing" can thus be stored under "Swing (Jazz)" while its record still says "Swing".
    presetManager.scanPresetFolders();

    // The map is already in key order, which is the order the grooves are read in.
    for (const auto& [key, info] : presetManager.getPresets())
        if (auto groove = grooveFiles->read (info.file, key, info.category))
            templates[key] = std::move (groove);
}

bool TemplateLibrary::loadTemplate (const juce::String& name, GrooveTemplate& target, double)
{
    const juce::ScopedLock sl (lock);
    const auto found = templates.find (name);

    if (found == templates.end() || found->second == nullptr)
        return false;

    // Copying under the lock keeps another thread from replacing the record halfway through.
    target = *found->second;

    if (onTemplateLoaded)
        onTemplateLoaded (name);

    return true;
}

void TemplateLibrary::saveTemplate (const juce::String& name, const GrooveTemplate& groove)
{
    if (name.isEmpty())
        return;

    try
    {
        const juce::ScopedLock sl (lock);

        // Copy first and replace afterwards: a failed copy leaves the stored groove as it was, and
        // the groove may be the very record about to be replaced.
        auto copy = std::make_unique<GrooveTemplate>();
        *copy = groove;
        copy->setName (name);
        // This destroys the record held under the name before, and with it the target of pointers
        // getTemplate lent out for that name.
        templates.insert_or_assign (name, std::move (copy));

        if (onLibraryChanged)
            onLibraryChanged();
    }
    catch (const std::exception&)
    {
    }
}

void TemplateLibrary::addTemplate (const juce::String& name, std::unique_ptr<GrooveTemplate> groove)
{
    const juce::ScopedLock sl (lock);
    // Unlike saveTemplate, this does not rename the groove, so key and record name may differ. A
    // null groove would take the key too, but lookups and listings then treat the name as unknown.
    templates.insert_or_assign (name, std::move (groove));

    if (onTemplateAdded)
        onTemplateAdded (name);

    if (onLibraryChanged)
        onLibraryChanged();
}

juce::StringArray TemplateLibrary::getTemplateNames() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray names;

    for (const auto& [name, groove] : templates)
        if (groove != nullptr)
            names.add (name);

    return names;
}

juce::StringArray TemplateLibrary::getTemplateNamesByCategory (const juce::String& category) const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray names;

    for (const auto& [name, groove] : templates)
        if (groove != nullptr && groove->getCategoryName() == category)
            names.add (name);

    return names;
}

juce::StringArray TemplateLibrary::getCategoryNames() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray categories;

    for (const auto& [name, groove] : templates)
        if (groove != nullptr)
            categories.addIfNotAlreadyThere (groove->getCategoryName());

    // Categories were gathered in order of groove name, so they need sorting of their own. Passing
    // false makes case count: "Zouk" comes before "ambient".
    categories.sort (false);
    return categories;
}

GrooveTemplate* TemplateLibrary::getTemplate (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    // The lock covers the lookup only, not the caller's later use of the pointer.
    return find (name);
}

const GrooveTemplate* TemplateLibrary::getTemplate (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return find (name);
}

bool TemplateLibrary::contains (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return find (name) != nullptr;
}

juce::String TemplateLibrary::getCategoryName (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);

    if (const auto* groove = find (name))
        return groove->getCategoryName();

    return "User Creations";
}

int TemplateLibrary::getStepsPerBar (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    const auto* groove = find (name);
    return groove != nullptr ? groove->getNumSteps() : 0;
}

GrooveTemplate* TemplateLibrary::find (const juce::String& name) const
{
    // The map's constness does not extend to the grooves it points at, which lets one const lookup
    // serve both getTemplate overloads.
    const auto found = templates.find (name);
    return found != templates.end() ? found->second.get() : nullptr;
}

bool TemplateLibrary::extractHighResolutionTimingV2 (const juce::MidiFile& midiFile, GrooveTemplate& groove)
{
    return MidiGrooveExtractor::extractByTicks (midiFile, groove);
}

bool TemplateLibrary::extractGrooveFromAudio (const juce::File& audioFile, GrooveTemplate& groove, double tempo)
{
    return AudioGrooveExtractor::extractGrooveFromAudio (audioFile, groove, tempo);
}

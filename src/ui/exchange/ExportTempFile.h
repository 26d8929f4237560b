#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/** A MIDI file written for a drag out of the plug-in, in a folder of its own, and deleted when
    the last owner lets it go. The folder is created fresh under the parent with a name nobody
    else can claim beforehand and is readable by its user alone; the file inside is created new,
    never opened through a symbolic link. Deleting removes the file only while its path still
    names the very file written here (kept open meanwhile, so that its identity cannot pass to
    another file), then the folder when it is empty. Message thread. */
class ExportTempFile
{
public:
    ~ExportTempFile();

    /** Writes the MIDI file as "Swingloom_Export_<number>.mid" in a new folder under parentFolder;
        null when the folder or the file cannot be made or written. */
    static std::unique_ptr<ExportTempFile> write (const juce::MidiFile& midi, const juce::File& parentFolder, int number);

    const juce::File& getFile() const noexcept { return file; }

    /** True while the path still names the regular file written here. */
    bool isIntact() const;

private:
    ExportTempFile (juce::File writtenFile, int openDescriptor);

    juce::File file;
    int descriptor;     // open until deletion: the file's device and inode stay its own

    JUCE_DECLARE_NON_COPYABLE (ExportTempFile)
};

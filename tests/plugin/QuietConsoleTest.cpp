#include "plugin/PulseWeaverAudioProcessor.h"
#include "model/library/TemplateLibrary.h"

#include "DiagnosticCapture.h"
#include "TestFiles.h"
#include "model/MidiTestFiles.h"

#include <gtest/gtest.h>

// A host shows whatever a plug-in writes to the console, for every instance it builds. Without a
// logger, a Release build writes nothing while it builds instances, installs the factory grooves
// or imports a MIDI file; a Debug build writes its diagnostics to standard error.

namespace
{
    /** The console output, without the lines the system's sound library writes on a machine
        without a MIDI sequencer (no part of ours). */
    juce::StringArray consoleLines (const std::string& text)
    {
        auto lines = juce::StringArray::fromLines (juce::String (text));
        lines.removeEmptyStrings();

        for (int i = lines.size(); --i >= 0;)
            if (lines[i].startsWith ("ALSA lib "))
                lines.remove (i);

        return lines;
    }

    /** Builds an instance, a library that installs the factory grooves into a fresh root, and
        imports a MIDI file into it. */
    void startUpAndImport (const juce::File& folder)
    {
        const PulseWeaverAudioProcessor processor;
        TemplateLibrary library (folder.getChildFile ("Presets"));

        const auto file = writeMidiFile (folder.getChildFile ("Played.mid"),
                                         makeMidiFile (96, { makeTrack (evenNotes (16, 24.0, 100)) }));
        GrooveTemplate groove;
        ASSERT_TRUE (TemplateLibrary::extractHighResolutionTimingV2 (readMidiFile (file), groove));
        library.addTemplate ("Played", groove.clone());
    }

    /** What a start-up and an import in the folder write to standard output and standard error. */
    struct Console { juce::StringArray out, err; };

    Console consoleOfStartUpAndImport (const juce::File& folder)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        startUpAndImport (folder);
        const auto out = consoleLines (testing::internal::GetCapturedStdout());
        return { out, consoleLines (testing::internal::GetCapturedStderr()) };
    }
}

TEST (QuietConsole, StartUpAndImportWriteToTheConsoleOnlyInDebugBuilds)
{
    ASSERT_EQ (juce::Logger::getCurrentLogger(), nullptr);
    const ScopedTempFolder folder;

    const auto [out, err] = consoleOfStartUpAndImport (folder.getFolder());

    EXPECT_TRUE (out.isEmpty()) << out.joinIntoString ("\n");

   #if JUCE_DEBUG
    EXPECT_TRUE (err.contains ("=== VELOCITY PATTERNS CONSTRUCTOR ===")) << err.joinIntoString ("\n");
    EXPECT_TRUE (err.contains ("=== TemplateLibrary: Initialized (v3 - MIDI-based presets only) ==="));
   #else
    EXPECT_TRUE (err.isEmpty()) << err.joinIntoString ("\n");
   #endif
}

TEST (QuietConsole, AnInstalledLoggerHearsTheSameStartUpInEveryBuild)
{
    const ScopedTempFolder folder;
    const DiagnosticCapture log;

    const auto [out, err] = consoleOfStartUpAndImport (folder.getFolder());

    EXPECT_TRUE (out.isEmpty()) << out.joinIntoString ("\n");
    EXPECT_TRUE (err.isEmpty()) << err.joinIntoString ("\n");

    const auto lines = log.lines();
    EXPECT_TRUE (lines.contains ("=== VELOCITY PATTERNS CONSTRUCTOR ==="));
    EXPECT_TRUE (lines.contains ("VelocityPatterns: Constructor completed"));
    EXPECT_EQ (lines.indexOf ("=== TemplateLibrary: Initialized (v3 - MIDI-based presets only) ==="), 0);
    EXPECT_TRUE (log.text().contains ("Processing 90sSampler67")) << "the factory installation's extraction trace";
}

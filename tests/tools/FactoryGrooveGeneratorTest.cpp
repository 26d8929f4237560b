/*
 * Compares the output of FactoryGrooves::makeAllFiles, byte for byte, with the three places where
 * the same grooves exist: the committed folder, the files the command-line tool writes, and the
 * resources embedded in the plugin. A change to the generator therefore fails here until the
 * committed files are renewed.
 */
#include "factory-grooves/FactoryGrooves.h"
#include "TestFiles.h"

#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
    const juce::File committedFolder { SWINGLOOM_FACTORY_GROOVE_DIR };

    juce::MemoryBlock toMemory (const std::vector<std::uint8_t>& bytes)
    {
        return { bytes.data(), bytes.size() };
    }

    juce::MemoryBlock loadFile (const juce::File& file)
    {
        juce::MemoryBlock data;
        // The result is not checked: a missing file leaves the block empty, and the comparison
        // with the generated bytes then fails under its file name.
        file.loadFileAsData (data);
        return data;
    }

    /** Expects folder to hold exactly the generated files, byte for byte. */
    void expectFolderHoldsGeneratedFiles (const juce::File& folder)
    {
        const auto generated = FactoryGrooves::makeAllFiles();
        ASSERT_EQ (generated.size(), 71u);

        for (const auto& file : generated)
            EXPECT_TRUE (loadFile (folder.getChildFile (file.fileName)) == toMemory (file.bytes)) << file.fileName;

        // The loop looks only at files it expects. The count catches leftovers, such as a groove
        // that was renamed.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 71) << folder.getFullPathName();
    }
}

TEST (FactoryGrooveGenerator, CommittedFilesAreWhatTheGeneratorMakesToday)
{
    expectFolderHoldsGeneratedFiles (committedFolder);
}

TEST (FactoryGrooveGenerator, ToolWritesTheSameFiles)
{
    const ScopedTempFolder temp;
    const auto output = temp.getChildFile ("grooves");

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { SWINGLOOM_FACTORY_GROOVE_TOOL, output.getFullPathName() }));
    // Reading until the output ends comes before waiting for the exit. A tool that filled its
    // output pipe with nobody reading would block and never finish.
    const auto messages = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (10000));
    ASSERT_EQ (tool.getExitCode(), 0u) << messages;

    expectFolderHoldsGeneratedFiles (output);
}

TEST (FactoryGrooveGenerator, PluginEmbedsTheGeneratedFilesUnderTheirResourceNames)
{
    for (const auto& file : FactoryGrooves::makeAllFiles())
    {
        // A resource is named after its file: "." becomes "_", and a leading digit gets "_" before it.
        const juce::String fileName (file.fileName);
        // A file called "8ths.groove", for example, would be looked up as "_8ths_groove", because
        // a C++ identifier can have neither a leading digit nor a dot.
        const auto resourceName = (juce::CharacterFunctions::isDigit (fileName[0]) ? "_" : "") + fileName.replaceCharacter ('.', '_');

        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << resourceName;
        EXPECT_TRUE (juce::MemoryBlock (data, (size_t) size) == toMemory (file.bytes)) << resourceName;
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (resourceName.toRawUTF8()), file.fileName.c_str());
    }
}

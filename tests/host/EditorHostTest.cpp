#include "host/PluginHost.h"

#include "editor/panel/GrooveUI.h"
#include "model/editing/LiveGrooveEditor.h"
#include "patterns/PatternTestSupport.h"
#include "plugin/PluginState.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

namespace
{
    /** The state as JUCE's VST3 hosting keeps it: the component's state, base64, in an XML chunk. */
    juce::MemoryBlock hostStateWithScale (float scale)
    {
        LiveGrooveEditor engine;
        juce::MemoryBlock chunk;
        PluginState::write ({ "Default", "", 0, scale }, engine, *PatternTests::buildQuietly(), chunk);

        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());

        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
        return hostState;
    }

    /** The scale the plug-in stored in a state the host saved; 0 when there is none. */
    float storedScaleIn (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock chunk;

        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (const auto* component = xml->getChildByName ("IComponent"))
                chunk.fromBase64Encoding (component->getAllSubText());

        const auto state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        return state != nullptr ? (float) state->getDoubleAttribute ("pluginScale") : 0.0f;
    }

    struct HostedEditorCase
    {
        const char* name;
        float restoredScale;    // negative: no state restored
        int width, height;
    };

    class HostedEditor : public testing::TestWithParam<HostedEditorCase> {};
}

TEST_P (HostedEditor, OpensThroughTheHostAtTheRestoredScale)
{
    const auto& c = GetParam();
    PluginHost host;
    ASSERT_TRUE (host.createInstance (48000.0, 512)) << host.getLastError();
    auto& instance = *host.getInstance();

    EXPECT_TRUE (instance.hasEditor());

    if (c.restoredScale >= 0.0f)
        host.setState (hostStateWithScale (c.restoredScale));

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), c.width);
    EXPECT_EQ (editor->getHeight(), c.height);

    instance.editorBeingDeleted (editor.get());
    editor.reset();
    host.releaseInstance();
}

INSTANTIATE_TEST_SUITE_P (EditorHost, HostedEditor, testing::Values (
    HostedEditorCase { "NoStateOpensAtDesignSize", -1.0f, 1200, 700 },
    HostedEditorCase { "RestoredThreeQuarters", 0.75f, 900, 525 },
    HostedEditorCase { "RestoredHalf", 0.5f, 600, 350 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (EditorHost, FooterShowsTheVersionTheHostSees)
{
    const PluginHost host;
    ASSERT_FALSE (host.getDescriptions().isEmpty());

    const auto hostVersion = host.getDescriptions()[0]->version;
    EXPECT_EQ (hostVersion, "1.1.0");
    EXPECT_EQ (GrooveUI::getVersionText(), "Swingloom v" + hostVersion);
}

TEST (EditorHost, AHostsResizeOfTheViewComesBackWithTheProject)
{
    PluginHost host;
    ASSERT_TRUE (host.createInstance (48000.0, 512)) << host.getLastError();
    auto& instance = *host.getInstance();
    host.setState (hostStateWithScale (1.0f));       // a project opens at full size; saving is on from here

    {
        // The host's view needs a window on the screen before it hands a resize to the plug-in.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        const UiTest::ScopedDesktopWindow window (*editor);

        // On a busy machine the window may reach the screen, and the view hand the resize on,
        // only some time later: the host resizes until the plug-in has taken it.
        EXPECT_TRUE (UiTest::pumpUntil ([&]
        {
            editor->setSize (900, 525);
            return storedScaleIn (host.getState()) == 0.75f;
        }, 5000));
        EXPECT_EQ (editor->getWidth(), 900);
        instance.editorBeingDeleted (editor.get());
    }

    const auto project = host.getState();
    host.releaseInstance();

    PluginHost reopened;
    ASSERT_TRUE (reopened.createInstance (48000.0, 512)) << reopened.getLastError();
    reopened.setState (project);
    std::unique_ptr<juce::AudioProcessorEditor> editor (reopened.getInstance()->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 525);
    reopened.getInstance()->editorBeingDeleted (editor.get());
}

#include "host/PluginHost.h"

#include "editor/panel/GrooveUI.h"
#include "editor/window/PulseWeaverEditor.h"
#include "model/editing/LiveGrooveEditor.h"
#include "patterns/PatternTestSupport.h"
#include "plugin/PluginState.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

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

namespace
{
    struct ViewOutcome
    {
        int width, height;                      // the size the view takes
        int reopenedWidth, reopenedHeight;      // the size it opens at again
    };

    struct HostResize
    {
        int requestedWidth, requestedHeight;    // the size the host asks the view for
        ViewOutcome roundingUp;                 // through a view that rounds the side it derives from the shape up
        ViewOutcome roundingToNearest;          // through one that rounds it to the nearest pixel

        const ViewOutcome& inThisBuild() const
        {
            return PulseWeaverEditor::viewRoundsToNearestPixel ? roundingToNearest : roundingUp;
        }
    };

    /** A request that both kinds of view answer alike. */
    HostResize alike (int requestedWidth, int requestedHeight, ViewOutcome outcome)
    {
        return { requestedWidth, requestedHeight, outcome, outcome };
    }

    void PrintTo (const HostResize& c, std::ostream* os)
    {
        const auto& o = c.inThisBuild();
        *os << "asked " << c.requestedWidth << " x " << c.requestedHeight << ", takes " << o.width << " x " << o.height
            << ", opens again at " << o.reopenedWidth << " x " << o.reopenedHeight;
    }

    class HostResizedView : public testing::TestWithParam<HostResize> {};

    /** Opens the instance's editor on the screen, as a host's plug-in window does, and calls back
        with it while it shows. */
    void withOpenEditor (juce::AudioPluginInstance& instance, const std::function<void (juce::AudioProcessorEditor&)>& use)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        const UiTest::ScopedDesktopWindow window (*editor);
        use (*editor);

        // As a host closes its plug-in window: the view goes before the window it is embedded in,
        // or the plug-in may still paint into a window the server has destroyed.
        instance.editorBeingDeleted (editor.get());
        editor.reset();
    }

    std::string sizeOf (const juce::Component& c)
    {
        return std::to_string (c.getWidth()) + " x " + std::to_string (c.getHeight());
    }
}

TEST_P (HostResizedView, AHostsResizeOfTheViewComesBackWithTheProject)
{
    const auto& c = GetParam();
    const auto& expected = c.inThisBuild();
    const auto taken = std::to_string (expected.width) + " x " + std::to_string (expected.height);
    const auto reopenedSize = std::to_string (expected.reopenedWidth) + " x " + std::to_string (expected.reopenedHeight);
    const auto scaleTaken = [&] (const PluginHost& host)
    {
        return std::abs (storedScaleIn (host.getState()) * 1200.0f - (float) expected.width) < 0.01f;
    };

    PluginHost host;
    ASSERT_TRUE (host.createInstance (48000.0, 512)) << host.getLastError();
    auto& instance = *host.getInstance();
    host.setState (hostStateWithScale (0.75f));     // a project opens at 900 x 525; saving is on from here

    withOpenEditor (instance, [&] (juce::AudioProcessorEditor& editor)
    {
        // On a busy machine the window may reach the screen, and the view hand the resize on,
        // only some time later: the host resizes until the plug-in has taken it.
        EXPECT_TRUE (UiTest::pumpUntil ([&]
        {
            editor.setSize (c.requestedWidth, c.requestedHeight);
            return scaleTaken (host);
        }, 5000)) << "stored " << storedScaleIn (host.getState());
        EXPECT_EQ (sizeOf (editor), taken) << "resized";
    });

    // The view's attachment sends the size back through the plug-in's constraint: where that
    // rounds differently, the window would shrink a pixel at every opening.
    for (const auto* when : { "closed and opened again", "closed and opened a second time" })
        withOpenEditor (instance, [&] (juce::AudioProcessorEditor& editor)
        {
            EXPECT_TRUE (UiTest::pumpUntil ([&] { return sizeOf (editor) == reopenedSize; })) << when << ": " << sizeOf (editor);
        });

    EXPECT_TRUE (scaleTaken (host)) << "stored " << storedScaleIn (host.getState());
    auto project = host.getState();
    host.releaseInstance();

    // The project opens in a new instance, is saved and opens again: the same size each time.
    for (const auto* when : { "restored from the project", "restored from the project saved again" })
    {
        PluginHost reopened;
        ASSERT_TRUE (reopened.createInstance (48000.0, 512)) << reopened.getLastError();
        reopened.setState (project);

        for (int opening = 0; opening < 2; ++opening)
            withOpenEditor (*reopened.getInstance(), [&] (juce::AudioProcessorEditor& editor)
            {
                EXPECT_TRUE (UiTest::pumpUntil ([&] { return sizeOf (editor) == reopenedSize; }))
                    << when << ", opening " << opening + 1 << ": " << sizeOf (editor);
            });

        EXPECT_EQ (storedScaleIn (reopened.getState()), storedScaleIn (project)) << when;
        project = reopened.getState();
        reopened.releaseInstance();
    }
}

INSTANTIATE_TEST_SUITE_P (EditorHost, HostResizedView, testing::Values (
    alike (910, 531, { 910, 531, 910, 531 }),
    alike (1037, 605, { 1037, 605, 1037, 605 }),
    alike (600, 350, { 600, 350, 600, 350 }),
    alike (1200, 700, { 1200, 700, 1200, 700 }),
    alike (777, 453, { 777, 453, 777, 453 }),
    alike (1001, 584, { 1001, 584, 1001, 584 }),
    alike (601, 351, { 601, 351, 601, 351 }),
    // Wider than the shape: the view derives the width from the height (699 x 12 / 7 is 1198.3).
    HostResize { 1199, 699, { 1199, 699, 1199, 699 }, { 1198, 699, 1198, 699 } },
    HostResize { 1002, 584, { 1002, 584, 1002, 584 }, { 1001, 584, 1001, 584 } },
    // Taller than the shape: the view derives the height from the width (1000 x 7 / 12 is 583.3,
    // 1199 x 7 / 12 is 699.4). Rounded up, it lands a pixel above the window's own height for that
    // width, which is what the stored width brings back: the window opens a pixel lower, and stays
    // there. Rounded to the nearest, it lands on that height, and the window comes back at it
    // rather than a pixel narrower.
    HostResize { 1000, 600, { 1000, 584, 1000, 583 }, { 1000, 583, 1000, 583 } },
    HostResize { 1199, 750, { 1199, 700, 1199, 699 }, { 1199, 699, 1199, 699 } },
    alike (1500, 700, { 1200, 700, 1200, 700 })),
    [] (const auto& info) { return std::to_string (info.param.requestedWidth) + "x" + std::to_string (info.param.requestedHeight); });

#include "editor/EditorTestSupport.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "ui/browser/SaveGrooveDialog.h"

using namespace EditorTest;

namespace
{
    /** The editor embedded as a VST3 host on Linux embeds it: inside the plug-in wrapper's
        component, whose window is a child of a native window of the host's. */
    class EmbeddedEditor : public EditorFixture
    {
    protected:
        EmbeddedEditor()
        {
            hostWindow.setSize (1300, 800);
            wrapper.setSize (editor().getWidth(), editor().getHeight());
            wrapper.addAndMakeVisible (editor());
            wrapper.addToDesktop (0, hostWindow.getWindowHandle());
            wrapper.setVisible (true);
            peer = wrapper.getPeer();
            EXPECT_TRUE (pumpUntil ([this] { return editor().isShowing(); }));
        }

        ~EmbeddedEditor() override
        {
            wrapper.removeFromDesktop();
            wrapper.removeChildComponent (&editor());
        }

        GrooveEditor& grid() { return *panel().getGrooveEditor(); }

        /** Presses on the component, waits until the press gave the editor's window the keyboard,
            then lets the host take it back to its own window while the button is down, as a host
            or a window manager that answers the click late does. */
        void pressAndLetTheHostTakeTheKeyboard (juce::Component& target, juce::Point<float> at)
        {
            UiTest::mouseDown (target, at);
            ASSERT_TRUE (pumpUntil ([this] { return peer->isFocused(); })) << "the press gives the window the keyboard";

            UiTest::giveKeyboardFocusTo (hostWindow.getWindowHandle());
            ASSERT_TRUE (pumpUntil ([this] { return ! peer->isFocused(); })) << "the host has the keyboard";
        }

        /** Waits until the window holds the keyboard again and the component has it. */
        bool keyboardIsBackWith (juce::Component& c)
        {
            return pumpUntil ([this, &c] { return peer->isFocused() && c.hasKeyboardFocus (false); });
        }

        juce::Component hostWindow;
        UiTest::ScopedDesktopWindow hostOnDesktop { hostWindow };
        juce::Component wrapper;
        juce::ComponentPeer* peer = nullptr;
    };
}

TEST_F (EmbeddedEditor, ALassoTakesTheKeyboardBackFromTheHostSoThatGGroups)
{
    ASSERT_NE (peer, nullptr);
    const auto area = grid().getGridArea().toFloat();
    const auto from = juce::Point<float> (area.getX() + 70.0f, area.getY() + 6.0f);
    const auto to = juce::Point<float> (area.getX() + 200.0f, area.getBottom() - 6.0f);

    ASSERT_NO_FATAL_FAILURE (pressAndLetTheHostTakeTheKeyboard (grid(), from));
    UiTest::dragTo (grid(), (from + to) / 2.0f);
    UiTest::dragTo (grid(), to);
    UiTest::mouseUp (grid(), to);

    ASSERT_TRUE (keyboardIsBackWith (grid())) << "at the release the window takes the keyboard back for the grid";
    ASSERT_GE (grid().getSelectedSteps().size(), 2u);
    ASSERT_TRUE (UiTest::typeLetterOnDisplay ('g'));
    EXPECT_TRUE (pumpUntil ([this] { return engine().getGroupedBlocks().size() == 1; })) << "G groups the lassoed steps";
}

TEST_F (EmbeddedEditor, GGroupsWhenTheReturningKeyboardGoesToThePanel)
{
    ASSERT_NE (peer, nullptr);
    const auto area = grid().getGridArea().toFloat();
    const auto from = juce::Point<float> (area.getX() + 70.0f, area.getY() + 6.0f);
    const auto to = juce::Point<float> (area.getX() + 200.0f, area.getBottom() - 6.0f);

    // The panel has the keyboard when the user goes to another window; the window's peer
    // handles the display's focus-out.
    UiTest::click (panel(), { panel().getWidth() / 2.0f, 6.0f });
    ASSERT_TRUE (panel().hasKeyboardFocus (false));
    peer->handleFocusLoss();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    // Back with a lasso: the press gives the grid the keyboard, then the peer handles the
    // display's focus-in and hands the keyboard to the panel, which had it when the window lost it.
    UiTest::mouseDown (grid(), from);
    ASSERT_TRUE (grid().hasKeyboardFocus (false));
    peer->handleFocusGain();
    ASSERT_TRUE (panel().hasKeyboardFocus (false)) << "the framework hands the returning keyboard to the panel";
    UiTest::dragTo (grid(), (from + to) / 2.0f);
    UiTest::dragTo (grid(), to);
    UiTest::mouseUp (grid(), to);
    ASSERT_GE (grid().getSelectedSteps().size(), 2u);

    EXPECT_TRUE (UiTest::pressKeyOnFocus (juce::KeyPress ('g', {}, 'g')));
    EXPECT_EQ (engine().getGroupedBlocks().size(), 1u) << "G groups the lassoed steps";
}

TEST_F (EmbeddedEditor, ADialogOverThePanelKeepsG)
{
    grid().selectSteps ({ 3, 4, 5, 6 });
    SaveGrooveDialog::show (&panel(), { "User Creations" }, "Name", [] (const juce::String&, const juce::String&) {});
    SaveGrooveDialog* dialog = nullptr;
    ASSERT_TRUE (pumpUntil ([&]
    {
        for (auto* child : panel().getChildren())
            if (auto* open = dynamic_cast<SaveGrooveDialog*> (child))
                dialog = open;

        return dialog != nullptr;
    }));

    UiTest::pressKey (*dialog, juce::KeyPress ('g', {}, 'g'));
    EXPECT_TRUE (engine().getGroupedBlocks().empty()) << "the steps behind the dialog stay as they are";
}

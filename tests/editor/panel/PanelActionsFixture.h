/*
 * Gives panel tests an editor in a real desktop window, together with the means to use it as a
 * user does: finding controls by component name, clicking them, and opening or closing a browser.
 * The results can be read from both sides, from the controls and from the processor's settings,
 * pattern and published groove. The helpers that load a groove or open and close a browser let the
 * message loop run before they return, so the panel can catch up.
 */
#pragma once

#include "editor/EditorTestSupport.h"
#include "editor/panel/BrowserTriggerComboBox.h"
#include "model/groove/GrooveTemplate.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/UiTestHarness.h"
#include "ui/browser/PresetBrowserOverlay.h"

#include <memory>

namespace EditorTest
{
    /** The first component of this type below root, depth-first. */
    template <typename Type>
    Type* findOfType (juce::Component& root)
    {
        /* A child is tested before its own subtree, and root itself is never a match. The result
           is null when nothing fits. */
        for (auto* child : root.getChildren())
        {
            if (auto* found = dynamic_cast<Type*> (child))
                return found;

            if (auto* found = findOfType<Type> (*child))
                return found;
        }

        return nullptr;
    }

    /** The panel inside an editor window on the desktop, with every hook bound as a host has it. */
    class PanelActions : public EditorFixture
    {
    protected:
        PanelActions() : window (editor())
        {
            pump (50);
        }

        ~PanelActions() override
        {
            /* Alerts a test left open are answered with their first button, so that none stays for
               the next test. The break ends the loop when an alert cannot be answered. */
            while (UiTest::getOpenAlert().has_value())
                if (! UiTest::answerOpenAlert (UiTest::getOpenAlert()->buttons[0]))
                    break;
        }

        /* The name must belong to a trigger box in the panel: a reference has no way to say that
           nothing was found. */
        BrowserTriggerComboBox& box (const juce::String& name)
        {
            auto* found = findChild<BrowserTriggerComboBox> (panel(), name);
            EXPECT_NE (found, nullptr) << name;
            return *found;
        }

        BrowserTriggerComboBox& grooveA()      { return box ("GrooveTemplateSelector"); }
        BrowserTriggerComboBox& grooveB()      { return box ("Groove2Selector"); }
        BrowserTriggerComboBox& patterns()     { return box ("VelocityPatternSelector"); }
        BrowserTriggerComboBox& methods()      { return box ("CombinationSelector"); }

        juce::Button& button (const juce::String& name)
        {
            auto* found = findChild<juce::Button> (panel(), name);
            EXPECT_NE (found, nullptr) << name;
            return *found;
        }

        void clickCentre (juce::Component& component)
        {
            UiTest::click (component, component.getLocalBounds().toFloat().getCentre());
        }

        juce::String currentTemplate()
        {
            return processor.getSettings().currentTemplate;
        }

        juce::String playingPattern()
        {
            return processor.getVelocityPattern();
        }

        std::unique_ptr<GrooveTemplate> published()
        {
            /* The groove is cloned while the reader is held, so the caller can keep the result
               after the reader has gone. */
            const GrooveTemplateManager::ScopedReader reader (engine().getTemplateManager());
            return reader->clone();
        }

        /** Loads a groove the way a Groove A pick does, and waits until the panel shows it. */
        void loadThroughGrooveA (const juce::String& name)
        {
            /* A failed ASSERT returns only from this method, and the calling test goes on. */
            ASSERT_TRUE (processor.loadTemplate (name));
            ASSERT_TRUE (pumpUntil ([&] { return grooveA().getText() == name; }));
        }

        /** The browser opened from a box, with the panel as its parent. */
        PresetBrowserOverlay* openBrowserFrom (juce::ComboBox& selector)
        {
            clickCentre (selector);
            pump (30);
            /* Null when the click opened no browser, so callers check the result before using it. */
            return findOfType<PresetBrowserOverlay> (panel());
        }

        void closeBrowser (PresetBrowserOverlay* browser)
        {
            if (browser == nullptr)
                return;

            /* After this call the pointer is not used again, since closing may delete the overlay.
               The wait searches the panel afresh instead. */
            browser->closeOverlay();
            pumpUntil ([&] { return findOfType<PresetBrowserOverlay> (panel()) == nullptr; });
        }

        /* A member of the derived class, so it is destroyed before the base class part that
           provides the editor. */
        UiTest::ScopedDesktopWindow window;
    };
}

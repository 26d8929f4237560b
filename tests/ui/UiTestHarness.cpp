/*
 * Drives JUCE components in tests as a user would, and reads back what they show. Mouse helpers
 * all end in sendMouseEvent, which hands events with made-up times to the native window's peer,
 * while keys go either straight to a component or through the peer of the focused one. Many
 * reactions arrive as posted messages, so helpers that click or choose something run the message
 * loop before they return. Further helpers compare pixels, answer alerts and menus, switch to a
 * decimal-comma locale and set up a processor. All of it belongs on the message thread.
 */
#include "ui/UiTestHarness.h"

#include <clocale>
#include <memory>
#include <locale>

namespace UiTest
{
    namespace
    {
        // Synthesized events carry their own clock: it only moves forward, and a click that must not
        // pair with an earlier one into a double-click simply jumps it ahead.
        juce::int64 eventClock = juce::Time::currentTimeMillis();

        // Times come from this counter and not from the real clock, so a slow machine cannot turn
        // a double-click into two single ones.
        juce::int64 nextEventTime (int advanceMilliseconds = 20)
        {
            eventClock += advanceMilliseconds;
            return eventClock;
        }

        void sendMouseEvent (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods,
                             juce::int64 time)
        {
            auto* peer = target.getPeer();

            // Without a native window there is nothing to send the event to. The test is marked as
            // failed but goes on, so one missing window does not end the whole run.
            if (peer == nullptr)
            {
                ADD_FAILURE() << "the component \"" << target.getName() << "\" is not on the desktop";
                return;
            }

            auto& window = peer->getComponent();
            // The peer expects positions relative to its top-level component, so a point inside a
            // nested child is converted first.
            const auto positionInPeer = window.getLocalPoint (&target, local);

            // Components may ask for the current modifiers globally and not through the event, so
            // both have to agree.
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInPeer, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, time);
        }

        juce::ModifierKeys withButton (juce::ModifierKeys keys, int button)
        {
            return keys.withoutMouseButtons().withFlags (button);
        }

        // A press long after the last one is a new click; a press right after it pairs with it.
        void press (juce::Component& c, juce::Point<float> local, juce::ModifierKeys keys, int button,
                    bool pairWithLastClick)
        {
            // 2000 ms is far beyond the double-click time, 20 ms well within it.
            const auto time = nextEventTime (pairWithLastClick ? 20 : 2000);
            // The pointer first arrives without a button, then the button goes down at the same
            // spot and time. The component under it thus gets its enter or move event before the
            // press.
            sendMouseEvent (c, local, keys.withoutMouseButtons(), time);
            sendMouseEvent (c, local, withButton (keys, button), time);
        }

        juce::AlertWindow* findOpenAlertWindow()
        {
            auto* manager = juce::ModalComponentManager::getInstance();

            // Index 0 is the modal component in front, so with several alerts open the topmost one
            // is found.
            for (int i = 0; i < manager->getNumModalComponents(); ++i)
                if (auto* alert = dynamic_cast<juce::AlertWindow*> (manager->getModalComponent (i)))
                    return alert;

            return nullptr;
        }

        // Every open menu window: the root is modal, its sub-menus sit on the desktop beside it.
        juce::Array<juce::Component*> findMenuWindows()
        {
            // Two searches are needed because a menu may be on the desktop, in the modal stack or
            // in both. The second one adds only windows that are not in the list yet. JUCE names
            // its menu windows "menu".
            juce::Array<juce::Component*> windows;
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                    windows.add (c);

            auto* manager = juce::ModalComponentManager::getInstance();

            for (int i = 0; i < manager->getNumModalComponents(); ++i)
                if (auto* c = manager->getModalComponent (i); c != nullptr && c->getName() == "menu")
                    windows.addIfNotAlreadyThere (c);

            return windows;
        }

        // Only the root menu is modal, so the modal stack is enough to find it, even when a
        // sub-menu lies in front.
        juce::Component* rootMenuWindow()
        {
            auto* manager = juce::ModalComponentManager::getInstance();

            for (int i = 0; i < manager->getNumModalComponents(); ++i)
                if (auto* c = manager->getModalComponent (i); c != nullptr && c->getName() == "menu")
                    return c;

            return nullptr;
        }

        // The window opened last is the one in front: a sub-menu opens after its parent.
        juce::Component* frontMenuWindow()
        {
            const auto windows = findMenuWindows();
            return windows.isEmpty() ? nullptr : windows.getLast();
        }

        // Disabled items are hidden from accessibility as well, but keep their text.
        bool isSeparatorItem (juce::Component& item)
        {
            // A false result also promises that the item has an accessibility handler. The callers
            // below use the handler without checking it again.
            auto* handler = item.getAccessibilityHandler();
            return handler == nullptr
                || (handler->getRole() == juce::AccessibilityRole::ignored && handler->getTitle().isEmpty());
        }

        // The largest difference in any one channel decides, not the sum. Channels that are off by
        // 3, 2, 0 and 0 give a distance of 3.
        int channelDistance (juce::Colour a, juce::Colour b)
        {
            return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                               std::abs ((int) a.getGreen() - (int) b.getGreen()),
                               std::abs ((int) a.getBlue() - (int) b.getBlue()),
                               std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
        }

        juce::String describe (juce::Colour c) { return "0x" + c.toDisplayString (true); }
    }

    //==============================================================================
    //==============================================================================
    void pumpFor (int milliseconds)
    {
        // This takes about the full time even when nothing happens. Where there is a condition to
        // wait for, pumpUntil returns sooner.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // The condition is tested before any message is handled, so one that already holds returns at
    // once. It is tested again after the last slice, before the timeout counts.
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    bool deliverPostedMessages()
    {
        // The message queue is first in, first out: once this message arrives, so have the others.
        auto delivered = std::make_shared<bool> (false);
        // The flag is shared with the message because the wait may time out first. A late message
        // then still writes to memory that exists.
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        return pumpUntil ([delivered] { return *delivered; }, 10000);
    }

    //==============================================================================
    ScopedDesktopWindow::ScopedDesktopWindow (juce::Component& topLevel, juce::Point<int> screenPosition)
        : component (&topLevel)
    {
        topLevel.setTopLeftPosition (screenPosition);
        // No style flags means no title bar or border, so the window shows the component alone.
        topLevel.addToDesktop (0);
        topLevel.setVisible (true);
        // A short run of the message loop lets the new window handle its first messages before a
        // test sends events to it.
        pumpFor (10);
    }

    ScopedDesktopWindow::~ScopedDesktopWindow()
    {
        // The component only leaves the desktop here. It is not deleted, and its owner stays
        // responsible for it.
        if (component != nullptr)
            component->removeFromDesktop();
    }

    //==============================================================================
    void mouseMove (juce::Component& c, juce::Point<float> local, juce::ModifierKeys keys)
    {
        sendMouseEvent (c, local, keys.withoutMouseButtons(), nextEventTime());
    }

    // Every press made this way counts as a new click, so two calls of click() in a row never
    // become a double-click.
    void mouseDown (juce::Component& c, juce::Point<float> local, juce::ModifierKeys keys)
    {
        press (c, local, keys, juce::ModifierKeys::leftButtonModifier, false);
    }

    void mouseUp (juce::Component& c, juce::Point<float> local, juce::ModifierKeys keys)
    {
        // This is the same event as in mouseMove. The peer recognises the release because the
        // button that was down before is now missing from the modifiers.
        sendMouseEvent (c, local, keys.withoutMouseButtons(), nextEventTime());
    }

    void dragTo (juce::Component& c, juce::Point<float> local, juce::ModifierKeys keys)
    {
        // The left button stays in the modifiers, otherwise the peer would take this as a release.
        // A mouseDown has to come first.
        sendMouseEvent (c, local, withButton (keys, juce::ModifierKeys::leftButtonModifier), nextEventTime());
    }

    void click (juce::Component& c, juce::Point<float> local, juce::ModifierKeys keys)
    {
        mouseDown (c, local, keys);
        mouseUp (c, local, keys);
    }

    void doubleClick (juce::Component& c, juce::Point<float> local, juce::ModifierKeys keys)
    {
        click (c, local, keys);
        // The second press follows the first by 40 ms: 20 for the release between them and 20 for
        // this one. That makes the pair a double-click.
        press (c, local, keys, juce::ModifierKeys::leftButtonModifier, true);
        mouseUp (c, local, keys);
    }

    void rightClick (juce::Component& c, juce::Point<float> local, juce::ModifierKeys keys)
    {
        press (c, local, keys, juce::ModifierKeys::rightButtonModifier, false);
        mouseUp (c, local, keys);
    }

    void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, int steps,
               juce::ModifierKeys keys, bool release)
    {
        mouseDown (c, from, keys);

        // At least one step is needed to reach the end point, and it keeps the division below away
        // from zero.
        steps = juce::jmax (1, steps);

        // Counting from 1 leaves out the start, where the button went down already, and ends
        // exactly on the target. From 0 to 100 in 4 steps the pointer visits 25, 50, 75 and 100.
        for (int i = 1; i <= steps; ++i)
            dragTo (c, from + (to - from) * ((float) i / (float) steps), keys);

        // Without the release the button stays down, so a test can look at the state in mid-drag.
        // It then has to call mouseUp itself.
        if (release)
            mouseUp (c, to, keys);
    }

    //==============================================================================
    bool pressKey (juce::Component& target, const juce::KeyPress& key)
    {
        // The key is offered to the component and then to each parent until one uses it. This
        // calls keyPressed directly, so it needs neither focus nor a window, but key listeners are
        // not asked.
        for (auto* c = &target; c != nullptr; c = c->getParentComponent())
            if (c->keyPressed (key))
                return true;

        return false;
    }

    void typeText (juce::Component& target, const juce::String& text)
    {
        for (auto character : text)
            pressKey (target, juce::KeyPress ((int) character, {}, character));

        // Reactions to typing may be posted as messages, so they are delivered before the test
        // looks at the result.
        deliverPostedMessages();
    }

    bool pressKeyOnFocus (const juce::KeyPress& key)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* peer = focused != nullptr ? focused->getPeer() : nullptr;

        if (peer == nullptr)
            return false;

        // The modifiers are set globally for code that asks for them while the key is handled.
        // They are cleared afterwards so that later events do not inherit a held key.
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        // The peer takes the same way as a real key press, including key listeners and focus,
        // which pressKey leaves out.
        const auto used = peer->handleKeyPress (key);
        juce::ModifierKeys::currentModifiers = {};
        return used;
    }

    void typeTextOnFocus (const juce::String& text)
    {
        // The focus is looked up again for each character, so if one of them moves the focus, the
        // rest of the text goes to the new component.
        for (auto character : text)
            pressKeyOnFocus (juce::KeyPress ((int) character, {}, character));

        deliverPostedMessages();
    }

    //==============================================================================
    juce::Image snapshot (juce::Component& c)
    {
        // The scale of 1 gives one pixel for each unit of the component, so layout positions can
        // be used directly as pixel positions.
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    juce::Image snapshotOver (juce::Component& c, juce::Colour backdrop)
    {
        // A component without size still gets an image of one pixel, since an image needs a
        // positive width and height.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
        juce::Graphics g (image);
        // The backdrop goes in first, so transparent parts of the component are blended with it
        // and can be checked as solid colours.
        g.fillAll (backdrop);
        c.paintEntireComponent (g, true);
        return image;
    }

    ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
    {
        // JUCE returns transparent black for a pixel outside an image. Without this check a wrong
        // position would be reported as a wrong colour, or would even match.
        if (! juce::isPositiveAndBelow (x, image.getWidth()) || ! juce::isPositiveAndBelow (y, image.getHeight()))
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the "
                                                 << image.getWidth() << " x " << image.getHeight() << " image";

        const auto actual = image.getPixelAt (x, y);

        if (channelDistance (actual, expected) <= tolerance)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual)
                                             << ", expected " << describe (expected) << " within " << tolerance;
    }

    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        // Parts of the area beyond the image are cut off and not counted. An area completely
        // outside gives 0.
        area = area.getIntersection (image.getBounds());
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                    ++count;

        return count;
    }

    ::testing::AssertionResult sameImage (const juce::Image& a, const juce::Image& b)
    {
        // Different sizes are reported by themselves, because the loops below need both images to
        // have the same pixels.
        if (a.getBounds() != b.getBounds())
            return ::testing::AssertionFailure() << "the images are " << a.getWidth() << " x " << a.getHeight()
                                                 << " and " << b.getWidth() << " x " << b.getHeight();
        int differing = 0;

        // This comparison is exact, with no tolerance, so it suits two images painted in the same
        // run.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++differing;

        if (differing == 0)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << differing << " pixels differ";
    }

    ::testing::AssertionResult colourAbsent (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                                             int tolerance)
    {
        const auto count = countPixels (image, area, colour, tolerance);

        if (count == 0)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << count << " pixels of " << describe (colour) << " in ("
                                             << area.toString() << ")";
    }

    //==============================================================================
    juce::Component* findChildNamed (juce::Component& root, const juce::String& name)
    {
        // The search goes depth first: a child and everything inside it come before the next
        // child. The root's own name is not compared.
        for (auto* child : root.getChildren())
        {
            if (child->getName() == name)
                return child;

            if (auto* found = findChildNamed (*child, name))
                return found;
        }

        return nullptr;
    }

    // The getter has a different name from JUCE 8 on, so tests call this function and compile with
    // either.
    juce::ListBoxModel* getListModel (const juce::ListBox& list)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return list.getListBoxModel();
       #else
        return list.getModel();
       #endif
    }

    //==============================================================================
    std::optional<OpenAlert> getOpenAlert()
    {
        auto* alert = findOpenAlertWindow();

        if (alert == nullptr)
            return std::nullopt;

        OpenAlert open;
        // The title has to be read first because the message is cut out with it: "Save. Disk full"
        // under the title "Save" gives "Disk full".
        open.title = alert->getName();

        // The alert keeps its message only in its accessible description, "title. message".
        open.message = alert->getDescription().fromFirstOccurrenceOf (open.title + ". ", false, false);

        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                open.buttons.add (button->getButtonText());

        return open;
    }

    bool answerOpenAlert (const juce::String& buttonText)
    {
        // The answer may delete the window while messages are handled below. The safe pointer then
        // turns null, where a plain one would dangle.
        juce::Component::SafePointer<juce::AlertWindow> alert (findOpenAlertWindow());

        if (alert == nullptr)
            return false;

        for (auto* child : alert->getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
            {
                // The click is only posted here. The button acts on it once the message loop runs.
                button->triggerClick();
                // Either sign counts as answered: the window is gone, or it still exists but is no
                // longer modal. If neither happens in time, the result is false.
                return pumpUntil ([&] { return alert == nullptr || ! alert->isCurrentlyModal(); });
            }
        }

        return false;
    }

    //==============================================================================
    bool isPopupMenuOpen()
    {
        return ! findMenuWindows().isEmpty();
    }

    juce::StringArray getOpenMenuItemTexts()
    {
        juce::StringArray texts;

        // Only the menu in front is read. With a sub-menu open, the items of its parent are not in
        // the list, and with no menu the list is empty.
        if (auto* window = frontMenuWindow())
            for (auto* item : window->getChildren())
                if (! isSeparatorItem (*item))
                    texts.add (item->getAccessibilityHandler()->getTitle());

        return texts;
    }

    bool chooseOpenMenuItem (int itemId)
    {
        juce::Component::SafePointer<juce::Component> root (rootMenuWindow());

        if (root == nullptr)
            return false;

        // The root menu is closed with the id as its result, just as if the item had been picked.
        // The id is not compared with the items, so hidden, disabled or nested ones can be chosen
        // too.
        root->exitModalState (itemId);
        pumpUntil ([&] { return ! isPopupMenuOpen(); });
        return true;
    }

    bool chooseOpenMenuItemWithText (const juce::String& text)
    {
        auto* window = frontMenuWindow();

        if (window == nullptr)
            return false;

        for (auto* item : window->getChildren())
        {
            // Items skipped here may have no accessibility handler, so this has to come before the
            // handler is used.
            if (isSeparatorItem (*item))
                continue;

            auto* handler = item->getAccessibilityHandler();

            if (handler->getTitle() == text)
            {
                // An item that offers no press action cannot be chosen, and the caller is told so.
                if (! handler->getActions().invoke (juce::AccessibilityActionType::press))
                    return false;

                pumpFor (20);
                // The loop ends here because the menu and its items may have been deleted while
                // messages were handled.
                return true;
            }
        }

        return false;
    }

    void dismissOpenMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // The windows close through the message loop, so the call above is not enough for a test
        // that goes on to open another menu.
        pumpUntil ([] { return ! isPopupMenuOpen(); });
    }

    //==============================================================================
    namespace
    {
        bool numericLocaleUsesComma()
        {
            return std::localeconv()->decimal_point[0] == ',';
        }

        bool tryLocale (const char* name)
        {
            try
            {
                // The C++ library throws for a locale the machine does not have. The C locale is
                // then still untouched, and the next name can be tried.
                std::locale::global (std::locale (name));
            }
            catch (const std::runtime_error&)
            {
                return false;
            }

            std::setlocale (LC_ALL, name);
            // The effect decides, not the name: a locale that loads but writes numbers with a dot
            // is of no use here.
            return numericLocaleUsesComma();
        }

        // A machine without a generated comma locale still has the locale sources: compile one
        // into a folder of this process and point the C library at it.
        bool compileCommaLocale()
        {
            // The folder is chosen once per process, so later calls find the compiled locale and
            // do not run localedef again. createTempFile only picks a free name and creates
            // nothing.
            static const auto folder = juce::File::createTempFile ("locales");

            if (! folder.isDirectory())
            {
                if (! folder.createDirectory())
                    return false;

                juce::ChildProcess localedef;

                if (! localedef.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "UTF-8",
                                                           folder.getChildFile ("de_DE.UTF-8").getFullPathName() })
                    || ! localedef.waitForProcessToFinish (60000))
                    return false;
            }

            // The C library looks for locales in this folder from now on, so the variable must be
            // set before the locale is tried.
            setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
            return tryLocale ("de_DE.UTF-8");
        }
    }

    ScopedCommaLocale::ScopedCommaLocale()
        : previousNumeric (std::setlocale (LC_NUMERIC, nullptr))
    {
        // The names differ between systems in spelling and in which are installed. The first one
        // that really brings a decimal comma is kept.
        for (auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR" })
            if ((active = tryLocale (name)))
                return;

        // If this fails as well, active stays false, which tells a test that it is not running
        // with a comma.
        active = compileCommaLocale();
    }

    ScopedCommaLocale::~ScopedCommaLocale()
    {
        std::locale::global (previousGlobal);
        std::setlocale (LC_ALL, "C");
        // The number format comes last because setting LC_ALL replaces it along with all other
        // categories.
        std::setlocale (LC_NUMERIC, previousNumeric.toRawUTF8());
    }

    //==============================================================================
    bool homeIsTemporary()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFileName().startsWith ("swingloom-home.");
    }

    void ProcessorFixture::SetUp()
    {
        // This comes before the processor exists, so a test started without the temporary home
        // stops before any plugin code runs. GoogleTest then skips the test body but still calls
        // TearDown.
        ASSERT_TRUE (homeIsTemporary()) << "run the tests through scripts/with-temp-home.sh or ctest";

        processor = std::make_unique<PulseWeaverAudioProcessor>();
        // No inputs and two outputs. The rate and block size are announced here and have to match
        // those in prepareToPlay.
        processor->setPlayConfigDetails (0, 2, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
    }

    void ProcessorFixture::TearDown()
    {
        // The processor is destroyed before the members of a derived fixture are, so anything
        // there that refers to it, such as an editor, has to be released first. After a failed
        // SetUp the pointer is null and this does nothing.
        processor.reset();
    }

    PulseWeaverAudioProcessor& ProcessorFixture::getProcessor() const
    {
        // The reference is valid only between SetUp and TearDown. The check works in debug builds
        // only.
        jassert (processor != nullptr);
        return *processor;
    }
}

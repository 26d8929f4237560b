#pragma once

#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace UiTest
{
    /** A 1200 x 700 stand-in for the main panel, the parent the overlays open over. */
    std::unique_ptr<juce::Component> makeOverlayParent();

    /** A modal overlay of type Overlay opened over a main-panel stand-in on the virtual desktop.
        Base is the fixture below it: a plain test, or ProcessorFixture where a real processor feeds
        the overlay. The derived fixture opens the overlay and then calls trackOpenOverlay(). */
    template <typename Overlay, typename Base = ::testing::Test>
    class ModalOverlayFixture : public Base
    {
    protected:
        void SetUp() override
        {
            Base::SetUp();
            parent = makeOverlayParent();
            window = std::make_unique<ScopedDesktopWindow> (*parent);
        }

        void TearDown() override
        {
            window.reset();
            parent.reset();
            pumpFor (20);
            Base::TearDown();
        }

        /** The overlay open over the parent, which `overlay` then points to; null when none is. */
        Overlay* trackOpenOverlay()
        {
            auto* opened = findOverlay();

            if (opened != nullptr)
                overlay = opened;

            return opened;
        }

        /** The overlay open over the parent; fails the test when there is more than one. */
        Overlay* findOverlay() const
        {
            Overlay* found = nullptr;

            for (auto* child : parent->getChildren())
                if (auto* candidate = dynamic_cast<Overlay*> (child))
                {
                    EXPECT_EQ (found, nullptr) << "more than one overlay is open";
                    found = candidate;
                }

            return found;
        }

        /** A child of the open overlay by component name; fails the test when there is none. */
        template <typename ComponentType>
        ComponentType& child (const juce::String& name)
        {
            auto* found = findChild<ComponentType> (*overlay, name);
            EXPECT_NE (found, nullptr) << name;
            return *found;
        }

        /** Where the overlay's centred panel of this size lies on the parent. */
        juce::Rectangle<int> centredPanel (int width, int height) const
        {
            return { (parent->getWidth() - width) / 2, (parent->getHeight() - height) / 2, width, height };
        }

        /** Runs the message loop until the overlay has deleted itself, for at most a second. */
        bool overlayGone (const juce::Component::SafePointer<Overlay>& watched)
        {
            return pumpUntil ([&] { return watched == nullptr; }, 1000);
        }

        /** For each way: opens an overlay, closes it that way, and expects it to delete itself with
            nothing reported. */
        void expectEachWayClosesSilently (const std::function<Overlay*()>& open,
                                          const std::vector<std::function<void()>>& ways,
                                          const std::function<bool()>& nothingReported)
        {
            for (size_t way = 0; way < ways.size(); ++way)
            {
                ASSERT_NE (open(), nullptr) << way;
                const juce::Component::SafePointer<Overlay> watched (overlay);

                ways[way]();

                EXPECT_TRUE (overlayGone (watched)) << way;
                EXPECT_TRUE (nothingReported()) << way;
            }
        }

        std::unique_ptr<juce::Component> parent;
        std::unique_ptr<ScopedDesktopWindow> window;
        Overlay* overlay = nullptr;
    };
}

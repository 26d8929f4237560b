/*
 * Builds a plain component with only a size; the caller owns it.
 */
#include "ui/browser/ModalOverlayFixture.h"

namespace UiTest
{
    std::unique_ptr<juce::Component> makeOverlayParent()
    {
        auto parent = std::make_unique<juce::Component>();
        parent->setSize (1200, 700);
        return parent;
    }
}

#pragma once

#include "ui/exchange/ExternalFileDrag.h"

/** The operating system's file drag, through the framework. Message thread. */
class SystemExternalFileDrag : public ExternalFileDrag
{
public:
    bool start (const juce::StringArray& files, juce::Component& source, std::function<void()> onFinished) override;
};

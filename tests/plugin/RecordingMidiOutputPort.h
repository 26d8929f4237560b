#pragma once

#include "plugin/MidiOutputPort.h"

#include <atomic>
#include <memory>
#include <vector>

/** What a recording output saw; outlives the output so a test can look after it was closed. */
struct MidiOutputRecord
{
    std::vector<juce::MidiMessage> sent;    // reserved up front: the audio thread must not allocate
    std::atomic<bool> closing { false };    // set when the output begins to close
    std::atomic<int> sendsAfterClosing { 0 };

    explicit MidiOutputRecord (size_t capacity = 65536) { sent.reserve (capacity); }
};

/** An external output that records what it is sent, for tests; no device needed. */
class RecordingMidiOutputPort final : public MidiOutputPort
{
public:
    explicit RecordingMidiOutputPort (std::shared_ptr<MidiOutputRecord> recordToFill)
        : record (std::move (recordToFill)) {}

    /** Closing takes a moment, as a device's may: a send that raced it would be seen. */
    ~RecordingMidiOutputPort() override
    {
        record->closing = true;
        juce::Thread::sleep (1);
    }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        if (record->closing)
            ++record->sendsAfterClosing;

        if (record->sent.size() < record->sent.capacity())
            record->sent.push_back (message);
    }

private:
    std::shared_ptr<MidiOutputRecord> record;
};

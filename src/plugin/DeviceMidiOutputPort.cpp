/*
 * Lists the system's MIDI outputs and opens one by name as a port that owns the device and passes
 * messages straight to it.
 */
#include "plugin/DeviceMidiOutputPort.h"

juce::StringArray DeviceMidiOutputPort::getAvailableDeviceNames()
{
    juce::StringArray names;

    for (const auto& device : juce::MidiOutput::getAvailableDevices())
        names.add (device.name);

    return names;
}

std::unique_ptr<MidiOutputPort> DeviceMidiOutputPort::open (const juce::String& name)
{
    for (const auto& device : juce::MidiOutput::getAvailableDevices())
    {
        if (device.name == name)
        {
            // Plain new is used because std::make_unique cannot reach the private constructor.
            if (auto opened = juce::MidiOutput::openDevice (device.identifier))
                return std::unique_ptr<MidiOutputPort> (new DeviceMidiOutputPort (std::move (opened)));

            // The first matching name decides; a later device with the same name is not tried.
            return nullptr;
        }
    }

    return nullptr;
}

DeviceMidiOutputPort::DeviceMidiOutputPort (std::unique_ptr<juce::MidiOutput> openedDevice)
    : device (std::move (openedDevice))
{
}

void DeviceMidiOutputPort::sendMessageNow (const juce::MidiMessage& message)
{
    device->sendMessageNow (message);
}

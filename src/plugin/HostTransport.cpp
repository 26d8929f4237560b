/*
 * Copies the host's play head into plain values, keeping the defaults wherever the host has
 * nothing to give.
 */
#include "plugin/HostTransport.h"

HostTransport HostTransport::read (juce::AudioPlayHead* playHead)
{
    HostTransport transport;

    if (playHead == nullptr)
        return transport;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return transport;

    transport.hasPosition = true;
    transport.playing = position->getIsPlaying();
    // PPQ counts quarter notes, so 2.5 becomes 10 sixteenths.
    transport.position16 = position->getPpqPosition().orFallback (0.0) * 4.0;
    transport.tempo = position->getBpm().orFallback (120.0);
    return transport;
}

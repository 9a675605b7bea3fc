#pragma once

#include "receiver/ReceiverStatus.h"

#include <juce_graphics/juce_graphics.h>

// The four status values a Receiver window shows, copied at one moment.
struct ReceiverShownStatus
{
    bool statusKnown = false;
    bool masterAlive = false;
    int32_t assignedRow = -1;
    int32_t receiverCount = 0;

    static ReceiverShownStatus of (const ReceiverStatus& status) noexcept;
    bool operator== (const ReceiverShownStatus&) const = default;
};

// What the status card says for a status: its line, detail line (may be empty)
// and dot colour, translated.
struct ReceiverStatusLines
{
    juce::String status;
    juce::String detail;
    juce::Colour dot;

    static ReceiverStatusLines forStatus (const ReceiverShownStatus& shown);
};

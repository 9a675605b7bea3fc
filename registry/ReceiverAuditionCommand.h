#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillo::registry
{
// A local-audition command as the Doruvu hands it to a Receiver's slot. The
// defaults are those of a stop (kind 2). A plain value; any thread.
struct ReceiverAuditionCommand
{
    static constexpr int32_t kindPlay = 1;
    static constexpr int32_t kindStop = 2;

    int32_t commandKind = kindStop;
    int32_t launchMode = 3; // the clip player's launch mode; 3 = on transport start
    juce::String path;      // the staged clip file
    int64_t databaseId = -1;
    double speed = 1.0;
    bool loop = true;
    bool region = false;
    double regionStart = 0.0;
    double regionEnd = 1.0;
    bool resumeInPlace = false;
    bool songAligned = false;
};
} // namespace quillo::registry

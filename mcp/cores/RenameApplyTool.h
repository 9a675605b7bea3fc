#pragma once

#include "mcp/cores/DefinitionApply.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

// rename_apply and rename_undo: one command to the running Quillo window that
// renames, then its job polled for at most a minute. Blocks the tool program's
// request thread for that long.
namespace quillo::mcp
{
// The poll's time: a millisecond counter and a sleep. Tests run the minute in
// milliseconds.
struct PollClock
{
    std::function<juce::int64()> nowMs;
    std::function<void (int ms)> sleep;

    static PollClock system();
};

// Void when the arguments are valid, else the error object. Runs before any Doruvu is looked for.
juce::var validateRenameApplyArgs (const juce::var& arguments);

juce::var toolRenameApply (const juce::var& arguments, const SendCommand& send, const PollClock& clock = PollClock::system());
juce::var toolRenameUndo (const SendCommand& send, const PollClock& clock = PollClock::system());
} // namespace quillo::mcp

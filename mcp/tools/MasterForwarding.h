#pragma once

#include "mcp/server/LoopbackClient.h"

#include <juce_core/juce_core.h>

// How a tool reaches the running Doruvu its call names: the call's "target", a fresh
// discovery, the choice of one Doruvu and one authenticated command. Request thread only.
namespace quillo::mcp
{
// Reads "target" (RpcError when it is not a string), discovers the live Masters and
// picks the one it names; false with the no-Doruvu or target error object in `failure`.
// `noneRunning` replaces the usual no-Doruvu object where a tool words it its own way.
bool findTargetMaster (const juce::var& arguments, MasterRec& chosen, juce::var& failure,
                       const juce::var& noneRunning = {});

// findTargetMaster, then the command sent to that Doruvu: its reply, or the failure
// object. The command is left as it is.
juce::var forwardToMaster (const juce::var& arguments, const juce::var& command);
} // namespace quillo::mcp

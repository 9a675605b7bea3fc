#pragma once

#include "master/loopback/LoopbackCommandServer.h"

// The 23 commands of the loopback server: their names, the request-id rule,
// and for each command its argument checks, its dispatch and the assembly of
// its reply. Runs on the server thread; the dispatchers that belong to the
// message thread are reached through the server's hand-off.
namespace quillo::loopback
{
bool isKnownCommand (const juce::String& cmd);

// A request id: an integral JSON number whose magnitude is at most 2^53 - 1.
bool readRequestId (const juce::var& value, juce::int64& id);

// Checks the arguments of `cmd` in `request`, carries the command out and adds
// the command's members to `reply`, which already holds "reqId".
void carryOutCommand (const juce::String& cmd, const juce::var& request, const LoopbackCommandServer::Dispatches& dispatches,
                      LoopbackCommandServer& server, juce::DynamicObject& reply);
} // namespace quillo::loopback

#pragma once

#include "master/loopback/LoopbackCommandServer.h"

// The seven commands whose dispatchers answer with objects of their own:
// generate_variations, the three rename commands, genre_apply, collection_apply
// and show_browse. Their checks, their dispatch and the merge of what the
// dispatcher returned into the reply. Server thread.
namespace quillo::loopback
{
// False when `cmd` is not one of them (nothing is added then).
bool carryOutObjectCommand (const juce::String& cmd, const juce::var& request, const LoopbackCommandServer::Dispatches& d,
                            LoopbackCommandServer& server, juce::DynamicObject& reply);
} // namespace quillo::loopback

#pragma once

#include "master/loopback/LoopbackCommandServer.h"

class QuilloMasterProcessor;

// The Doruvu's handlers of the tool-setting commands (set_groove, set_keyshift,
// drummap_select, groove_from_file): each patches the processor's record, stores
// it only when something changed and then raises the record's change counter.
// The arguments arrive checked. Message thread.
namespace quillo::loopback
{
// Fills those members of the dispatcher set; the processor outlives the server.
void installRemoteToolSettings (LoopbackCommandServer::Dispatches& dispatches, QuilloMasterProcessor& processor);
} // namespace quillo::loopback

#pragma once

#include "master/loopback/LoopbackCommandServer.h"

class QuilloMasterProcessor;

// The Doruvu's handlers of the grid commands (stack_launch, stack_clear,
// stack_load, stack_chordfit), over the processor's grid operations. The
// arguments arrive checked. Message thread.
namespace quillo::loopback
{
// Fills the grid members of the dispatcher set; the processor outlives the server.
void installRemoteGridCommands (LoopbackCommandServer::Dispatches& dispatches, QuilloMasterProcessor& processor);
} // namespace quillo::loopback

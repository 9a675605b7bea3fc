#pragma once

#include "master/loopback/LoopbackCommandServer.h"

class QuilloMasterProcessor;

// The Doruvu's handlers of rename_apply, rename_undo (message thread) and
// rename_status (server thread), over the processor's remote rename jobs. The
// arguments arrive checked.
namespace quillo::loopback
{
// Fills the rename members of the dispatcher set; the processor outlives the server.
void installRemoteRenameCommands (LoopbackCommandServer::Dispatches& dispatches, QuilloMasterProcessor& processor);
} // namespace quillo::loopback

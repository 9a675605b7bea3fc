#pragma once

#include "master/loopback/LoopbackCommandServer.h"

class QuilloMasterProcessor;

// The Doruvu's handlers of genre_apply, collection_apply and show_browse: saves of
// previewed definition changes, refused while an editor of them is open, another
// Doruvu could overwrite them or the library is not ready, and the browser switched to
// one definition. The request objects arrive checked. Message thread.
namespace quillo::loopback
{
// Fills the definition members of the dispatcher set; the processor outlives the server.
void installRemoteDefinitionCommands (LoopbackCommandServer::Dispatches& dispatches, QuilloMasterProcessor& processor);
} // namespace quillo::loopback

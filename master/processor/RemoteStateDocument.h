#pragma once

#include "master/loopback/RemoteAuditionResult.h"

class QuilloMasterProcessor;

namespace quillo::loopback
{
// The get_state document: output, Receivers, audition, tempo, the whole grid, the
// tool settings, the newest remote rename job and the chord-fit anchor, as one JSON
// object whose members keep their documented order. Never fails. Message thread.
RemoteAuditionResult buildRemoteStateDocument (QuilloMasterProcessor& processor);
} // namespace quillo::loopback

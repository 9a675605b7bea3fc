#pragma once

#include "registry/RegistryFileLayout.h"

namespace quillo::registry
{
// Frees what dead processes left in the file: receiver slots of dead Receivers,
// Doruvu slots of dead Masters, tokens no live Doruvu holds, and the Receivers of
// Masters that are gone (detached, so a live Doruvu can adopt them). A Doruvu's
// message thread, registry lock held.
struct DeadSlotCleanup
{
    // True when anything changed (one change publication was made then).
    static bool run (RegistryFileLayout& file, int64_t nowMs);
};
} // namespace quillo::registry

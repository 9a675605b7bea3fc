#pragma once

#include "library/scan/MidiFileWrite.h"

namespace LibraryScan
{
// A record the per-record fallback could not store; tried once more before the scan ends.
// A plain value holding its own copy, so the scan's lists may go first.
struct FailedWrite
{
    MidiFileWrite write;
    int kind = 0; // 0 from the new-files list, 1 from the changed-files list
};
} // namespace LibraryScan

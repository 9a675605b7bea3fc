#pragma once

#include "library/records/TransposeLimits.h"

#include <cstdint>
#include <vector>

class LibraryConnection;

// How many files already sit at one end of the stored pitch offsets. On the connection's
// own thread.
namespace TransposeLimitCount
{
// How many of the files hold the octave (else the semitone) offset at the upper (else
// the lower) limit. Cut into statements of at most 500 ids; a chunk that does not prepare
// counts nothing.
int count (const LibraryConnection& db, const std::vector<std::int64_t>& ids, bool octave, bool up);
} // namespace TransposeLimitCount

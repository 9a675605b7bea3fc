#pragma once

#include <cstdint>
#include <vector>

class QuilloDatabase;

// The stored pitch offsets a file may take, and how many files already sit at one end.
// On the connection's own thread.
namespace TransposeLimitCount
{
constexpr int octaveOffsetLimit = 4;
constexpr int semitoneOffsetLimit = 11;

// How many of the files hold the octave (else the semitone) offset at the upper (else
// the lower) limit. Cut into statements of at most 500 ids; a chunk that does not prepare
// counts nothing.
int count (const QuilloDatabase& db, const std::vector<std::int64_t>& ids, bool octave, bool up);
} // namespace TransposeLimitCount

/*
 * Repairs a snapshot in place rather than rejecting it: integers are clamped, and non-finite
 * doubles are replaced or have their effect switched off. Note entries past noteCount are left as
 * they are.
 */
#include "registry/audio/CellSnapshotSanitiser.h"

#include <algorithm>
#include <cmath>

namespace
{
int32_t clampInt (int32_t value, int32_t low, int32_t high) noexcept
{
    return std::clamp (value, low, high);
}

// NaN, infinities and negative values become 0.
double nonNegativeOrZero (double value) noexcept
{
    return std::isfinite (value) && value >= 0.0 ? value : 0.0;
}
} // namespace

void sanitiseCellSnapshot (CellSnapshot& s) noexcept
{
    s.channel = clampInt (s.channel, 1, 16);

    // -2 passes through unchanged; other negatives become -1, so -7 gives -1 and 200 gives 127.
    if (s.program != -2)
        s.program = s.program < 0 ? -1 : std::min (s.program, (int32_t) 127);

    // Clamped before the loop below, which uses it as its bound into notes.
    s.noteCount = clampInt (s.noteCount, 0, CellSnapshot::maxNotes);
    s.sourceNoteCount = std::max (s.sourceNoteCount, s.noteCount);

    s.loopLengthBeats = nonNegativeOrZero (s.loopLengthBeats);
    s.tempoBpm = nonNegativeOrZero (s.tempoBpm);

    if (! std::isfinite (s.launchPpq))
        s.launchPpq = -1.0;

    // The anchor itself stays non-finite; only realign is cleared.
    if (! std::isfinite (s.anchorPosition))
        s.realign = 0;

    for (int i = 0; i < s.noteCount; ++i)
    {
        auto& note = s.notes[i];
        note.start = nonNegativeOrZero (note.start);
        note.length = nonNegativeOrZero (note.length);
        note.note = clampInt (note.note, 0, 127);
        note.velocity = clampInt (note.velocity, 1, 127);
        note.channel = clampInt (note.channel, 1, 16);
    }
}

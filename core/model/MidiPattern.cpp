/*
 * Sorts a pattern's notes in place by start tick; its other event lists stay untouched.
 */
#include "core/model/MidiPattern.h"

#include <algorithm>

namespace MidiAlgorithms
{
void MidiPattern::sortEvents()
{
    std::sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b) {
        return a.startTick < b.startTick;
    });
}
} // namespace MidiAlgorithms

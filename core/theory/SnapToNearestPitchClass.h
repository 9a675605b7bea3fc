#pragma once

#include <vector>

namespace MidiAlgorithms
{
// Moves a pitch by the smallest step onto one of the pitch classes (entries are
// taken modulo 12). A tritone resolves downward; on equal steps the entry listed
// first wins. When that step leaves 0..127 the closest in-range pitch of an
// allowed class is taken instead, the lower one on a tie. An empty list keeps
// the pitch. Pure; any thread.
int snapToNearestPitchClass (int pitch, const std::vector<int>& pitchClasses);
} // namespace MidiAlgorithms

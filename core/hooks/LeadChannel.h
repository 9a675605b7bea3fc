#pragma once

#include "core/model/NoteEvent.h"

#include <vector>

// The channel that most looks like a file's lead melody. Stateless; any thread.
namespace LeadChannel
{
// Notes in ascending start order. 0-15, or -1 when no channel has a skyline of
// 40 notes over at least 5 distinct pitches; ties go to the lower channel.
int pick (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ppq);
} // namespace LeadChannel

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace QuilloRename
{
// A remark the rules attach to a new name: which fact was missing or uncertain and
// whether it was left out. The text functions are pure; any thread.
enum class RenameNote : std::int32_t
{
    NoType = 0,
    DrumsNoKey = 1,
    KeyUnclear = 2,
    NoKey = 3,
    Bpm120LeftOut = 4,
    NoBpm = 5,
    NoBars = 6,
    DrumsKeyUnsure = 7,
    Bpm120Unsure = 8,
    KeyUnsureLeftOut = 9,
    KeyUnsure = 10
};

// The English remark the batch-rename dialog shows (and translates), such as "No type".
juce::String renameNoteRemark (RenameNote note);
// The word the tool program reports the note under, such as "type_missing".
juce::String renameNoteCode (RenameNote note);
} // namespace QuilloRename

#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "ui/session/StackCellContext.h"
#include "ui/session/ThumbLoopAccessor.h"

#include <juce_core/juce_core.h>
#include <optional>

namespace quillo::ui
{
// The verbs the detail roll does.
namespace command
{
// Whether the detail piano roll is open.
struct DetailRollOpen
{
    using Result = bool;
};
// The detail piano roll over a pattern; a second open while one shows does nothing.
struct OpenDetailRoll
{
    NotePattern pattern;
    juce::File file;
    juce::String name;
    bool isLibraryFile = false;
    ThumbLoopAccessor loop;
    std::optional<StackCellContext> stackCell;
    bool patternIncludesStoredShift = false;
    std::optional<TransformChain> chain;
};
struct CloseDetailRoll
{
};
// A fraction of the selected file's axis snapped to whole beats.
struct SnapToRollBeats
{
    using Result = double;
    double position = 0.0;
};
// Finished note patterns: a roll step waiting for its pattern completes.
struct CompleteRollNavigation
{
};
} // namespace command
} // namespace quillo::ui

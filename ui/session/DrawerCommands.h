#pragma once

#include "core/midi/NotePattern.h"
#include "core/stack/MidiStackCell.h"
#include "ui/session/FileContextItem.h"

#include <juce_core/juce_core.h>
#include <memory>
#include <optional>
#include <vector>

struct RenameInputs;

namespace quillo::ui
{
// The verbs the tool drawer does.
namespace command
{
// The chord-fit tool takes the file as its reference and opens.
struct UseAsChordFitReference
{
    juce::String path;
};
// The batch rename card over these files.
struct OpenBatchRename
{
    std::vector<FileContextItem> items;
};
// The batch rename card over files a drop brought in, with their inputs; false while a rename still runs.
struct OpenBatchRenameWithInputs
{
    using Result = bool;
    int count = 0;
    std::shared_ptr<RenameInputs> inputs;
};
// The grid receives the list's random set.
struct SendRandomSet
{
};
// The auto-split card for the library file.
struct AutoSplit
{
    juce::int64 fileId = 0;
};
// The batch rename card over the files under a folder.
struct OpenBatchRenameForFolder
{
    juce::String path;
};
// Key Shift on or off, with its panel, tab and pills; the running audition follows.
struct SetKeyShiftEnabled
{
    bool on = false;
};
// Chord Fit on or off, with its panel, tab and pills; the running audition follows.
struct SetChordFitEnabled
{
    bool on = false;
};
// A grid cell's file in the Variations or Split tool, kept there while the selection stays.
struct OpenCellInTool
{
    MidiStack::Cell cell;
    int tool = 0;
};
// The groove and drum-map stages on or off, as Key Shift and Chord Fit above.
struct SetGrooveEnabled
{
    bool on = false;
};
struct SetDrumMapEnabled
{
    bool on = false;
};
// The tool's tab comes forward, the drawer opening (the grid stays while a row is muted or soloed).
struct RevealToolTab
{
    int tool = 0;
};
// The Variations and Split tools take their file's stored loop region again.
struct ReapplyToolLoops
{
};
// Finished note patterns: the grid and the tools draw them.
struct DrawerPatternsReady
{
};

// The grid cell's playback starts or stops.
struct ToggleGridCell
{
    int row = 0, column = 0;
};
// The pattern the grid shows in the cell; none while there is no grid or the cell is empty.
struct GridCellPattern
{
    using Result = std::optional<NotePattern>;
    int row = 0, column = 0;
};
} // namespace command
} // namespace quillo::ui

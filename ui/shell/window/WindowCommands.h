#pragma once

#include "core/audition/TransformChain.h"
#include "ui/fileops/FileContextItem.h"
#include "ui/session/WindowCommandDispatcher.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
// The verbs one area of the window asks of another, each done by the one area named
// above its group. An area performs them through WindowContext::commands and never
// holds the area that does them. State that several areas read belongs in the window
// model; a command with a Result is for the rare question only one area can answer.
namespace command
{
//==== Done by the browse area ===========================================================
// The list view on the file's folder, the search and collections cleared, the file selected.
struct RevealInLibrary
{
    juce::int64 fileId = 0;
};
// The file's star rating as the list's own edit writes it.
struct RateFile
{
    juce::int64 fileId = 0;
    int stars = 0;
};
// A remote audition's file becomes the selected one at this shown row, without the list's own callbacks.
struct SelectFollowedRow
{
    juce::int64 fileId = 0;
    int row = 0;
};
// A galaxy pick becomes the selected file.
struct SelectGalaxyPick
{
    juce::int64 fileId = 0;
};

//==== Done by the galaxy ================================================================
// The galaxy opens on the file's neighbourhood.
struct ShowInGalaxy
{
    juce::int64 fileId = 0;
};
// The map takes the keys on a later turn of the message loop, if it still shows.
struct FocusGalaxyLater
{
};

//==== Done by the tool drawer ===========================================================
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
// The grid receives the list's random set.
struct SendRandomSet
{
};
// The auto-split card for the library file.
struct AutoSplit
{
    juce::int64 fileId = 0;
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
// The drum map or the groove on or off, with its panel and tab.
struct SetDrumMapEnabled
{
    bool on = false;
};
struct SetGrooveEnabled
{
    bool on = false;
};
// The tool's tab opens (a pill switched on with the auto-reveal setting).
struct RevealToolTab
{
    int tool = 0;
};
// The key-shift and chord-fit panels and the tabs show a switch made outside them;
// `snappedBack`: the key shift's target went back to the file's own key.
struct ShowKeyShiftSwitch
{
    bool on = false;
    bool snappedBack = false;
};
struct ShowChordFitSwitch
{
    bool on = false;
};
// The Variations and Split tools take their file's stored loop region again.
struct ReapplyToolLoops
{
};

//==== Done by the audition ==============================================================
// The library file's audition starts, or stops when it plays.
struct StartOrStopAudition
{
    juce::int64 fileId = 0;
};
// A click at a fraction of the file's thumbnail axis.
struct SeekAudition
{
    juce::int64 fileId = 0;
    double position = 0.0;
};
// The tool chain plus the selected file's stored shift.
struct ActiveTransform
{
    using Result = TransformChain;
};
// The drum mapping alone while its mapped preview of the selected file plays, else the active chain.
struct MappedPreviewTransform
{
    using Result = TransformChain;
};
// The tempo the audition plays at, by the processor's rule.
struct AuditionTempo
{
    using Result = double;
};
// The browser audition takes the loop region the library file plays.
struct ApplyLoopRegionForAudition
{
    juce::int64 fileId = 0;
};
// The views that follow the audition read its play states afresh.
struct ShowAudition
{
};
// The same for the playheads.
struct ShowPlayhead
{
};

//==== Done by the inspector =============================================================
// The inspector and the tool panels take the selected file afresh.
struct ShowSelectedFile
{
};
// The selected file's loop region was edited elsewhere (the detail roll) or reset.
struct SelectedFileLoopChanged
{
    double start = 0.0, end = 1.0;
};
struct SelectedFileLoopReset
{
};

//==== Done by the detail roll ===========================================================
// A fraction of the selected file's axis snapped to whole beats.
struct SnapToRollBeats
{
    using Result = double;
    double position = 0.0;
};

//==== Done by the window's cards ========================================================
// The file-type card that patches the loaded rows in place.
struct OpenFileTypeCard
{
    std::vector<FileContextItem> items;
};
// A message card; dropped while another card shows.
struct ShowMessage
{
    juce::String title, text;
};
// The yes/no card; refused (false) while another card shows.
struct AskConfirmation
{
    using Result = bool;
    juce::String name, title, message, confirmText;
    std::function<void()> onConfirm;
};
// The short receipt over the window's foot.
struct ShowReceipt
{
    juce::String text;
    bool wide = false;
};

//==== Done by the window =================================================================
// The content lays its areas out again (a panel was shown, hidden or resized).
struct LayoutContent
{
};
} // namespace command

// The window's one dispatcher of those verbs.
class WindowCommands : public WindowCommandDispatcher
{
};
} // namespace quillo::ui

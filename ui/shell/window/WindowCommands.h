#pragma once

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

//==== Done by the galaxy ================================================================
// The galaxy opens on the file's neighbourhood.
struct ShowInGalaxy
{
    juce::int64 fileId = 0;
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

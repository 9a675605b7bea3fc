#pragma once

#include "ui/session/FileContextItem.h"

#include <functional>
#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

namespace quillo::ui
{
class FileTextInputOverlay;

// The verbs the window's cards does.
namespace command
{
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
// The text card made by `card`; refused (false) while another text card shows.
struct OpenTextInput
{
    using Result = bool;
    std::function<std::unique_ptr<FileTextInputOverlay>()> card;
    std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit;
};
// The file-type card over a folder's files; the list reloads after instead of patching rows.
struct OpenFileTypeCardForFolder
{
    std::vector<FileContextItem> items;
};

// The settings window; ignored while one is open.
struct ShowSettings
{
};
// The note pattern cache is dropped: a root came back online.
struct ClearNotePatternCache
{
};
} // namespace command
} // namespace quillo::ui

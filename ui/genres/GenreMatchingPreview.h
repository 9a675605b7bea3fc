#pragma once

#include "ui/genres/GenreEditorPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quillo::ui
{
// Where the selected genre's files are: its pinned folders with their file counts,
// then the folders holding most of the files tagged with it. Message thread.
class GenreEditorPanel::MatchingFoldersPreview : public juce::Component
{
public:
    struct FolderEntry
    {
        juce::String label;
        int fileCount = 0;
    };

    void paint (juce::Graphics&) override;

    // ".../" and the folder's last three path pieces (the empty ones dropped) and "/":
    // "/Volumes/Library/MIDI/House/Deep" gives ".../MIDI/House/Deep/".
    static juce::String shortFolderLabel (const juce::String& folderPath);
    // The height the rows need: 30 without rows, else 18 a row and 16.
    int contentHeight() const noexcept { return entries.empty() ? 30 : 18 * (int) entries.size() + 16; }

    std::vector<FolderEntry> entries;
    juce::String emptyText;
};
} // namespace quillo::ui

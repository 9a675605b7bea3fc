#pragma once

#include "ui/genres/GenreEditorPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// One keyword of the selected genre; a press on its right 18 px removes it.
// The remove callback may delete the chip: nothing of it is touched afterwards.
class GenreEditorPanel::KeywordChip : public juce::Component
{
public:
    explicit KeywordChip (juce::String keyword) : text (std::move (keyword)) {}

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::String text;
    std::function<void()> onRemove;
};

// One pinned folder of the selected genre; a press on its right 24 px removes it.
class GenreEditorPanel::PinnedFolderChip : public juce::Component
{
public:
    explicit PinnedFolderChip (juce::String folder) : path (std::move (folder)) {}

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The path as shown: whole up to 45 characters, else ".../parent/folder/".
    static juce::String displayText (const juce::String& path);

    juce::String path;
    std::function<void()> onRemove;
};

// One preset colour; outlined in white while it is the genre's colour.
class GenreEditorPanel::ColorSwatch : public juce::Component
{
public:
    explicit ColorSwatch (juce::Colour c) : colour (c) {}

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::Colour colour;
    bool selected = false;
    std::function<void (juce::Colour)> onClick;
};
} // namespace quillo::ui

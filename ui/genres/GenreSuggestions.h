#pragma once

#include "ui/genres/GenreEditorPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace quillo::ui
{
// The clickable heading of the folder suggestions. Message thread.
class GenreEditorPanel::SuggestionsHeader : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit SuggestionsHeader (GenreEditorPanel& owner) : owner (owner) {}
    ~SuggestionsHeader() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    // The title and the subtitle for the section's state.
    std::pair<juce::String, juce::String> texts() const;

    GenreEditorPanel& owner;
    bool hovered = false;
};

// The folder names offered as keywords, one 26 px row each. Message thread.
class GenreEditorPanel::SuggestionsPanel : public juce::Component, public juce::TooltipClient
{
public:
    explicit SuggestionsPanel (GenreEditorPanel& owner) : owner (owner) {}
    ~SuggestionsPanel() override = default;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;
    // A press at a point of the list: "+" adopts the row's name, below the rows shows all.
    void press (juce::Point<int> position);

    // The list's height: 30 before the scan delivered or without suggestions, else
    // 26 a shown row and 4, or 26 more for the row offering the rest.
    static int desiredHeight (bool scanned, int suggestionCount, bool showAll);

    GenreEditorPanel& owner;
    int hoveredRow = -1;
};
} // namespace quillo::ui

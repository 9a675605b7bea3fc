#pragma once

#include "app/platform/DesktopOpen.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace quillo::ui
{
// "Melody 87% · Rhythm 50%": the part scores of 0 or more, halves to even, 0..100.
juce::String similarScoreLine (const LibraryBrowse::SuggestionRecord& record);

// The match bar's filled width for a track width and a combined score.
int similarMatchWidth (int trackWidth, float score);

// One duplicate or similar file: play, preview, name and score, match bar,
// key and tempo, "Show in browser" and (duplicates) "Finder". Message thread.
class QuilloAnalysisPanel::SimilarFileRow : public juce::Component
{
public:
    SimilarFileRow (QuilloAnalysisPanel& owner, LibraryBrowse::SuggestionRecord record, bool isDuplicate);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void setPlayingLook (bool on);

    QuilloAnalysisPanel& panel;
    LibraryBrowse::SuggestionRecord record;
    bool isDuplicate = false;
    bool hovered = false;
    PlayStyledButton playButton;
    bool isPlaying = false;
    NoteThumbnailComponent preview;
    juce::Label nameLabel, scoreLabel;
    StyledButton showButton { juce::translate ("Show in browser"), StyledButton::Secondary };
    StyledButton finderButton { juce::translate (quillo::platform::fileManagerName()), StyledButton::Secondary };
    juce::Rectangle<int> matchArea, keyBpmArea;
};

class QuilloAnalysisPanel::SimilarContent : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit SimilarContent (QuilloAnalysisPanel& owner) : panel (owner) {}
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    QuilloAnalysisPanel& panel;
};

class QuilloAnalysisPanel::SimilarViewport : public juce::Viewport
{
public:
    explicit SimilarViewport (QuilloAnalysisPanel& owner) : panel (owner) {}
    void visibleAreaChanged (const juce::Rectangle<int>&) override;

    QuilloAnalysisPanel& panel;
};
} // namespace quillo::ui

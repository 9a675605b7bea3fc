#pragma once

#include "core/midi/NotePattern.h"
#include "ui/notes/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
// One result card of the hooks tool: a motif (index 0-3), the hidden gem (4) or
// the loop suggestion (100), with its own looping thumbnail. Message thread only.
class HookCard : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Data
    {
        int index = -1;
        juce::String title, subtitle;
        juce::Colour colour;
        NotePattern pattern;
        std::vector<int> noteColourIndices;
        bool playing = false;
        int score = -1;
        juce::String filePath;
        juce::String displayName;
    };

    HookCard();
    ~HookCard() override;

    void setData (Data newData);
    void updateGutterButtons();
    // The loop length the idle thumbnail shows: the pattern's end in whole bars.
    double idleAxisBeats() const;
    void setSounding (bool sounding);
    void setPlayhead (double position, double lengthBeats);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // The pill's look for a score; exposed for the painting test.
    static bool scoreIsStrong (int score) { return score >= 80; }

    Data data;
    NoteThumbnailComponent thumbnail;
    double loopStart = 0.0, loopEnd = 1.0;
    bool loopActive = false;
    bool hovered = false;
    juce::Rectangle<int> scoreBounds;
    std::function<void (int, bool)> onHoverChanged;
    std::function<void (int)> onPlay, onOpenDetail, onDrag;

private:
    void refreshHover();
};
} // namespace quillo::ui

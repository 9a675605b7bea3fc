#pragma once

#include "ui/groove/GroovePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The main viewport's content: lays itself out through the panel and paints the
// seed line and the library header. Message thread only.
class QuilloGroovePanel::ScrollContent : public juce::Component
{
public:
    explicit ScrollContent (QuilloGroovePanel& owner) : panel (owner) {}
    void resized() override { panel.layoutScrollContent(); }
    void paint (juce::Graphics&) override;

    QuilloGroovePanel& panel;
};

// A viewport that keeps the wheel to itself, so the list inside it never scrolls
// the panel's main viewport.
class QuilloGroovePanel::GreedyViewport : public juce::Viewport
{
public:
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        useMouseWheelMoveIfNeeded (e, wheel);
    }
};

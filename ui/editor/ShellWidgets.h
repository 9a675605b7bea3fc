#pragma once

#include "ui/editor/BrowseEditor.h"

#include "ui/shell/VResizer.h"

#include <functional>
#include <utility>
#include <vector>

// The frame pieces of the browse window that the layout pass places. Message thread.

// Holds every area of the window; scaled as a whole by the UI scale.
class QuilloBrowseEditor::ContentComp : public juce::Component
{
public:
    explicit ContentComp (QuilloBrowseEditor& owner);
    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

private:
    QuilloBrowseEditor& editor;
};

// The status footer.
class QuilloBrowseEditor::Panel : public juce::Component
{
public:
    Panel();
    void paint (juce::Graphics&) override;
    // Each repaints the footer only when what it shows changed.
    void showStatus (const quillo::ui::StatusFooterText& text);
    void showNotice (const juce::String& text, bool fullWidth);
    void reserveRightWidth (int width);

    juce::String leftText { "Status" };
    juce::String rightText;
    bool rightTextFullWidth = false;
    double progress = -1.0;
    juce::Colour background { 0xff141414 };
    int reservedRightWidth = 0;
};

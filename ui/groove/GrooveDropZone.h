#pragma once

#include "ui/groove/GroovePanel.h"
#include "ui/notes/GrooveProfileStrip.h"
#include "ui/toolkit/AnimatedChevron.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The groove donor box: takes a dropped MIDI or ".agr" file or a drag from the file
// table, offers Browse and, with a donor, its name, summary, unload button, the step
// profile and the Timing and Velocity knobs below a 40 px header that collapses the
// box. It reports and the panel decides. Message thread only.
class QuilloGroovePanel::GrooveDropZone : public juce::Component,
                                          public juce::SettableTooltipClient,
                                          public juce::FileDragAndDropTarget,
                                          public juce::DragAndDropTarget
{
public:
    class ClearDonorButton : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        std::function<void()> onClick;
        bool hovered = false;
    };

    GrooveDropZone();
    ~GrooveDropZone() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails& details) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool hasDonor() const { return donorName.isNotEmpty(); }
    // Expanded again at once, the chevron open without animation.
    void expandNow();
    int browseWidth() const;
    // The replace pill's area in the header; empty when there is none.
    juce::Rectangle<int> replacePillArea() const;
    juce::String collapsedTail() const;

    std::function<void (const juce::String&, juce::int64)> onDonorDropped;
    std::function<void()> onBrowse;
    std::function<void()> onClear;
    juce::String donorName;
    juce::String donorInfo;
    bool dragHover = false;
    bool collapsed = false;
    std::function<void()> onCollapseToggled;
    quillo::ui::AnimatedChevron chevron { this, quillo::ui::AnimatedChevron::Down };
    quillo::ui::StyledButton browseButton;
    ClearDonorButton clearButton;
    GrooveProfileStrip profileStrip;
    quillo::ui::RotaryValueKnob* timingKnob = nullptr;
    quillo::ui::RotaryValueKnob* velocityKnob = nullptr;

    static constexpr int headerHeight = 40;

private:
    void setHover (bool on);
};

// The "⤓" sign drawn as a path: the font has no glyph for it. Returns the width used.
float paintDropArrowSign (juce::Graphics&, juce::Rectangle<float> box, juce::Colour colour);

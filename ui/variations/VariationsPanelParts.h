#pragma once

#include "ui/toolkit/QuilloLookAndFeel.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/variations/VariationCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small components of the Variations panel: its collapsible section headers,
// the parameter card, the AI badge, the combo-box font and the footer's drag
// button. Message thread only.

// A section header: chevron, title and summary, and an optional play button.
// A click (not a drag) toggles the section.
class VariationsLocalHeader : public juce::Component
{
public:
    explicit VariationsLocalHeader (bool withPlayButton);
    ~VariationsLocalHeader() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    const bool hasPlayButton;
    bool collapsed = false;
    juce::String title, summary;
    VariationIconButton playButton { VariationIconButton::Kind::Play };
    std::function<void()> onToggle, onPlay;
};

class VariationsComboFontLnF : public quillo::ui::QuilloLookAndFeel
{
public:
    juce::Font getComboBoxFont (juce::ComboBox&) override;
};

// The card drawn behind the parameter rows.
class VariationsParamStrip : public juce::Component
{
public:
    VariationsParamStrip();
    void paint (juce::Graphics&) override;
};

// The amber "AI" badge in front of the creativity row.
class VariationsAiBadge : public juce::Component
{
public:
    VariationsAiBadge();
    void paint (juce::Graphics&) override;
};

// Drags the files its provider returns once the pointer moved 6 px from the press.
class VariationsDragSelectedButton : public quillo::ui::StyledButton
{
public:
    VariationsDragSelectedButton();
    ~VariationsDragSelectedButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    std::function<juce::StringArray()> filesToDrag;

private:
    bool dragStarted = false; // one drag per press
};

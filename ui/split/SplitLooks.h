#pragma once

#include "ui/toolkit/QuilloLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The Split panel's small visual pieces: its mode tab, the combo-box font, the
// dark drop-down look of its menu buttons and its icon glyphs. Message thread.

// A part's name as the window shows it: the core names the track of a channel that
// several tracks use in English (" (Track 2)"), as its files keep it; this says it in
// the window's language.
juce::String shownPartName (const juce::String& name);

// A voice split's part name as the window shows it: the core names voices in English,
// as their files keep them; this says the name in the window's language.
juce::String shownVoiceName (const juce::String& name);

// One of the three mode tabs; a press released outside the tab does nothing.
class SplitModeTab : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit SplitModeTab (const juce::String& caption);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    const juce::String caption;
    bool selected = false;
    bool hovered = false;
    std::function<void()> onClick;
};

class SplitComboFontLnF : public quillo::ui::QuilloLookAndFeel
{
public:
    juce::Font getComboBoxFont (juce::ComboBox&) override;
};

// Caption at the left, a small chevron at the right.
class SplitMenuButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

// Icon glyphs of fixed design size, centred in the given rectangle.
namespace SplitIcons
{
juce::Path cardsViewIcon (juce::Rectangle<float> r);
juce::Path listViewIcon (juce::Rectangle<float> r);
juce::Path dragHandleIcon (juce::Rectangle<float> r);
juce::Path sendToStackIcon (juce::Rectangle<float> r);
juce::Path playAllIcon (juce::Rectangle<float> r);
} // namespace SplitIcons

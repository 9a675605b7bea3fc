/*
 * Shows a labelled switch in the top 20 pixels and paints a wrapped grey hint below it, worded for
 * the current toggle state. Measuring and painting build the hint through the same layout
 * function, so the height reported for a width fits the text later drawn at that width.
 */
#include "ui/rename/BatchRenameUnsureSwitch.h"

#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
namespace
{
constexpr int hintLeft = 34; // under the toggle's label, not its box
constexpr int hintTop = 22;

juce::String hintText (bool on)
{
    return on ? juce::translate ("On: unsure keys, keys for drum files and a tempo of 120 are written. Marked in the preview.")
              : juce::translate ("Off: unsure keys, keys for drum files and a tempo of 120 are left out.");
}

juce::TextLayout hintLayout (bool on, int width)
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (0.0f);
    text.append (hintText (on), uiFont (11.0f, juce::Font::plain), juce::Colour (0xff8a8a8a));
    juce::TextLayout layout;
    layout.createLayout (text, (float) std::max (width, 1));
    return layout;
}
} // namespace

BatchRenameUnsureSwitch::BatchRenameUnsureSwitch() : toggle ({}, PillToggle::LabelledSwitch)
{
    toggle.setLabel (juce::translate ("Write values even if unsure"));
    toggle.onChange = [this] (bool)
    {
        // The hint is painted by this component, not by the toggle, so a changed state needs its
        // own repaint.
        repaint();
        if (onChange)
            onChange();
    };
    addAndMakeVisible (toggle);
}

int BatchRenameUnsureSwitch::getIdealHeight (int width) const
{
    const auto t = width - hintLeft;
    const auto hOn = (int) std::ceil (hintLayout (true, t).getHeight());
    const auto hOff = (int) std::ceil (hintLayout (false, t).getHeight());
    // Uses the taller of the two hints, so flipping the switch never changes the height asked for.
    // Hints of 28 and 15 pixels give 20 + max (32, 19) = 52.
    return 20 + std::max (std::max (hOn, 14) + 4, hOff + 4);
}

void BatchRenameUnsureSwitch::paint (juce::Graphics& g)
{
    const auto w = std::max (getWidth() - hintLeft, 0);
    hintLayout (toggle.getToggleState(), w)
        .draw (g, juce::Rectangle<int> (hintLeft, hintTop, w, std::max (getHeight() - hintTop, 0)).toFloat());
}

void BatchRenameUnsureSwitch::resized()
{
    toggle.setBounds (0, 0, std::max (0, std::min (getWidth(), 300)), std::min (getHeight(), 20));
}
} // namespace quillo::ui

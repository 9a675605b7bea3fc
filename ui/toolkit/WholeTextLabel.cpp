/*
 * Measures the label's text against its inner width before painting, and paints only the
 * background when the text would not fit.
 */
#include "ui/toolkit/WholeTextLabel.h"

namespace quillo::ui
{
bool WholeTextLabel::textShowsWhole() const
{
    const auto text = getText();
    if (text.isEmpty())
        return true;
    // The look-and-feel supplies the font because it is what Label painting uses; its getLabelFont
    // takes a non-const Label, hence the cast.
    const auto font = getLookAndFeel().getLabelFont (const_cast<WholeTextLabel&> (*this));
    const auto room = getBorderSize().subtractedFrom (getLocalBounds()).getWidth();
    // A scale of 0 means JUCE's default squeeze. With a scale of 0.7, text 100 pixels wide needs
    // 70 pixels of room.
    const float squeeze = getMinimumHorizontalScale() > 0.0f ? getMinimumHorizontalScale() : juce::Font::getDefaultMinimumHorizontalScaleFactor();
    return room > 0 && font.getStringWidthFloat (text) * squeeze <= (float) room;
}

void WholeTextLabel::paint (juce::Graphics& g)
{
    if (textShowsWhole())
        juce::Label::paint (g);
    else
        g.fillAll (findColour (juce::Label::backgroundColourId));
}
} // namespace quillo::ui

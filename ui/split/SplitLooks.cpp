/*
 * Shows core part names in the window's language and draws the panel's tab, menu button and
 * glyphs. The name functions recognise a fixed English pattern, translate its template and put the
 * number back in; other track names pass through unchanged, while other voice names are looked up
 * whole. The glyph functions return paths only, so colour and stroke are left to the caller.
 */
#include "ui/split/SplitLooks.h"

#include "core/split/ChannelExtractor.h"

juce::String shownPartName (const juce::String& name)
{
    const juce::String open (" (Track ");
    // The last match is used, so a name that itself contains " (Track 1)" loses just its final
    // suffix to the translation.
    const int at = name.lastIndexOf (open);
    if (at < 0 || ! name.endsWithChar (')'))
        return name;
    const auto number = name.substring (at + open.length(), name.length() - 1);
    if (number.isEmpty() || ! number.containsOnly ("0123456789"))
        return name;
    // The name goes in last, so a part name that happens to contain "{track}" is not altered by
    // the number's replacement.
    return TRANS ("{name} (Track {track})").replace ("{track}", number).replace ("{name}", name.substring (0, at));
}

juce::String shownVoiceName (const juce::String& name)
{
    const juce::String numbered (ChannelExtractor::numberedVoiceName);
    // The text before the placeholder is taken from the core's own template, so recognition
    // follows the core if that wording changes.
    const auto prefix = numbered.upToFirstOccurrenceOf ("{number}", false, false);
    const auto number = name.substring (prefix.length());
    if (name.startsWith (prefix) && number.isNotEmpty() && number.containsOnly ("0123456789"))
        return TRANS (numbered).replace ("{number}", number);
    return TRANS (name);
}

#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include <algorithm>

SplitModeTab::SplitModeTab (const juce::String& text) : caption (text)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setInterceptsMouseClicks (true, false);
}

void SplitModeTab::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SplitModeTab::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SplitModeTab::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the pointer has left it,
    // so the position has to be tested here.
    const auto p = e.getPosition();
    if (onClick && p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight())
        onClick();
}

void SplitModeTab::paint (juce::Graphics& g)
{
    // A selected tab drops the hover look, although hovered stays set until the mouse leaves.
    quillo::ui::paintQuilloTab (g, getLocalBounds(), caption, selected, hovered && ! selected);
}

juce::Font SplitComboFontLnF::getComboBoxFont (juce::ComboBox&) { return quillo::ui::uiFont (11.0f); }

void SplitMenuButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                       bool highlighted, bool down)
{
    // The half-pixel inset centres the 1 px outline on whole pixels; a pressed button moves down
    // by 1 px.
    juce::Rectangle<float> r (0.5f, down ? 1.5f : 0.5f, (float) std::max (0, button.getWidth() - 1),
                              (float) std::max (0, button.getHeight() - 1));
    g.setColour (juce::Colour (highlighted ? 0xff252525u : 0xff141414u));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (highlighted ? 0xc73a3a3au : 0x943a3a3au));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

void SplitMenuButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int a = std::max (0, button.getWidth() - 12);
    // The chevron gets up to 9 px and the caption the rest. At 80 px wide a is 68, the text runs
    // from 6 to 65 and the chevron from 66 to 73.
    const int c = std::min (a, 9);
    const int tw = a - c;
    const float s = (float) std::max (0, c - 2);
    const float cy = (float) std::max (0, button.getHeight()) / 2.0f;
    const float x1 = (float) tw + 7.0f;
    const bool enabled = button.isEnabled(); // false when any parent is disabled

    juce::Path chevron;
    chevron.startNewSubPath (x1, cy - 1.5f);
    chevron.lineTo (x1 + s / 2.0f, cy + 2.0f);
    chevron.lineTo (x1 + s, cy - 1.5f);
    g.setColour (juce::Colour (enabled ? 0xe08a8a8au : 0x618a8a8au));
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setFont (quillo::ui::uiFont (11.0f));
    g.setColour (button.findColour (juce::TextButton::textColourOffId).withAlpha ((juce::uint8) (enabled ? 0xff : 0x73)));
    g.drawText (button.getButtonText(), 6, 0, tw, button.getHeight(), juce::Justification::centredLeft, true);
}

namespace SplitIcons
{
namespace
{
juce::Point<float> origin (juce::Rectangle<float> r, float w, float h)
{
    // For a rectangle smaller than the design the offset is negative, so the glyph overhangs
    // equally on both sides rather than shrinking.
    return { r.getX() + (r.getWidth() - w) / 2.0f, r.getY() + (r.getHeight() - h) / 2.0f };
}
} // namespace

juce::Path cardsViewIcon (juce::Rectangle<float> r)
{
    const auto o = origin (r, 12.0f, 12.0f);
    juce::Path p;
    for (const auto offset : { juce::Point<float> (0, 0), { 6.8f, 0 }, { 0, 6.8f }, { 6.8f, 6.8f } })
        p.addRoundedRectangle (o.x + offset.x, o.y + offset.y, 5.2f, 5.2f, 1.0f);
    return p;
}

juce::Path listViewIcon (juce::Rectangle<float> r)
{
    const auto o = origin (r, 12.0f, 11.0f);
    juce::Path p;
    for (const float row : { 0.0f, 4.2f, 8.4f })
    {
        p.addRoundedRectangle (o.x, o.y + row + 0.3f, 2.0f, 2.0f, 0.5f);
        p.addRoundedRectangle (o.x + 3.5f, o.y + row + 0.6f, 8.5f, 1.4f, 0.6f);
    }
    return p;
}

juce::Path dragHandleIcon (juce::Rectangle<float> r)
{
    const auto c = r.getCentre();
    juce::Path p;
    for (const float dy : { -4.4f, 0.0f, 4.4f })
        for (const float dx : { -2.2f, 2.2f })
            p.addEllipse (c.x + dx - 1.4f, c.y + dy - 1.4f, 2.8f, 2.8f);
    return p;
}

juce::Path sendToStackIcon (juce::Rectangle<float> r)
{
    const auto o = origin (r, 16.0f, 11.0f);
    juce::Path p;
    p.addRectangle (o.x, o.y + 4.8f, 3.5f, 1.4f);
    p.addTriangle (o.x + 3.0f, o.y + 3.1f, o.x + 3.0f, o.y + 7.9f, o.x + 5.4f, o.y + 5.5f);
    // Four columns end at 6.2 + 3 * 2.55 + 2 = 15.85 and four rows at 3 * 2.85 + 2.3 = 10.85, just
    // inside the 16 by 11 design.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            p.addRectangle (o.x + 6.2f + 2.55f * (float) c, o.y + 2.85f * (float) row, 2.0f, 2.3f);
    return p;
}

juce::Path playAllIcon (juce::Rectangle<float> r)
{
    const auto o = origin (r, 12.0f, 10.0f);
    juce::Path p;
    p.addTriangle (o.x, o.y + 1.0f, o.x, o.y + 9.0f, o.x + 5.0f, o.y + 5.0f);
    for (const float y : { 1.3f, 4.3f, 7.3f })
        p.addRectangle (o.x + 6.5f, o.y + y, 5.5f, 1.4f);
    return p;
}
} // namespace SplitIcons

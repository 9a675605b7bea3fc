/*
 * Draws the small parts of the genre editor and turns presses on them into callbacks. The chips
 * change no genre themselves: a press on the right-hand strip calls onRemove, and a swatch hands
 * its colour to onClick. The owner does the work and sets the state that paint shows.
 */
#include "ui/genres/GenreEditorChips.h"

#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
void GenreEditorPanel::KeywordChip::mouseDown (const juce::MouseEvent& e)
{
    // On a chip 100 px wide the strip starts at x = 83; presses further left do nothing.
    if (e.x > getWidth() - 18 && onRemove)
        onRemove();
}

void GenreEditorPanel::KeywordChip::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (bounds, 10.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (bounds, 10.0f, 1.0f);
    g.setFont (uiFont (11.0f));
    g.setColour (juce::Colour (0xffd3d3d3));
    // The text gets w - 30 px from x = 8, so on a 100 px chip it ends at 78, short of the cross.
    // The nested limits keep the width from going negative on a very narrow chip.
    g.drawText (text, 8, 2, juce::jmax (0, juce::jmax (0, w - 16) - 14), juce::jmax (0, h - 4), juce::Justification::centredLeft, true);
    // A chip narrower than 18 px gives the cross its whole width, so the box does not start left
    // of the chip.
    const int e = juce::jmin (w, 18);
    g.setColour (juce::Colour (0xff5a5a5a));
    g.drawText ("x", w - e + 4, 4, juce::jmax (0, e - 8), juce::jmax (0, h - 8), juce::Justification::centred, false);
}

juce::String GenreEditorPanel::PinnedFolderChip::displayText (const juce::String& path)
{
    if (path.length() <= 45)
        return path;
    juce::StringArray pieces;
    // Both kinds of slash separate folders. Dropping the empty pieces keeps a trailing slash from
    // counting as the last folder: a long path ending in "Loops/House/" shows as
    // ".../Loops/House/".
    pieces.addTokens (path, "/\\", {});
    pieces.removeEmptyStrings();
    const auto folder = pieces.isEmpty() ? juce::String() : pieces[pieces.size() - 1];
    const auto parent = pieces.size() < 2 ? juce::String() : pieces[pieces.size() - 2];
    return ".../" + parent + "/" + folder + "/";
}

void GenreEditorPanel::PinnedFolderChip::mouseDown (const juce::MouseEvent& e)
{
    if (e.x > getWidth() - 24 && onRemove)
        onRemove();
}

void GenreEditorPanel::PinnedFolderChip::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (0xff1e2a1e));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (juce::Colour (0xff2a3a2a));
    // The half-pixel inset keeps the 1 px line, which is centred on its path, inside the chip's
    // bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f, 4.0f, 1.0f);

    // Centres the 10 px high icon: at h = 24 it runs from 7 to 17. The body starts 2.5 px below
    // the tab's top and overlaps the tab's lower part.
    const float c = (float) h / 2.0f - 5.0f;
    juce::Path icon;
    icon.addRoundedRectangle (6.0f, c + 2.5f, 12.0f, 7.5f, 1.5f);
    icon.addRoundedRectangle (6.0f, c, 5.76f, 4.0f, 1.5f, 1.5f, true, true, false, false);
    g.setColour (juce::Colour (0xffff8c00));
    g.fillPath (icon);

    g.setFont (uiFont (11.0f));
    g.setColour (juce::Colour (0xffe0e0e0));
    // The path runs from the icon's right side to w - 20, where the box of the cross begins;
    // longer text is cut with an ellipsis.
    g.drawText (displayText (path), 24, 0, w - 44, h, juce::Justification::centredLeft, true);
    g.setFont (uiFont (14.0f));
    g.setColour (juce::Colour (0xff808080));
    g.drawText ("x", w - 20, 0, 16, h, juce::Justification::centred, false);
}

void GenreEditorPanel::ColorSwatch::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick (colour);
}

void GenreEditorPanel::ColorSwatch::paint (juce::Graphics& g)
{
    // Inset by 1 px because the 2 px selection outline is centred on this edge and would otherwise
    // be clipped by the component.
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
    g.setColour (colour);
    g.fillRoundedRectangle (area, 3.0f);
    if (selected)
    {
        g.setColour (juce::Colours::white);
        g.drawRoundedRectangle (area, 3.0f, 2.0f);
    }
}
} // namespace quillo::ui

/*
 * Shows the recent paths in a fixed set of row buttons that are created once and then reused.
 * setPaths hands each path to the row at its index, hides the rows left over and lays them out
 * again. A click passes the row's full path to onPick and then hides the list.
 */
#include "ui/chordfit/ChordFitRecentDropdown.h"

#include "ui/toolkit/QuilloFonts.h"

ChordFitRecentDropdown::RecentRow::RecentRow() : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ChordFitRecentDropdown::RecentRow::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The one pixel margin leaves room for the pressed face to move down without being cut off.
    auto face = getLocalBounds().reduced (1).toFloat();
    if (down)
        face.translate (0.0f, 1.0f);
    // A disabled row never lights up, even under the mouse or with keyboard focus.
    const bool lit = isEnabled() && (highlighted || down || hasKeyboardFocus (false));
    g.setColour (juce::Colour (lit ? 0xff292929 : 0xff141414));
    g.fillRoundedRectangle (face, 8.0f);
    if (lit)
    {
        g.setColour (juce::Colour (0xffff8c00));
        g.drawRoundedRectangle (face.reduced (0.5f), 8.0f, 1.2f);
    }
    else
    {
        g.setColour (juce::Colour (isEnabled() ? 0xd93a3a3a : 0x733a3a3a));
        g.drawRoundedRectangle (face.reduced (0.5f), 8.0f, 1.0f);
    }
    g.setColour (juce::Colour (isEnabled() ? 0xffe8e8e8 : 0xff8a8a8a));
    g.setFont (quillo::ui::uiFont (13.0f));
    g.drawText (getButtonText(), juce::Rectangle<int> (12, 0, getWidth() - 24, getHeight()), juce::Justification::centredLeft, true);
}

ChordFitRecentDropdown::ChordFitRecentDropdown()
{
    for (auto& r : rows)
    {
        r = std::make_unique<RecentRow>();
        // Added hidden; setPaths makes a row visible once it has a path.
        addChildComponent (*r);
    }
}

void ChordFitRecentDropdown::setPaths (const juce::StringArray& newPaths)
{
    paths = newPaths;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        auto& r = *rows[(size_t) i];
        r.setVisible (i < paths.size());
        if (i >= paths.size())
            continue;
        const auto path = paths[i];
        // juce::File expects an absolute path, so other text is shown as it stands.
        const auto name = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path;
        if (r.getButtonText() != name)
        {
            r.setButtonText (name);
            r.repaint();
        }
        r.setTooltip (path);
        // The callback holds its own copy of the path, so a click does not look it up by index in
        // the list.
        r.onClick = [this, path]
        {
            if (onPick)
                onPick (path);
            setVisible (false);
        };
    }
    resized();
    repaint();
}

void ChordFitRecentDropdown::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f, 1.0f);
}

void ChordFitRecentDropdown::resized()
{
    // Rows of 36 px every 42 px from y 6, each clipped to what is left.
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const int y = 6 + i * 42;
        // At a height of 100, row 2 starts at 90 and gets 10 px, while row 3 starts at 132 and
        // gets 0 instead of a negative height.
        rows[(size_t) i]->setBounds (6, y, juce::jmax (0, getWidth() - 12), juce::jlimit (0, 36, getHeight() - y));
    }
}

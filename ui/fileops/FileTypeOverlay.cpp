/*
 * Turns the semicolon-separated type lists of the chosen files into tri-state rows and back into
 * lists. The constructor counts how many files hold each type and derives the row states; clicks
 * and Clear then change only those states, and buildResult() combines them with the untouched
 * original lists when apply() runs. The None row, known by its empty key, stands for files without
 * a type. rowAt() and paint() each work out the same centred card from the shared constants, so
 * hit areas and drawing have to change together.
 */
#include "ui/fileops/FileTypeOverlay.h"

#include "core/analysis/MidiClassification.h"
#include "ui/fileops/ModalOverlay.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
    // Rows do not scroll: row i starts at headerH + rowH * i inside the card, so each added type
    // pushes the last row 30 pixels further towards the footer line that paint() draws at 330.
    constexpr int cardW = 260, cardH = 370, headerH = 32, rowH = 30;

    // Tokens exactly as stored: "drums; bass" holds " bass", which is not bass.
    juce::StringArray tokensOf (const juce::String& list)
    {
        return juce::StringArray::fromTokens (list, ";", "");
    }

    // With three files, a count of 0 is unchecked, 3 is checked and 2 is mixed. Zero is tested
    // first, so an empty file set gives unchecked rows rather than checked ones.
    int stateFor (int count, int total)
    {
        return count == 0 ? 0 : (count == total ? 1 : 2);
    }

    juce::String badgeFor (const FileTypeOverlay::TypeRow& row)
    {
        if (row.key.isEmpty())
            return "-";
        for (const auto& type : MidiClassification::getAllTypes())
            if (type.name.equalsIgnoreCase (row.key))
                return juce::translate (type.tag);
        return {};
    }
} // namespace

// fileCount can read files.size() because files is declared, and so initialised, before it; by
// then the parameter has been moved from.
FileTypeOverlay::FileTypeOverlay (TypeList chosen)
    : files (std::move (chosen)), fileCount ((int) files.size()), clearButton (juce::translate ("Clear")),
      cancelButton (juce::translate ("Cancel")), okButton (juce::translate ("OK"))
{
    setWantsKeyboardFocus (true);

    for (const auto& type : MidiClassification::getAllTypes())
    {
        // The key stays the untranslated name because it is compared with the stored tokens and
        // written back; only the label is translated.
        TypeRow row { type.name, juce::translate (type.displayName), juce::Colour (type.accentColour) };
        // A file counts once per type, even if its list names the type twice.
        for (const auto& [id, list] : files)
            row.count += tokensOf (list).contains (type.name) ? 1 : 0;
        row.state = stateFor (row.count, fileCount);
        rows.push_back (row);
    }
    TypeRow none { {}, juce::translate ("None (-)"), juce::Colour (0xff555555) };
    // Only an entirely empty list counts here; a list whose tokens match no known type adds to no
    // row.
    for (const auto& [id, list] : files)
        none.count += list.isEmpty() ? 1 : 0;
    none.state = stateFor (none.count, fileCount);
    rows.push_back (none);

    // Clear also unchecks None, yet OK afterwards still gives each file an empty list, because no
    // row is left to contribute a key.
    clearButton.onClick = [this] {
        for (auto& row : rows)
            row.state = 0;
        repaint();
    };
    cancelButton.onClick = [this] { exitModalState (0); };
    okButton.onClick = [this] { apply(); };
    for (auto* button : { &clearButton, &cancelButton, &okButton })
        addAndMakeVisible (*button);
}

// The handler gets the result while the overlay is still modal; the exit code 1 follows even when
// no handler is set.
void FileTypeOverlay::apply()
{
    const auto result = buildResult();
    if (onApply)
        onApply (result);
    exitModalState (1);
}

// Checked types go to each file, mixed ones only to files that had them. For files "drums" and
// "bass;drums", leaving bass mixed keeps it on the second file alone. The lists are rebuilt in row
// order, so a type stored twice comes out once.
FileTypeOverlay::TypeList FileTypeOverlay::buildResult() const
{
    TypeList result;
    // Only a checked None empties the lists; a mixed None merely says that some files had no type
    // when the card opened.
    const bool noneChecked = std::any_of (rows.begin(), rows.end(), [] (const TypeRow& r) { return r.key.isEmpty() && r.state == 1; });
    for (const auto& [id, list] : files)
    {
        juce::StringArray keys;
        if (! noneChecked)
        {
            const auto old = tokensOf (list);
            for (const auto& row : rows)
                if (row.key.isNotEmpty() && (row.state == 1 || (row.state == 2 && old.contains (row.key))))
                    keys.add (row.key);
        }
        result.emplace_back (id, keys.joinIntoString (";"));
    }
    return result;
}

int FileTypeOverlay::rowAt (juce::Point<int> p) const
{
    const int left = getWidth() / 2 - cardW / 2, top = getHeight() / 2 - cardH / 2;
    if (p.x < left || p.x >= left + cardW || p.y < top || p.y >= top + cardH)
        return -1;
    const int relY = p.y - top;
    // This has to come before the division, which rounds towards zero: (31 - 32) / 30 is 0 and
    // would turn the header's last line into row 0.
    if (relY < headerH)
        return -1;
    const int index = (relY - headerH) / rowH;
    return index < (int) rows.size() ? index : -1;
}

// Mixed and unchecked rows become checked, checked ones unchecked, so clicks never lead back to
// mixed. Checking a type clears None but leaves the other types alone; checking None clears all
// types. Repainting is left to the caller.
void FileTypeOverlay::toggleRow (int index)
{
    if (index < 0 || index >= (int) rows.size())
        return;
    auto& row = rows[(size_t) index];
    if (row.state == 1)
    {
        row.state = 0;
        return;
    }
    row.state = 1;
    // None and the types exclude each other.
    for (auto& other : rows)
        if (&other != &row && (row.key.isEmpty() || other.key.isEmpty()))
            other.state = 0;
}

// Mouse moves within one row end here without a repaint; -1 stands for no row.
void FileTypeOverlay::setHoveredRow (int index)
{
    if (index == hoveredRow)
        return;
    hoveredRow = index;
    repaint();
}

void FileTypeOverlay::mouseMove (const juce::MouseEvent& e)
{
    setHoveredRow (rowAt (e.getPosition()));
}

void FileTypeOverlay::mouseExit (const juce::MouseEvent&)
{
    setHoveredRow (-1);
}

void FileTypeOverlay::mouseUp (const juce::MouseEvent& e)
{
    // The row under the release point is toggled, wherever the press began.
    const int index = rowAt (e.getPosition());
    if (index < 0)
        return;
    toggleRow (index);
    repaint();
}

bool FileTypeOverlay::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::returnKey))
    {
        apply();
        return true;
    }
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }
    return false;
}

juce::String FileTypeOverlay::title() const
{
    return fileCount >= 2 ? TRANS ("Set Type for {count} Files").replace ("{count}", juce::String (fileCount)) : TRANS ("Set Type");
}

void FileTypeOverlay::paint (juce::Graphics& g)
{
    const int cx = getWidth() / 2 - cardW / 2, cy = getHeight() / 2 - cardH / 2;
    const juce::Colour line (0xff3a3a3a);
    paintDimLayer (g, getLocalBounds());

    const juce::Rectangle<float> card ((float) cx, (float) cy, (float) cardW, (float) cardH);
    g.setColour (juce::Colour (0xff2b2b2b));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (line);
    g.drawRoundedRectangle (card, 8.0f, 1.0f);

    g.setColour (juce::Colour (0xff323232));
    g.fillRect (cx, cy, cardW, headerH);
    g.setColour (line);
    g.fillRect (cx, cy + headerH - 1, cardW, 1);

    const bool several = fileCount >= 2;
    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (title(), cx + 14, cy, titleWidth, headerH, juce::Justification::centredLeft, true);

    const juce::Colour accent (0xff4a90d9);
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        const int rowY = cy + headerH + rowH * i;
        if (i == hoveredRow)
        {
            g.setColour (line);
            g.fillRect (cx, rowY, cardW, rowH);
        }

        const juce::Rectangle<float> box ((float) cx + 14, (float) rowY + 7, 16, 16);
        g.setColour (juce::Colour (0xff1e1e1e));
        g.fillRoundedRectangle (box, 3.0f);
        if (row.state == 1)
        {
            g.setColour (accent);
            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (juce::Colours::white);
            g.setFont (uiFont (12.0f, juce::Font::bold));
            g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")), box, juce::Justification::centred, false);
        }
        else if (row.state == 2)
        {
            g.setColour (accent);
            g.drawRoundedRectangle (box, 3.0f, 1.5f);
            g.setFont (uiFont (14.0f, juce::Font::bold));
            g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")), box, juce::Justification::centred, false);
        }
        else
        {
            g.setColour (juce::Colour (0xff666666));
            g.drawRoundedRectangle (box, 3.0f, 1.5f);
        }

        const juce::Rectangle<float> badge ((float) cx + 40, (float) rowY + 6, 48, 18);
        g.setColour (row.colour);
        g.fillRoundedRectangle (badge, 3.0f);
        g.setColour (row.key.isEmpty() ? juce::Colour (0xffaaaaaa) : juce::Colours::white);
        g.setFont (uiFont (10.0f, juce::Font::bold));
        g.drawText (badgeFor (row), badge, juce::Justification::centred, false);

        g.setColour (juce::Colour (0xffcccccc));
        g.setFont (uiFont (13.0f));
        g.drawText (row.label, cx + 96, rowY, typeNameWidth, rowH, juce::Justification::centredLeft, true);

        // The count is the one taken at opening, so it keeps showing the files' stored state while
        // the boxes change.
        if (several)
        {
            g.setColour (juce::Colour (0xff888888));
            g.setFont (uiFont (11.0f));
            g.drawText (juce::String (row.count) + "/" + juce::String (fileCount), cx + 210, rowY, 36, rowH,
                        juce::Justification::centredRight, false);
        }
    }

    g.setColour (line);
    g.fillRect (cx, cy + 330, cardW, 1);
}

void FileTypeOverlay::resized()
{
    // The card's top is at half the height minus 185, so the buttons start at 338 inside it: 8
    // below the footer line and, being 24 high, 8 above the card's bottom edge.
    const int w = getWidth(), y = getHeight() / 2 + 153;
    clearButton.setBounds (w / 2 - 116, y, 50, 24);
    cancelButton.setBounds (w / 2 - 2, y, 60, 24);
    okButton.setBounds (w / 2 + 66, y, 50, 24);
}
} // namespace quillo::ui

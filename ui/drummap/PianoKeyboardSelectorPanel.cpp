/*
 * Draws a scrollable 128-key piano on which the user picks a note for one mapping row, and handles
 * its mouse input. Clicks end in pick, which sounds the note and reports it through callbacks
 * together with rowIndex; the arrow buttons at the bottom move rowIndex to a neighbouring row.
 * Painting and hit testing share keyX and the window offsets, and scrollX ties the keyboard to the
 * overview strip above it. Key names are copied from the rows into keyInfo, which has to be
 * rebuilt when the row or the rows change. In note values, -1 is the None key and noKey means no
 * key was hit.
 */
#include "ui/drummap/PianoKeyboardSelectorPanel.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
// White keys of the octave that start left of each pitch class. A black key gets the count up to
// its right-hand white neighbour, so C# is 1, like D.
constexpr int whiteOfPitchClass[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
constexpr bool isBlack[12] = { false, true, false, true, false, false, true, false, true, false, true, false };
// Notes 0-127 contain 75 white keys, which share the strip's 860 pixels at about 11.47 each.
constexpr float overviewKey = 860.0f / 75.0f;
// keysTop is windowY plus the 16 pixels above the keys that hold the note numbers. These values
// must move together with the literals in the mouse handlers and paint.
constexpr int keysTop = 70, windowX = 37, windowY = 54;

// The number of white keys below a note.
int whitesBelow (int note) { return note / 12 * 7 + whiteOfPitchClass[note % 12]; }
// Keys start 16 below the window's top, so black keys end at 116 and white ones at 201.
// findNoteInKeyboard repeats both ends as literals.
int keyHeight (int note) { return isBlack[note % 12] ? 100 : 185; }

juce::Colour groupColour (DrumGroup group)
{
    // The order follows DrumGroup's values and the legend's labels in paint; a value outside 0-5
    // takes the last colour.
    static const juce::uint32 colours[] = { 0xffc0504d, 0xff3d85c6, 0xffe0c040, 0xff4caf50, 0xff9a6bc9, 0xff8a8a8a };
    const auto i = (int) group;
    return juce::Colour (colours[i >= 0 && i < 6 ? i : 5]);
}

float clampScroll (float x) { return juce::jlimit (0.0f, (float) PianoKeyboardSelectorPanel::maxScroll, x); }

juce::Path keyShape (float x, float w, float h)
{
    juce::Path p;
    // Only the two bottom corners are rounded.
    p.addRoundedRectangle (x, 16.0f, w, h, 3.0f, 3.0f, false, false, true, true);
    return p;
}
} // namespace

// The rows are pointed to, not copied. A null list gives a plain keyboard without row navigation,
// legend or footer.
PianoKeyboardSelectorPanel::PianoKeyboardSelectorPanel (int row, int currentNote, const std::vector<DrumMapProcessor::DrumMapRow>* rowList,
                                                        bool source)
    : selectedNote (currentNote), rowIndex (row), rows (rowList), editsSource (source)
{
    rebuildKeyInfo();
    setInterceptsMouseClicks (true, true);
    prevButton = std::make_unique<juce::TextButton>();
    nextButton = std::make_unique<juce::TextButton>();
    // Both buttons are created even without rows, because updateNavigationButtons and paint
    // dereference them.
    for (auto* b : { prevButton.get(), nextButton.get() })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (*b);
    }
    prevButton->onClick = [this] { navigateToRow (-1); };
    nextButton->onClick = [this] { navigateToRow (1); };
    updateNavigationButtons();
    scrollX = (float) scrollFor (currentNote);
}

// mouseUp releases nothing, so the last previewed note is let go here when the panel closes.
PianoKeyboardSelectorPanel::~PianoKeyboardSelectorPanel()
{
    if (lastPreviewNote >= 0 && onNoteReleased != nullptr)
        onNoteReleased (lastPreviewNote);
}

juce::String PianoKeyboardSelectorPanel::getNoteName (int note)
{
    if (note < 0)
        return "-";
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Octaves count from -2: note 36 gives 36 / 12 - 2 = 1, so "C1", and note 60 is "C3".
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

// The left edge in keyboard pixels, before scrolling. A black key is 20 wide and starts 10 left of
// the line between its white neighbours, which centres it there: note 37 starts at 22 *
// whiteKeyWidth - 10.
int PianoKeyboardSelectorPanel::keyX (int note)
{
    note = juce::jlimit (0, 127, note);
    return whiteKeyWidth * whitesBelow (note) - (isBlack[note % 12] ? 10 : 0);
}

int PianoKeyboardSelectorPanel::keyWidth (int note)
{
    return isBlack[juce::jlimit (0, 127, note) % 12] ? 20 : whiteKeyWidth;
}

int PianoKeyboardSelectorPanel::keyCentre (int note)
{
    return keyX (note) + keyWidth (note) / 2;
}

int PianoKeyboardSelectorPanel::scrollFor (int note)
{
    // Without a note the view opens around note 36.
    const int c = note < 0 ? 36 : juce::jmin (note, 127);
    return juce::jlimit (0, maxScroll, keyCentre (c) - viewWidth / 2);
}

// Takes a point in panel coordinates and undoes the translation paint applies to the keyboard. The
// caller has to check the window's left and right edges, since only the height is tested here.
int PianoKeyboardSelectorPanel::findNoteInKeyboard (juce::Point<int> p) const
{
    if (p.y < keysTop)
        return noKey;
    const float kx = (float) p.x + scrollX - (float) windowX;
    const int ky = p.y - windowY;
    // Black keys overlap the white ones and are painted on top, so they are tried first. The limit
    // 170 is windowY 54 plus their lower end at 116; a miss falls through to the white keys.
    if (p.y < 170)
        for (int n = 0; n < 128; ++n)
            if (isBlack[n % 12] && (float) keyX (n) <= kx && kx < (float) (keyX (n) + 20) && ky < 116)
                return n;
    if (p.y > 254)
        return noKey;
    for (int n = 0; n < 128; ++n)
        if (! isBlack[n % 12] && (float) keyX (n) <= kx && kx < (float) (keyX (n) + 32) && ky < 201)
            return n;
    return noKey;
}

// Fills keyInfo from the side being edited, source or target. Painting then reads these copies and
// never follows the rows pointer.
void PianoKeyboardSelectorPanel::rebuildKeyInfo()
{
    keyInfo.fill ({});
    if (rows == nullptr || gone() || rows->empty())
        return;
    for (const auto& row : *rows)
    {
        const int n = noteOf (row);
        const auto name = (editsSource ? row.sourceInst : row.targetInst).trim();
        // The first row naming a note wins.
        if (n >= 0 && n <= 127 && keyInfo[(size_t) n].name.isEmpty() && name.isNotEmpty() && name != "-")
            keyInfo[(size_t) n] = { name, classifyDrumName (name) };
    }
}

void PianoKeyboardSelectorPanel::updateNavigationButtons()
{
    if (rows == nullptr)
    {
        prevButton->setVisible (false);
        nextButton->setVisible (false);
        return;
    }
    // When gone() holds, the count is 0 and both tests below hide their button before rows is
    // read.
    const int count = gone() ? 0 : (int) rows->size();
    const auto setText = [] (juce::TextButton& b, const juce::String& text)
    {
        // An unchanged label is not set again.
        if (b.getButtonText() != text)
            b.setButtonText (text);
        b.setVisible (true);
    };
    // With 3 rows, row 0 hides this button and row 2 hides the next one. A rowIndex of -1 still
    // offers row 0 as the next.
    if (rowIndex < 1 || rowIndex - 1 >= count)
        prevButton->setVisible (false);
    else
        setText (*prevButton, "<- " + getNoteName (noteOf ((*rows)[(size_t) rowIndex - 1])));
    if (rowIndex >= count - 1 || rowIndex < -1)
        nextButton->setVisible (false);
    else
        setText (*nextButton, getNoteName (noteOf ((*rows)[(size_t) rowIndex + 1])) + " ->");
}

// Moves the picker to a neighbouring row without sounding or reporting a note. lastClickedNote
// stays, so the key clicked before keeps its outline.
void PianoKeyboardSelectorPanel::navigateToRow (int delta)
{
    if (gone() || rows == nullptr || ! juce::isPositiveAndBelow (rowIndex + delta, (int) rows->size()))
        return;
    rowIndex += delta;
    selectedNote = noteOf ((*rows)[(size_t) rowIndex]);
    rebuildKeyInfo();
    updateNavigationButtons();
    if (selectedNote >= 0)
    {
        const int n = juce::jmin (selectedNote, 127);
        const float x = (float) keyX (n), w = (float) keyWidth (n);
        // The view moves only when the key is not wholly visible, and then centres it.
        if (x < scrollX || x + w > scrollX + (float) viewWidth)
            scrollX = clampScroll (x + w / 2.0f - (float) (viewWidth / 2));
    }
    repaint();
}

// Takes a key, or -1 for None. The old preview is released before the new note is pressed, and
// None sounds nothing.
void PianoKeyboardSelectorPanel::pick (int r)
{
    if (lastPreviewNote >= 0 && lastPreviewNote != r && onNoteReleased != nullptr)
        onNoteReleased (lastPreviewNote);
    if (r >= 0)
    {
        if (onNotePressed != nullptr)
            onNotePressed (r);
        lastPreviewNote = r;
    }
    selectedNote = r;
    lastClickedNote = r;
    if (onNotePicked != nullptr)
        onNotePicked (r, rowIndex);
    // The callback may have changed the rows, so the names are read again after it.
    rebuildKeyInfo();
    repaint();
}

// Converts strip pixels to white keys and then to keyboard pixels, and centres the view there. A
// click 430 pixels in lies 37.5 white keys along.
void PianoKeyboardSelectorPanel::jumpOverview (float mouseX)
{
    const float m = (float) overviewLeft();
    scrollX = clampScroll (juce::jlimit (0.0f, 860.0f, mouseX - m) / overviewKey * (float) whiteKeyWidth - (float) (viewWidth / 2));
}

void PianoKeyboardSelectorPanel::mouseMove (const juce::MouseEvent& e)
{
    const int px = e.x, py = e.y;
    int hover = noKey;
    // The None key is tested apart because it lies outside the scrolling window.
    if (px >= 5 && px < 37 && py >= 70 && py < 255)
        hover = -1;
    else if (py >= 70 && py <= 254 && px >= 37 && px <= 932)
        hover = findNoteInKeyboard ({ px, py });
    // Repainting only on a change saves redrawing the whole keyboard for each mouse movement.
    if (hover != hoverNote)
    {
        hoverNote = hover;
        repaint();
    }
}

void PianoKeyboardSelectorPanel::mouseExit (const juce::MouseEvent&)
{
    hoverNote = noKey;
    repaint();
}

void PianoKeyboardSelectorPanel::mouseDown (const juce::MouseEvent& e)
{
    const int px = e.x, py = e.y, m = overviewLeft();
    const bool stripRow = py >= 5 && py <= 34;
    // Only a press on the strip starts a drag, so dragging off a key does not scroll.
    if (stripRow && px >= m && px < m + 860)
    {
        draggingOverview = true;
        jumpOverview (e.position.x);
        repaint();
        return;
    }
    if (stripRow && px >= m - 30 && px < m - 8)
    {
        // 224 pixels are seven 32-pixel white keys, one octave.
        scrollX = clampScroll (scrollX - 224.0f);
        repaint();
        return;
    }
    if (stripRow && px >= m + 868 && px < m + 890)
    {
        scrollX = clampScroll (scrollX + 224.0f);
        repaint();
        return;
    }
    int r = noKey;
    if (px >= 5 && px < 37 && py >= 70 && py < 255)
        r = -1;
    else if (py >= 70 && py < 255 && px >= 37 && px < 933)
        r = findNoteInKeyboard ({ px, py });
    if (r != noKey)
        pick (r);
}

void PianoKeyboardSelectorPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingOverview)
        jumpOverview (e.position.x);
    repaint();
}

void PianoKeyboardSelectorPanel::mouseUp (const juce::MouseEvent&)
{
    draggingOverview = false;
    repaint();
}

void PianoKeyboardSelectorPanel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The stronger axis counts, so sideways and vertical wheels both scroll. A delta of 0.5 moves
    // 48 pixels, one and a half white keys.
    const float d = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    scrollX = clampScroll (scrollX + d * 96.0f);
    repaint();
}

void PianoKeyboardSelectorPanel::resized()
{
    if (rows == nullptr)
        return;
    prevButton->setBounds (5, getHeight() - 33, 70, 28);
    nextButton->setBounds (getWidth() - 75, getHeight() - 33, 70, 28);
}

// Draws in keyboard coordinates and relies on paint for the clip and translation. Layers go from
// the body up: shade or highlight, outline, texts, then the group stripe.
void PianoKeyboardSelectorPanel::paintKey (juce::Graphics& g, int n)
{
    const bool black = isBlack[n % 12];
    const float x = (float) keyX (n), w = (float) keyWidth (n), h = (float) keyHeight (n);
    // After moving to another row, two keys can be highlighted: the row's note and the last one
    // clicked.
    const bool selected = n == selectedNote || n == lastClickedNote;
    const auto& info = keyInfo[(size_t) n];
    const bool named = info.name.isNotEmpty();
    const auto shape = keyShape (x, w, h);

    g.setGradientFill (juce::ColourGradient (juce::Colour (black ? 0xff34363a : 0xfff4f2ee), 0.0f, 16.0f,
                                             juce::Colour (black ? 0xff17181a : 0xffe2dfd8), 0.0f, 16.0f + h, false));
    g.fillPath (shape);
    if (black)
    {
        const float b = std::floor (h / 9.0f);
        juce::Path bevel;
        bevel.addRoundedRectangle (x + 2.0f, 16.0f + h - b - 1.0f, w - 4.0f, b, 2.0f, 2.0f, false, false, true, true);
        g.setColour (juce::Colour (0xff45474c));
        g.fillPath (bevel);
    }
    // Keys that no row names are darkened, unless selected.
    if (! named && ! selected)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x47));
        g.fillPath (shape);
    }
    if (selected)
    {
        g.setColour (juce::Colour (0xffff8c00));
        g.fillPath (shape);
    }
    else if (n == hoverNote)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
        g.fillPath (shape);
    }
    if (n == lastClickedNote)
    {
        g.setColour (juce::Colours::white);
        g.strokePath (shape, juce::PathStrokeType (2.0f));
    }
    else
    {
        g.setColour (black ? juce::Colours::black : juce::Colour (0xffb8b4ac));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }

    const auto nameColour = selected ? juce::Colours::white : juce::Colour (black ? 0xffd3d3d3 : 0xff555555);
    g.setColour (nameColour);
    g.setFont (uiFont (black ? 10.0f : 11.0f));
    if (black)
        g.drawText (DrumMapProcessor::getGMNoteName (n), juce::Rectangle<float> (x, 18.0f, w, 12.0f), juce::Justification::centred, false);
    else
        g.drawText (DrumMapProcessor::getGMNoteName (n), juce::Rectangle<float> (x, 16.0f + h - 29.0f, w, 29.0f), juce::Justification::centred, false);

    if (! named)
        return;
    {
        // The name runs upward along the key's middle line.
        juce::Graphics::ScopedSaveState state (g);
        // The clip is set before the rotation, so it stays upright and keeps long names inside the
        // key.
        g.reduceClipRegion (juce::Rectangle<float> (x, 16.0f, w, h).toNearestInt());
        // After the turn, len runs vertically. A white key's name spans 149 - 27.5 = 121.5 to
        // 176.5, which keeps it below the black keys ending at 116.
        const float cx = x + w / 2.0f, cy = black ? 65.0f : 149.0f, len = black ? 67.0f : 55.0f, thick = black ? 18.0f : 30.0f;
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, cx, cy));
        g.setColour (black ? nameColour : (selected ? juce::Colours::white : juce::Colour (0xff333333)));
        g.setFont (uiFont (12.0f));
        g.drawText (info.name, juce::Rectangle<float> (cx - len / 2.0f, cy - thick / 2.0f, len, thick), juce::Justification::centredLeft, true);
    }
    juce::Graphics::ScopedSaveState state (g);
    // Clipping to the key's shape makes the stripe follow the rounded corners.
    g.reduceClipRegion (shape);
    g.setColour (groupColour (info.group));
    const float stripe = black ? 4.0f : 5.0f;
    g.fillRect (juce::Rectangle<float> (x, 16.0f + h - stripe, w, stripe));
}

void PianoKeyboardSelectorPanel::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight(), m = overviewLeft();
    const float fm = (float) m;

    // The overview strip, its ticks, the selection bar and the window marker.
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRoundedRectangle ((float) m, 5.0f, 860.0f, 30.0f, 3.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle ((float) m, 5.0f, 860.0f, 30.0f, 3.0f, 1.0f);
    for (int n = 0; n < 128; ++n)
    {
        const auto& info = keyInfo[(size_t) n];
        g.setColour (info.name.isNotEmpty() ? groupColour (info.group) : juce::Colour (0xff2c2c2c));
        const float wn = (float) whitesBelow (n);
        if (isBlack[n % 12])
            g.fillRect (juce::Rectangle<float> (fm + overviewKey * wn - 3.44f, 8.0f, 6.88f, 11.0f));
        else
            g.fillRect (juce::Rectangle<float> (fm + overviewKey * wn, 21.0f, overviewKey - 1.0f, 12.0f));
    }
    if (selectedNote >= 0 && selectedNote <= 127)
    {
        g.setColour (juce::Colours::white);
        g.fillRect (juce::Rectangle<float> (fm + overviewKey * (float) whitesBelow (selectedNote) + overviewKey / 2.0f - 1.0f, 5.0f, 2.0f, 30.0f));
    }
    // The strip's scale applied to scrollX: the marker spans 28 of the 75 white keys, the part in
    // view.
    const juce::Rectangle<float> marker (fm + scrollX / 32.0f * overviewKey, 5.0f, 28.0f * overviewKey, 30.0f);
    g.setColour (juce::Colour (draggingOverview ? 0x59ff8c00u : 0x1fff8c00u));
    g.fillRect (marker);
    g.setColour (juce::Colour (draggingOverview ? 0xffffc266 : 0xffff8c00));
    g.drawRoundedRectangle (marker, 3.0f, draggingOverview ? 3.0f : 2.0f);

    // Octave labels.
    g.setColour (juce::Colour (0xff808080));
    g.setFont (uiFont (9.0f));
    for (int i = 0; i <= 10; ++i)
    {
        // Every seventh white key is a C: i = 3 lies 21 keys along and is labelled C1, note 36.
        const int t = (int) (fm + overviewKey * 7.0f * (float) i + overviewKey / 2.0f);
        g.drawText ("C" + juce::String (i - 2), t - 12, 36, 24, 13, juce::Justification::centred, false);
    }

    // The scroll buttons.
    for (const auto& [area, sign] : { std::pair { juce::Rectangle<float> ((float) (m - 30), 5.0f, 22.0f, 30.0f), "<" },
                                      std::pair { juce::Rectangle<float> ((float) (m + 868), 5.0f, 22.0f, 30.0f), ">" } })
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (juce::Colour (0xff555555));
        g.drawRoundedRectangle (area, 4.0f, 1.0f);
        g.setColour (juce::Colour (0xffd3d3d3));
        g.setFont (uiFont (14.0f));
        g.drawText (sign, area, juce::Justification::centred, false);
    }

    // The None key.
    g.setColour (juce::Colour (selectedNote < 0 ? 0xffff8c00 : 0xff444444));
    g.fillRect (5, 70, 32, 185);
    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (5.0f, 70.0f, 32.0f, 185.0f), selectedNote < 0 ? 2.0f : 1.0f);
    g.setFont (uiFont (14.0f));
    g.drawText ("-", 5, 70, 32, 185, juce::Justification::centred, false);

    // The keyboard through its window.
    {
        juce::Graphics::ScopedSaveState state (g);
        // The clip is set in panel coordinates, so it has to come before the translation;
        // afterwards it would move with the scrolling.
        g.reduceClipRegion (windowX, windowY, viewWidth, 201);
        g.addTransform (juce::AffineTransform::translation ((float) windowX - scrollX, (float) windowY));
        g.setColour (juce::Colour (0xffd3d3d3));
        g.setFont (uiFont (8.0f));
        for (int n = 0; n < 128; ++n)
            if (! isBlack[n % 12])
                g.drawText (juce::String (n), keyX (n), 1, 32, 12, juce::Justification::centred, false);
        // White keys are painted in the first pass and black ones in the second, or the whites
        // would cover them.
        for (int pass = 0; pass < 2; ++pass)
            for (int n = 0; n < 128; ++n)
                if (isBlack[n % 12] == (pass == 1))
                    paintKey (g, n);
    }

    if (rows == nullptr)
        return;

    // The legend, centred.
    static const char* labels[] = { NEEDS_TRANS ("Kick"), NEEDS_TRANS ("Snare"), NEEDS_TRANS ("Hi-Hat"), NEEDS_TRANS ("Tom"), NEEDS_TRANS ("Cymbal"), NEEDS_TRANS ("Other") };
    const auto legendFont = uiFont (10.0f);
    int total = 0;
    std::array<int, 6> widths {};
    for (size_t i = 0; i < 6; ++i)
    {
        widths[i] = (int) std::ceil (legendFont.getStringWidthFloat (juce::translate (labels[i])));
        // Each entry takes a 10-pixel square, a 5-pixel gap and its text, with 18 between entries;
        // the drawing loop therefore advances by the width plus 33.
        total += widths[i] + 15 + (i > 0 ? 18 : 0);
    }
    int x = (W - total) / 2;
    g.setFont (legendFont);
    for (size_t i = 0; i < 6; ++i)
    {
        g.setColour (groupColour ((DrumGroup) i));
        g.fillRoundedRectangle ((float) x, 267.0f, 10.0f, 10.0f, 2.0f);
        g.setColour (juce::Colour (0xffd3d3d3));
        g.drawText (juce::translate (labels[i]), x + 15, 262, widths[i] + 2, 20, juce::Justification::centredLeft, false);
        x += widths[i] + 33;
    }

    // The footer.
    if (! prevButton->isVisible() && ! nextButton->isVisible())
        return;
    // Hovering over the None key or no key shows the hint instead.
    if (hoverNote >= 0 && hoverNote <= 127)
    {
        g.setColour (juce::Colour (0xffff8c00));
        g.setFont (uiFont (16.0f, juce::Font::bold));
        g.drawText (getNoteName (hoverNote) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + juce::String (hoverNote), W / 2 - 148, H - 33, 140, 28,
                    juce::Justification::centredRight, false);
        const auto& name = keyInfo[(size_t) hoverNote].name;
        g.setColour (name.isNotEmpty() ? juce::Colours::white : juce::Colour (0xff808080));
        g.setFont (uiFont (13.0f, juce::Font::bold));
        // The width ends the name at W - 87, 12 pixels before the next button.
        g.drawText (name.isNotEmpty() ? name : juce::translate ("not used"), W / 2 + 8, H - 33, W - W / 2 - 95, 28, juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (juce::Colour (0xff808080));
        g.setFont (uiFont (14.0f));
        g.drawText (juce::translate ("move to next note/row"), 0, H - 33, W, 28, juce::Justification::centred, false);
    }
}
} // namespace quillo::ui

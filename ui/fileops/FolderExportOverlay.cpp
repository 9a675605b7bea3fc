/*
 * Leads the user through choosing a target, a running export and its result, on one card whose
 * content depends on state. The overlay exports nothing itself: its buttons call the owner's
 * callbacks, and the owner answers through setTarget, setTargetError, showRunning and
 * showFinished. Card height, button places and texts all follow from state, fileCount and
 * errorText, so each of those calls lays the buttons out again before it repaints. Painting relies
 * on that order, because the target field ends where the Choose button begins.
 */
#include "ui/fileops/FolderExportOverlay.h"

#include "app/platform/DesktopOpen.h"
#include "ui/toolkit/CountText.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
const juce::Colour kWarnColour (0xffffd800);
const juce::Colour textColour (0xffe8e8e8), dimColour (0xff8a8a8a), errorColour (0xffe04040);

// Passing false counts the component as modal even when another modal component lies above it. One
// that is not modal is left alone.
void endModal (juce::Component& c)
{
    if (c.isCurrentlyModal (false))
        c.exitModalState (0);
}
} // namespace

FolderExportOverlay::FolderExportOverlay (int count, juce::String summary) : fileCount (count), changesSummary (std::move (summary))
{
    choose.setButtonText (TRANS ("Choose..."));
    cancel.setButtonText (TRANS ("Cancel"));
    // From 1000 files on the button names the amount: 1500 gives "Export 1500 files", 999 just
    // "Export".
    start.setButtonText (fileCount >= 1000 ? TRANS ("Export %d files").replace ("%d", juce::String (fileCount)) : TRANS ("Export"));
    show.setButtonText (quillo::platform::inFileManagerText (TRANS ("Show in {fileManager}")));
    close.setButtonText (TRANS ("Close"));
    // Stays disabled until setTarget delivers a folder; setTargetError disables it again.
    start.setEnabled (false);
    // addChildComponent leaves the buttons hidden; layoutButtons shows the ones the current state
    // needs.
    for (auto* b : { &choose, &cancel, &start, &show, &close })
        addChildComponent (*b);
    setWantsKeyboardFocus (true);

    choose.onClick = [this]
    {
        if (onChooseTarget)
            onChooseTarget();
    };
    start.onClick = [this]
    {
        if (onStart && targetPath.isNotEmpty())
            onStart (juce::File (targetPath));
    };
    cancel.onClick = [this]
    {
        // During an export this only passes the request on. The button is disabled first, so one
        // run asks once, and the card stays up until showFinished. In the choosing state there is
        // nothing to stop, so the card closes.
        if (state == running)
        {
            cancel.setEnabled (false);
            if (onCancel)
                onCancel();
        }
        else
            endModal (*this);
    };
    show.onClick = [this]
    {
        if (onShow)
            onShow (juce::File (targetPath));
    };
    close.onClick = [this] { endModal (*this); };
}

void FolderExportOverlay::setTarget (const juce::File& target)
{
    targetPath = target.getFullPathName();
    // Clearing the error also makes the card 18 pixels lower, which moves every button; hence the
    // new layout below.
    errorText = {};
    start.setEnabled (true);
    layoutButtons();
    repaint();
}

void FolderExportOverlay::setTargetError (const juce::String& text)
{
    // The earlier target is dropped together with the enabled state, so Export cannot start with a
    // folder chosen before the error.
    targetPath = {};
    errorText = text;
    start.setEnabled (false);
    layoutButtons();
    repaint();
}

void FolderExportOverlay::showRunning (int total)
{
    state = running;
    progressDone = 0;
    progressTotal = total;
    // An earlier click on Cancel may have left the button disabled.
    cancel.setEnabled (true);
    layoutButtons();
    repaint();
}

void FolderExportOverlay::showFinished (int exported, int skipped, bool wasCancelled, const juce::File& target)
{
    state = finished;
    exportedCount = exported;
    skippedCount = skipped;
    cancelled = wasCancelled;
    targetPath = target.getFullPathName();
    layoutButtons();
    repaint();
    // Focus can only be taken while on screen; with it, Escape reaches keyPressed and closes the
    // result.
    if (isShowing())
        grabKeyboardFocus();
}

// The width leaves 16 pixels at each side of a narrow window and stops at 430: a window 800 wide
// gives a card at x 185, one 400 wide gives 368. While choosing, the height is 244, plus 18 for
// the long-export warning and 18 for an error, so 280 with both.
juce::Rectangle<int> FolderExportOverlay::cardBounds() const
{
    const int W = getWidth(), H = getHeight();
    const int cardW = juce::jmin (W, 462) - 32;
    int cardH = 170;
    if (state == choosing)
        cardH = 244 + (fileCount >= 1000 ? 18 : 0) + (errorText.isNotEmpty() ? 18 : 0);
    return { W / 2 - cardW / 2, H / 2 - cardH / 2, cardW, cardH };
}

void FolderExportOverlay::resized()
{
    layoutButtons();
}

void FolderExportOverlay::layoutButtons()
{
    const auto card = cardBounds();
    const int x = card.getX() + 22;
    // The card's width less 22 pixels at each side: 462 - 76 = 386 = 430 - 44. oneLineTexts and
    // paint repeat this sum, so all three must change together.
    const int innerW = juce::jmax (0, juce::jmin (getWidth(), 462) - 76);
    for (auto* b : { &choose, &cancel, &start, &show, &close })
        b->setVisible (false);

    // Right-aligned, 8 apart, each as wide as its text needs (at least 88).
    std::vector<StyledButton*> row;
    // Listed from right to left: the first entry gets the right edge.
    if (state == choosing)
        row = { &start, &cancel };
    else if (state == running)
        row = { &cancel };
    else
        row = { &close, &show };
    int right = x + innerW;
    const int top = card.getBottom() - 54;
    for (auto* b : row)
    {
        const auto font = uiFont (13.0f, b->tier == StyledButton::Primary ? juce::Font::bold : juce::Font::plain);
        // The width is capped by the room left, so in a narrow window later buttons shrink, down
        // to 0, instead of passing the left margin. With 386 pixels and two short captions, the
        // first button covers 298 to 386 and the second ends at 290.
        const int w = juce::jmin (juce::jmax (88, (int) std::ceil (font.getStringWidthFloat (b->getButtonText())) + 30), juce::jmax (0, right - x));
        b->setBounds (right - w, top, w, 32);
        b->setVisible (true);
        right -= w + 8;
    }
    if (state == choosing)
    {
        // Top of the target row; the warning line pushes it down by 18, from 146 to 164. The same
        // offset is used in oneLineTexts and paint.
        const int t = card.getY() + (fileCount >= 1000 ? 164 : 146);
        const auto font = uiFont (13.0f);
        const int w = juce::jmax (88, (int) std::ceil (font.getStringWidthFloat (choose.getButtonText())) + 30);
        choose.setBounds (x + innerW - w, t + 1, w, 28);
        choose.setVisible (true);
    }
}

std::vector<FolderExportOverlay::Line> FolderExportOverlay::oneLineTexts() const
{
    const auto card = cardBounds();
    const int x = card.getX() + 22, y = card.getY();
    const int innerW = juce::jmax (0, juce::jmin (getWidth(), 462) - 76);
    std::vector<Line> lines;
    // Collects a line instead of drawing it; paint later draws exactly what is in the list.
    const auto line = [&] (const juce::String& text, int top, int height, float size, juce::Colour colour, bool bold = false)
    { lines.push_back ({ { text, uiFont (size, bold ? juce::Font::bold : juce::Font::plain), x, innerW }, top, height, colour }); };

    if (state == choosing)
    {
        line (TRANS ("Export Folder with Transformations"), y + 22, 28, 16.0f, textColour, true);
        const auto count = fileCount == 1 ? TRANS ("1 MIDI file") : TRANS ("%d MIDI files").replace ("%d", juce::String (fileCount));
        line (count + "  |  " + (changesSummary.isNotEmpty() ? changesSummary : TRANS ("No changes active")), y + 116, 18, 11.0f, dimColour);
        if (fileCount >= 1000)
            line (TRANS ("This can take a while."), y + 134, 18, 11.0f, kWarnColour);
        const int t = y + (fileCount >= 1000 ? 164 : 146);
        // The path or its placeholder stands inside the field. An error leaves the field empty and
        // goes below it, into the 18 pixels cardBounds adds for it.
        if (errorText.isEmpty())
        {
            // Inside the target field, 10 pixels in from each of its ends.
            const auto fieldW = juce::jmax (0, choose.getX() - 8 - x);
            lines.push_back ({ { targetPath.isNotEmpty() ? targetPath : TRANS ("Choose a target folder..."), uiFont (11.0f), x + 10, juce::jmax (0, fieldW - 20) },
                               t + 1, 28, targetPath.isNotEmpty() ? textColour : dimColour });
        }
        else
        {
            line (errorText, t + 31, 16, 11.0f, errorColour);
        }
    }
    else if (state == running)
    {
        line (TRANS ("Exporting..."), y + 22, 28, 16.0f, textColour, true);
        line (countOfText (progressDone, progressTotal, NEEDS_TRANS ("%d of %n file"), NEEDS_TRANS ("%d of %n files")), y + 80, 20, 13.0f, textColour);
    }
    else
    {
        line (cancelled ? TRANS ("Cancelled") : TRANS ("Done"), y + 22, 28, 16.0f, cancelled ? textColour : juce::Colour (0xff4caf50), true);
        auto result = (exportedCount == 1 ? TRANS ("Exported %d MIDI file") : TRANS ("Exported %d MIDI files")).replace ("%d", juce::String (exportedCount));
        if (skippedCount > 0)
            result << " " << TRANS ("(%d skipped)").replace ("%d", juce::String (skippedCount));
        line (result, y + 58, 20, 13.0f, textColour);
        line (targetPath, y + 82, 18, 11.0f, dimColour);
    }
    return lines;
}

void FolderExportOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x9e));
    const auto card = cardBounds();
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (card.toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff6a6a6a));
    g.drawRoundedRectangle (card.toFloat(), 8.0f, 1.0f);

    const int x = card.getX() + 22, y = card.getY();
    const int innerW = juce::jmax (0, juce::jmin (getWidth(), 462) - 76);
    if (state == choosing)
    {
        g.setColour (textColour);
        g.setFont (uiFont (13.0f));
        // The one text that may wrap, to three lines, so it is drawn here and not listed in
        // oneLineTexts.
        g.drawFittedText (TRANS ("Saves copies of all MIDI files in this folder, with your current changes applied. The originals stay untouched."),
                          x, y + 56, innerW, 54, juce::Justification::topLeft, 3);
        const int t = y + (fileCount >= 1000 ? 164 : 146);
        // Ends 8 pixels before the Choose button, whose bounds layoutButtons has set; the width is
        // held at 0 or more.
        const juce::Rectangle<float> field ((float) x, (float) t + 1, (float) juce::jmax (0, choose.getX() - 8 - x), 28.0f);
        g.setColour (juce::Colour (0xff343434));
        g.fillRoundedRectangle (field, 4.0f);
        g.setColour (errorText.isNotEmpty() ? errorColour : juce::Colour (0xff6a6a6a));
        g.drawRoundedRectangle (field, 4.0f, 1.0f);
    }
    else if (state == running)
    {
        const juce::Rectangle<float> track ((float) x, (float) y + 60, (float) innerW, 12.0f);
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (track, 3.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawRoundedRectangle (track, 3.0f, 1.0f);
        // A total of 0 leaves the track empty and avoids dividing by zero. With 30 of 120 files
        // and an inner width of 386, the bar is 384 * 0.25 = 96 pixels long.
        if (progressTotal > 0)
        {
            const auto fraction = juce::jlimit (0.0f, 1.0f, (float) progressDone / (float) progressTotal);
            g.setColour (juce::Colour (0xffff8c00));
            g.fillRoundedRectangle ((float) x + 1, (float) y + 61, juce::jmax (0.0f, (float) (innerW - 2) * fraction), 10.0f, 2.0f);
        }
    }
    for (const auto& l : oneLineTexts())
    {
        g.setColour (l.colour);
        g.setFont (l.text.font);
        g.drawText (l.text.text, l.text.x, l.top, l.text.width, l.height, juce::Justification::centredLeft, true);
    }
}

bool FolderExportOverlay::keyPressed (const juce::KeyPress& key)
{
    // Only Escape without modifiers is taken; other keys are passed on.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    // While running, Escape is swallowed without closing the card, so the result still has a place
    // to appear.
    if (state != running)
        endModal (*this);
    return true;
}
} // namespace quillo::ui

/*
 * Paints one result as a dark rounded card with a colour dot, title, optional score pill and
 * subtitle, and leaves the notes to a child thumbnail below. The owner passes everything to show
 * through setData, then assigns the callbacks and calls updateGutterButtons again, since a button
 * is enabled only if its callback is set at that moment. Playback is driven from outside through
 * setSounding and setPlayhead. Hover is worked out from the mouse position and reported with the
 * card's index.
 */
#include "ui/hooks/HookCard.h"

#include "core/audition/AuditionEngine.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

namespace quillo::ui
{
HookCard::HookCard()
{
    // Listening to the thumbnail and its children tells the card when the pointer leaves the
    // window area straight from the thumbnail, which sends no exit event to the card itself.
    thumbnail.addMouseListener (this, true);
    addAndMakeVisible (thumbnail);
}

HookCard::~HookCard()
{
    thumbnail.removeMouseListener (this);
}

// Gives 0 for a pattern without an end, so callers must be ready for an axis of zero length.
double HookCard::idleAxisBeats() const
{
    return data.pattern.lastNoteEndBeats > 0.0 ? AuditionEngine::snappedLoopBeats (data.pattern.lastNoteEndBeats, data.pattern.beatsPerBar)
                                               : 0.0;
}

void HookCard::setData (Data newData)
{
    // The data moves in first because everything below, idleAxisBeats and updateGutterButtons
    // included, reads the member and not the argument.
    data = std::move (newData);
    if (data.pattern.notes.empty())
        thumbnail.setPattern (std::nullopt);
    else
        thumbnail.setPattern (data.pattern);
    thumbnail.getModel().setNoteClasses (data.noteColourIndices, ! data.noteColourIndices.empty());
    thumbnail.getModel().setAxisBeatsOverride (idleAxisBeats());
    const juce::File file (data.filePath);
    thumbnail.getModel().setFile (file);
    // The thumbnail shows the name of the file on disk, or nothing if it is gone. The separate
    // data.displayName is what the piano roll receives.
    thumbnail.getModel().setDisplayName (data.filePath.isNotEmpty() && file.existsAsFile() ? file.getFileName() : juce::String());
    updateGutterButtons();
    resized();
    repaint();
}

void HookCard::updateGutterButtons()
{
    const bool usable = ! data.pattern.notes.empty();
    // The click handlers can outlive the card, as a rebuild of the list destroys it, so they hold
    // a SafePointer and look up the callback and index when they run.
    juce::Component::SafePointer<HookCard> safe (this);
    std::vector<ThumbnailGutter::ButtonConfig> buttons (3);
    buttons[0].id = data.playing ? "stop" : "play";
    buttons[0].tooltip = juce::translate (data.playing ? "Stop" : "Play");
    buttons[0].label = juce::translate (data.playing ? "Stop playback" : "Play this motif in a loop");
    buttons[0].onClick = [safe] { if (safe != nullptr && safe->onPlay) safe->onPlay (safe->data.index); };
    buttons[0].enabled = onPlay != nullptr && usable;
    buttons[1].id = "expand";
    buttons[1].tooltip = juce::translate ("Open detailed piano roll");
    buttons[1].label = juce::translate ("View detailed piano roll");
    buttons[1].onClick = [safe] { if (safe != nullptr && safe->onOpenDetail) safe->onOpenDetail (safe->data.index); };
    buttons[1].enabled = onOpenDetail != nullptr && usable;
    buttons[2].id = "drag";
    buttons[2].tooltip = juce::translate ("Drag MIDI file to DAW or desktop");
    buttons[2].label = juce::translate ("Drag into your DAW");
    buttons[2].onDrag = [safe] { if (safe != nullptr && safe->onDrag) safe->onDrag (safe->data.index); };
    buttons[2].enabled = onDrag != nullptr && usable;
    thumbnail.setGutterButtons (std::move (buttons));
}

void HookCard::setSounding (bool sounding)
{
    data.playing = sounding;
    thumbnail.getGutter().setPlaying (sounding);
    // A position of -1 with length 0 takes the playhead away once the card stops.
    if (! sounding)
        setPlayhead (-1.0, 0.0);
    // The first button changes its id, texts and icon state with data.playing, so the set is built
    // anew after the flag changes.
    updateGutterButtons();
    repaint();
}

void HookCard::setPlayhead (double position, double lengthBeats)
{
    if (thumbnail.getModel().showPlayhead (position, lengthBeats))
        thumbnail.repaint();
}

void HookCard::resized()
{
    // At the usual height of 128 the header takes 34, so the thumbnail starts at 39 and is 84
    // high. Very low cards shrink the header first, and the clamps keep the size from going
    // negative.
    const int header = juce::jmin (getHeight() - 10, 34);
    thumbnail.setBounds (5, 5 + header, juce::jmax (0, getWidth() - 10), juce::jmax (0, getHeight() - 5 - (5 + header)));
}

void HookCard::paint (juce::Graphics& g)
{
    const auto body = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (body, 3.0f);
    if (hovered)
    {
        g.setColour (data.colour.withAlpha ((juce::uint8) 0x14));
        g.fillRoundedRectangle (body.reduced (1.0f), 3.0f);
    }
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (body.reduced (0.5f), 3.0f, 1.0f);

    g.setColour (data.colour);
    g.fillEllipse (8.0f + 2.0f, 5.0f + 4.0f, 8.0f, 8.0f);

    // Cleared on each paint so that a card without a score does not keep the pill's old bounds.
    scoreBounds = {};
    int titleRight = getWidth() - 8;
    if (data.score >= 0)
    {
        const bool strong = scoreIsStrong (data.score);
        const auto text = juce::translate ("Hook Score {n}").replace ("{n}", juce::String (data.score));
        const auto font = uiFont (10.0f, strong ? juce::Font::bold : juce::Font::plain);
        // The pill may take at most half the inner width. On a card 200 wide that is 92, so it
        // starts at x 100 and the title ends at 94.
        const int w = juce::jmin (textWidth (font, text) + 12, juce::jmax (0, (getWidth() - 16) / 2));
        scoreBounds = { getWidth() - 8 - w, 5, w, 16 };
        const auto pill = scoreBounds.toFloat();
        if (strong)
        {
            g.setColour (juce::Colour (0x26ff8c00));
            g.fillRoundedRectangle (pill, 3.0f);
            g.setColour (juce::Colour (0xe6ff8c00));
        }
        else
        {
            g.setColour (juce::Colour (0x808a8a8a));
        }
        g.drawRoundedRectangle (pill.reduced (0.5f), 3.0f, 1.0f);
        g.setColour (strong ? juce::Colour (0xffff8c00) : juce::Colour (0xff8a8a8a));
        g.setFont (font);
        g.drawText (text, scoreBounds, juce::Justification::centred, false);
        titleRight = scoreBounds.getX() - 6;
    }
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (uiFont (11.0f, juce::Font::bold));
    g.drawText (data.title, 24, 5, juce::jmax (0, titleRight - 24), 16, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (uiFont (11.0f));
    g.drawText (data.subtitle, 8, 23, juce::jmax (0, getWidth() - 16), juce::jmin (14, juce::jmax (0, getHeight() - 23)),
                juce::Justification::centredLeft, true);
}

// Moving between the card and its thumbnail sends both exit and enter events. Asking for the real
// state, children included, and comparing it with the last one reports only true changes, and
// hover lasts through a drag.
void HookCard::refreshHover()
{
    const bool now = isMouseOverOrDragging (true);
    if (now == hovered)
        return;
    hovered = now;
    if (onHoverChanged)
        onHoverChanged (data.index, hovered);
    repaint();
}

void HookCard::mouseEnter (const juce::MouseEvent&)
{
    refreshHover();
}

void HookCard::mouseExit (const juce::MouseEvent&)
{
    refreshHover();
}
} // namespace quillo::ui

/*
 * Builds, lays out and paints one split part's tile or list row, and draws the caption header
 * above the rows. Clicks do not change the card's own state: they go out through the actions
 * callbacks, and the owner answers with setters such as setPlaying, setSelected, showMix and
 * showChannel, which update the controls. The layout mode and the playing flag together decide
 * which gutter buttons exist, so both setLayoutMode and setPlaying rebuild them. The pattern last
 * passed to showPattern feeds the thumbnail, the loop length and the piano roll. Header and rows
 * get their columns from the same SplitLayout function.
 */
#include "ui/split/SplitChannelCard.h"

#include "app/text/CaseMapping.h"

#include "core/audition/AuditionEngine.h"
#include "core/split/ChannelExtractor.h"
#include "ui/split/SplitLayout.h"
#include "ui/split/SplitLooks.h"
#include "ui/split/SplitPreviewChain.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/variations/ThumbnailLoopWiring.h"

#include <algorithm>
#include <cmath>

SplitMuteSoloTile::SplitMuteSoloTile (const juce::String& text) : juce::Button (text) {}

// Colours follow the toggle state and hover only; the pressed flag is ignored, so a tile changes
// its look once its toggle state has been set from outside.
void SplitMuteSoloTile::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool on = getToggleState();
    // Hover lifts each channel a little towards white.
    const auto lift = [highlighted] (juce::uint32 argb)
    {
        const juce::Colour c (argb);
        if (! highlighted)
            return c;
        // Shrinks the distance to 255, so the result cannot overflow: 0x34 is 52, its distance 203
        // becomes 187, and the channel rises to 68. A channel already at 255 stays there, and
        // alpha is passed through unchanged.
        const auto up = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * 0.925926)); };
        return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
    };
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (lift (on ? 0xffffa530u : 0xff343434u), 0.0f,
                                                       lift (on ? 0xffe07d0au : 0xff262626u), bounds.getHeight()));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (on ? 0x1f : 0x0d)));
    g.fillRect (1.0f, 1.0f, bounds.getWidth() - 2.0f, 1.0f);
    g.setColour (juce::Colour (on ? 0xff9c5a06u : 0xff1c1c1cu));
    // Moving the outline in by half a pixel keeps the whole 1 pixel stroke inside the tile instead
    // of clipping its outer half.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (on ? 0xff241300u : 0xc7e8e8e8u));
    g.setFont (quillo::ui::uiFont (10.0f, juce::Font::bold));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

// The part is copied into the card, while the look-and-feel is only borrowed and must outlive it.
// The button lambdas look up the actions when pressed, so setActions may come after construction;
// until then a press does nothing.
SplitChannelCard::SplitChannelCard (const quillo::master::SplitPartDto& p, SplitMode mode,
                                    juce::LookAndFeel& buttonLookAndFeel)
    : part (p), channelColumns (mode == SplitMode::ByChannel), accentColour (juce::Colour (splitVoiceColour (p.channel)))
{
    addAndMakeVisible (thumbnail);
    thumbnail.getModel().setFile (part.file);
    thumbnail.getModel().setDisplayName (juce::File::createLegalFileName (part.file.getFileName()));
    thumbnail.setPattern (std::nullopt);
    thumbnail.setTrackPalette ({ accentColour });
    // Asked at the time of the drag, with the card's current part; without a provider the answer
    // is an empty File.
    thumbnail.callbacks().dragFileProvider = [this] { return actions.dragFileProvider ? actions.dragFileProvider (part) : juce::File(); };

    shownName = mode == SplitMode::ByVoice ? shownVoiceName (part.name) : shownPartName (part.name);
    // The channel is filled in before the name, so a part name that happens to contain "{channel}"
    // is shown as it is. Channel 3 with the name Piano gives "Ch 3: Piano".
    nameLabel.setText (mode == SplitMode::ByChannel
                           ? TRANS ("Ch {channel}: {name}").replace ("{channel}", juce::String (part.channel)).replace ("{name}", shownName)
                           : shownName,
                       juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    nameLabel.setFont (quillo::ui::uiFont (11.0f, juce::Font::bold));
    // By voice, the name label carries no channel, so this label shows it; the other modes show
    // the lowest and highest pitch here.
    rangeLabel.setText (mode == SplitMode::ByVoice ? TRANS ("Ch {channel}").replace ("{channel}", juce::String (part.channel))
                                                   : ChannelExtractor::formatNoteRange (part.minPitch, part.maxPitch),
                        juce::dontSendNotification);
    rangeLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    rangeLabel.setFont (quillo::ui::uiFont (11.0f));
    for (auto* label : { &nameLabel, &rangeLabel })
    {
        // Lets clicks on the texts fall through to the card, whose mouseUp then selects the part.
        label->setInterceptsMouseClicks (false, false);
        label->setBorderSize ({});
        addAndMakeVisible (*label);
    }

    selectToggle.setTooltip (TRANS ("Select this part for drag"));
    // The toggle's new value is ignored: a click here makes the same request as a click on the
    // card body, and the selection itself is set through setSelected.
    selectToggle.onChange = [this] (bool) { pressSelect(); };
    addAndMakeVisible (selectToggle);
    sendButton.onClick = [this] { pressSend(); };
    addAndMakeVisible (sendButton);
    muteTile.setTooltip (TRANS ("Mute this part"));
    // The click only asks. The tile does not toggle itself; its lit state comes from showMix.
    muteTile.onClick = [this] { if (actions.mute) actions.mute(); };
    soloTile.setTooltip (TRANS ("Solo this part"));
    soloTile.onClick = [this] { if (actions.solo) actions.solo(); };
    addAndMakeVisible (muteTile);
    addAndMakeVisible (soloTile);

    instrumentButton.setTooltip (TRANS ("Choose the General MIDI instrument for this channel"));
    channelButton.setTooltip (TRANS ("Remap this part to a different MIDI output channel"));
    instrumentButton.onClick = [this] { if (actions.instrument) actions.instrument(); };
    channelButton.onClick = [this] { if (actions.remap) actions.remap(); };
    for (auto* button : { &instrumentButton, &channelButton })
    {
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff8a8a8a));
        addChildComponent (*button);
        button->setVisible (channelColumns);
    }

    const bool usable = partFileUsable();
    playButton.setEnabled (usable);
    playButton.setTooltip (TRANS ("Play"));
    playButton.onClick = [this] { pressPlay(); };
    // Added hidden, like the row gutter below, because a new card starts in the card layout;
    // setLayoutMode shows both for a row.
    addChildComponent (playButton);

    ThumbnailGutter::ButtonConfig drag;
    drag.id = "drag";
    drag.tooltip = drag.label = TRANS ("Drag MIDI file to DAW or desktop");
    drag.onDrag = [this] { thumbnail.exportSourceFile(); };
    drag.enabled = usable;
    rowGutter.setButtons ({ drag });
    addChildComponent (rowGutter);

    // The card layout is the starting one.
    thumbnail.getModel().setLooks ({ .showKeyboard = true });
    // Set here because setLayoutMode returns early when asked for the mode a new card already has.
    // Keep the value equal to the card width used there.
    thumbnail.setGutterWidth (40);
    updateGutterButtons();
}

SplitChannelCard::~SplitChannelCard()
{
    // The look-and-feel belongs to the caller, so the buttons let go of it before they are
    // destroyed.
    instrumentButton.setLookAndFeel (nullptr);
    channelButton.setLookAndFeel (nullptr);
}

bool SplitChannelCard::partFileUsable() const { return part.file.existsAsFile(); }

double SplitChannelCard::loopAxisBeats() const
{
    return displayPattern.lastNoteEndBeats > 0.0
               ? AuditionEngine::snappedLoopBeats (displayPattern.lastNoteEndBeats, displayPattern.beatsPerBar)
               : 0.0;
}

// Keeps a copy as well as showing it, since loopAxisBeats and openPianoRoll read the notes from
// that copy. The raw pattern is left alone.
void SplitChannelCard::showPattern (const NotePattern& pattern)
{
    displayPattern = pattern;
    thumbnail.setPattern (pattern);
    thumbnail.repaint();
}

// Rebuilds the whole list and checks the file on disk again each time. A card gets drag, expand
// and play; a row gets expand alone, because its play button and drag gutter are separate
// components.
void SplitChannelCard::updateGutterButtons()
{
    const bool usable = partFileUsable();
    std::vector<ThumbnailGutter::ButtonConfig> buttons;
    if (layoutMode == LayoutMode::card)
    {
        ThumbnailGutter::ButtonConfig drag;
        drag.id = "drag";
        drag.tooltip = TRANS ("Drag MIDI file to DAW or desktop");
        drag.onDrag = [this] { thumbnail.exportSourceFile(); };
        drag.enabled = usable;
        buttons.push_back (drag);
    }
    ThumbnailGutter::ButtonConfig expand;
    expand.id = "expand";
    expand.tooltip = TRANS ("Open detailed piano roll");
    expand.onClick = [this] { openPianoRoll(); };
    expand.enabled = usable;
    buttons.push_back (expand);
    if (layoutMode == LayoutMode::card)
    {
        ThumbnailGutter::ButtonConfig play;
        // The id, like the tooltip, follows the playing flag, but both forms call the same play
        // action; telling start from stop is left to the receiver.
        play.id = playing ? "stop" : "play";
        play.tooltip = playing ? TRANS ("Stop") : TRANS ("Play");
        play.onClick = [this] { pressPlay(); };
        play.enabled = usable;
        buttons.push_back (play);
    }
    thumbnail.setGutterButtons (std::move (buttons));
}

// Updates the gutter and the row's play button whichever layout is showing, so a later layout
// switch finds both right. Starting playback leaves the playhead alone; stopping resets it.
void SplitChannelCard::setPlaying (bool shouldPlay)
{
    playing = shouldPlay;
    thumbnail.getGutter().setPlaying (shouldPlay);
    if (playButton.playing != shouldPlay)
    {
        playButton.playing = shouldPlay;
        playButton.setSelected (shouldPlay);
        playButton.repaint();
    }
    playButton.setTooltip (shouldPlay ? TRANS ("Stop") : TRANS ("Play"));
    // A playhead of -1 and an axis of 0 are the idle values. Comparing exactly works because the
    // same literals are written below, and a card already idle skips the repaint.
    if (! shouldPlay && (thumbnail.getModel().getPlayheadFraction() != -1.0f || thumbnail.getModel().getPlaybackAxisBeats() != 0.0))
    {
        thumbnail.getModel().setPlayheadFraction (-1.0f);
        thumbnail.getModel().setPlaybackAxisBeats (0.0);
        thumbnail.repaint();
    }
    updateGutterButtons();
}

// Does nothing without a callback or without notes. The roll gets the displayed pattern, not the
// raw one, plus the preview chain as it stands now, or nullopt when there is no provider.
void SplitChannelCard::openPianoRoll()
{
    if (! actions.openPianoRoll || displayPattern.notes.empty())
        return;
    const auto accessor = thumbnailLoopAccessor (*this, thumbnail, loopRegion, loopAxisBeats());
    const auto chain = actions.chainProvider ? actions.chainProvider (part) : std::optional<TransformChain>();
    actions.openPianoRoll (displayPattern, part.file, shownName, accessor, chain);
}

void SplitChannelCard::setLayoutMode (LayoutMode mode)
{
    if (mode == layoutMode)
        return;
    // Must be stored before updateGutterButtons and resized run, since both branch on it.
    layoutMode = mode;
    const bool row = mode == LayoutMode::row;
    playButton.setVisible (row);
    rowGutter.setVisible (row);
    thumbnail.getModel().setShowKeyboard (! row);
    thumbnail.setGutterWidth (row ? 24 : 40);
    // Called directly because a new gutter width does not alter the thumbnail's own size, and
    // setBounds triggers a layout only when the size changes.
    thumbnail.resized();
    updateGutterButtons();
    // The card may keep its size across the switch, in which case nothing else would move the
    // controls to their new places.
    resized();
    repaint();
}

void SplitChannelCard::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (selected ? 0xff3a4a5au : 0xff141414u));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (juce::Colour (selected ? 0xff5a8abfu : 0xff3a3a3au));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);
    if (! accentColour.isTransparent())
    {
        g.setColour (accentColour);
        // Drawn last, so the accent strip covers the left border; it is at most 4 pixels wide and
        // never wider than the card.
        g.fillRoundedRectangle (bounds.withWidth (std::min (4.0f, bounds.getWidth())), 4.0f);
    }
}

void SplitChannelCard::resized()
{
    const int w = getWidth(), h = getHeight();
    if (layoutMode == LayoutMode::row)
    {
        const auto columns = SplitLayout::resultRowColumns (getLocalBounds(), channelColumns);
        // The inset is capped at half the height: a column 48 high becomes 40, and one 6 high
        // shrinks to nothing at its middle.
        const auto inset = [] (juce::Rectangle<int> r) { return r.reduced (0, std::min (4, r.getHeight() / 2)); };
        const auto centredHigh = [] (juce::Rectangle<int> r, int height)
        { return r.withSizeKeepingCentre (r.getWidth(), std::min (height, r.getHeight())); };
        playButton.setBounds (inset (columns[SplitLayout::play]));
        thumbnail.setBounds (inset (columns[SplitLayout::preview]));
        auto text = columns[SplitLayout::nameRange].reduced (std::min (2, columns[SplitLayout::nameRange].getWidth() / 2), 2);
        // The name gets half the height plus one and the range the remainder: 36 splits into 19
        // and 17. The cap keeps a height of 0 at 0.
        nameLabel.setBounds (text.removeFromTop (std::min (text.getHeight(), text.getHeight() / 2 + 1)));
        rangeLabel.setBounds (text);
        instrumentButton.setBounds (centredHigh (columns[SplitLayout::instrument], 20));
        channelButton.setBounds (centredHigh (columns[SplitLayout::channel], 20));
        const auto ms = columns[SplitLayout::muteSolo];
        // Mute sits at the left edge and solo at the right, so a column 52 wide has 4 pixels
        // between two tiles of 24.
        const int tile = std::min (ms.getWidth(), 24);
        muteTile.setBounds (centredHigh (ms.withWidth (tile), 20));
        soloTile.setBounds (centredHigh (ms.withLeft (ms.getRight() - tile), 20));
        sendButton.setBounds (inset (columns[SplitLayout::stack]));
        selectToggle.setBounds (columns[SplitLayout::select].withSizeKeepingCentre (42, 24));
        const auto dragColumn = columns[SplitLayout::drag];
        rowGutter.setBounds (dragColumn.withSizeKeepingCentre (dragColumn.getWidth(), dragColumn.getWidth() + 4));
        return;
    }

    // Leaves a margin of 6 on each side and stops at 0 for a card smaller than its margins.
    const int iw = std::max (w - 12, 0);
    const int ih = std::max (h - 12, 0);
    int y = 6, rest = ih;
    const int th = channelColumns ? std::min ({ 132, ih, std::max (ih - 66, 60) })
                                  : std::min ({ 132, ih, std::max (ih - 44, 72) });
    thumbnail.setBounds (6, y, iw, th);
    y += th;
    rest -= th;
    // Hands out the next strip from the top as its y and height. It never gives more than is left,
    // so on a short card the lower lines shrink to 0 instead of running past the bottom margin.
    const auto take = [&] (int want)
    {
        const int taken = std::min (rest, want);
        rest -= taken;
        const int top = y;
        y += taken;
        return std::pair<int, int> (top, taken);
    };
    take (4);

    const auto [nameY, nameH] = take (18);
    // Placed from the right edge inwards. With an inner width of 120, solo starts at 102, mute at
    // 75 after a gap of 3, and the name gets the 65 pixels from 6 up to 4 short of mute.
    const int soloW = std::min (iw, 24);
    soloTile.setBounds (6 + iw - soloW, nameY, soloW, nameH);
    const int muteRoom = std::max (0, iw - soloW - 3);
    const int muteW = std::min (muteRoom, 24);
    muteTile.setBounds (6 + iw - soloW - 3 - muteW, nameY, muteW, nameH);
    nameLabel.setBounds (6, nameY, std::max (0, muteTile.getX() - 4 - 6), nameH);

    if (channelColumns)
    {
        const auto [lineY, g] = take (22);
        // Two pixels of the line are spacing above the buttons, so a full line of 22 gives buttons
        // 20 high; under 3 they collapse to 0.
        const int controlH = g < 3 ? 0 : g - 2;
        const int channelW = std::min (iw, 56);
        channelButton.setBounds (6 + iw - channelW, lineY + 2, channelW, controlH);
        instrumentButton.setBounds (6, lineY + 2, std::max (0, channelButton.getX() - 4 - 6), controlH);
    }

    const auto [lastY, lastH] = take (24);
    // The toggle keeps its fixed size of 42 by 24. It is right-aligned when it fits and otherwise
    // centred on the inner area: an inner width of 30 puts it at 0, running equally past both
    // sides.
    const int toggleX = iw >= 42 ? 6 + iw - 42 : 6 + (iw - 42) / 2;
    selectToggle.setBounds (toggleX, lastY + (lastH - 24) / 2, 42, 24);
    // What remains left of the toggle after a gap and the margin. With an inner width of 200 the
    // toggle starts at 164, the send button takes its full 94 from 64, and the range text gets 54.
    const int sendRoom = std::max (0, selectToggle.getX() - 6 - 6);
    const int sendW = std::min (sendRoom, 94);
    sendButton.setBounds (selectToggle.getX() - 6 - sendW, lastY, sendW, lastH);
    rangeLabel.setBounds (6, lastY, std::max (0, sendButton.getX() - 4 - 6), lastH);
}

void SplitChannelCard::mouseDown (const juce::MouseEvent& e) { mouseDownPosition = e.getPosition(); }

void SplitChannelCard::mouseUp (const juce::MouseEvent& e)
{
    const auto d = e.getPosition() - mouseDownPosition;
    // The distance is cut to a whole number, so movement under 5 pixels still counts as a click: 3
    // by 3 is 4.24 and selects, 3 by 4 is 5 and does not.
    if ((int) std::hypot ((double) d.x, (double) d.y) <= 4)
        pressSelect();
}

void SplitResultsContent::paint (juce::Graphics& g)
{
    if (! headerShown)
        return;
    const int headerH = std::min (getHeight(), SplitLayout::listHeaderHeight);
    g.setColour (juce::Colour (0xff242424));
    g.fillRect (0, 0, getWidth(), headerH);
    if (getWidth() > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (0, headerH - 1, getWidth(), 1);
    }
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (captionFont());
    // Must use the font and squeeze that captions() laid the texts out with, or the drawn widths
    // would no longer match the layout.
    quillo::ui::drawColumnCaptions (g, captions(), captionSqueeze);
}

juce::Font SplitResultsContent::captionFont()
{
    return quillo::ui::uiFont (10.0f);
}

std::vector<quillo::ui::ColumnCaption> SplitResultsContent::captions() const
{
    if (! headerShown)
        return {};
    const int headerH = std::min (getHeight(), SplitLayout::listHeaderHeight);
    // The same column split as the rows use, so the captions line up only while this
    // channelColumns flag agrees with the one in the cards.
    const auto columns = SplitLayout::resultRowColumns ({ 0, 0, getWidth(), headerH }, channelColumns);
    // NEEDS_TRANS only marks the text; the translation happens on each call, so a language change
    // shows at the next paint. Capitals are applied after translating.
    const auto caption = [] (const char* text, juce::Rectangle<int> r, juce::Justification j)
    { return quillo::ui::ColumnCaption { quillo::text::toUpperCase (juce::translate (text)), r, j }; };
    // Without channel columns an empty caption stands in for Instrument, so the list has six
    // entries either way.
    return quillo::ui::layOutColumnCaptions (
        { caption (NEEDS_TRANS ("Preview"), columns[SplitLayout::preview], juce::Justification::centredLeft),
          caption (NEEDS_TRANS ("Name / Range"), columns[SplitLayout::nameRange], juce::Justification::centredLeft),
          channelColumns ? caption (NEEDS_TRANS ("Instrument"), columns[SplitLayout::instrument].withTrimmedRight (26), juce::Justification::centredLeft)
                         : quillo::ui::ColumnCaption {},
          caption (NEEDS_TRANS ("Stack"), columns[SplitLayout::stack], juce::Justification::centred),
          caption (NEEDS_TRANS ("Sel"), columns[SplitLayout::select], juce::Justification::centred),
          caption (NEEDS_TRANS ("Drag"), columns[SplitLayout::drag], juce::Justification::centred) },
        captionFont(), captionSqueeze);
}

void SplitChannelCard::setSelected (bool shouldBeSelected, bool animate)
{
    selected = shouldBeSelected;
    selectToggle.setOn (shouldBeSelected, animate);
    // The fill and the border both depend on the selected flag.
    repaint();
}

// Audible is separate from the two flags: a part neither muted nor soloed can still be passed as
// inaudible, and is then dimmed with both tiles unlit.
void SplitChannelCard::showMix (bool muted, bool soloed, bool audible)
{
    // Sending a notification would fire the tile's onClick and ask for the mute again.
    muteTile.setToggleState (muted, juce::dontSendNotification);
    soloTile.setToggleState (soloed, juce::dontSendNotification);
    const float alpha = audible ? 1.0f : 0.4f;
    if (thumbnail.getAlpha() != alpha)
    {
        thumbnail.setAlpha (alpha);
        thumbnail.repaint();
    }
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (audible ? 0xffe8e8e8u : 0xff8a8a8au));
}

// Takes the output channel from the caller rather than from the part, so a remap changes the
// button while the name label keeps the part's own channel. Texts and colour are touched only when
// they differ, which spares repaints on repeated calls.
void SplitChannelCard::showChannel (int channel, const juce::String& instrument, bool remapped)
{
    const auto setText = [] (juce::Button& button, const juce::String& text)
    {
        if (button.getButtonText() != text)
        {
            button.setButtonText (text);
            button.repaint();
        }
    };
    setText (instrumentButton, instrument);
    setText (channelButton, TRANS ("Ch {channel}").replace ("{channel}", juce::String (channel)));
    const juce::Colour colour (remapped ? 0xffe0902au : 0xff8a8a8au);
    // The constructor already set the plain grey, so a first call for a part that is not remapped
    // changes nothing here.
    if (channelButton.findColour (juce::TextButton::textColourOffId) != colour)
    {
        channelButton.setColour (juce::TextButton::textColourOffId, colour);
        channelButton.repaint();
    }
}

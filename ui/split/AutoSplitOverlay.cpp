/*
 * Shows a card on which the user assigns the parts of a split MIDI file to MidiStack rows, listens
 * to them and sends the result. The assignment lives in rows, one entry per part with -1 for left
 * out; chooseRow computes each change, then updateRoles and updateFooter bring the display in
 * line. Note patterns are extracted in a worker pool and posted back to fill the thumbnails.
 * Playback starts in startPart and is tracked by followAudition, which compares the audition state
 * with the part remembered in playingIndex.
 */
#include "ui/split/AutoSplitOverlay.h"

#include "core/audition/AuditionEngine.h"
#include "core/midi/NotePatternExtractor.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/split/SplitLooks.h"
#include "ui/toolkit/CountText.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

using quillo::ui::uiFont;

namespace
{
// From this width up a part row has its chips to the right of the text; below it they go
// underneath. The card also picks its row height by this limit.
constexpr int wideRowLimit = 660;
// Height kept at the card's bottom for the footer text and the two buttons. Layout and painting
// both use it.
constexpr int footerSpace = 58;
// Number of silent followAudition calls a started part is given before its row stops showing as
// playing.
constexpr int giveUpTicks = 25;

juce::Colour chipFill() { return juce::Colour (0xff303030); }

// A file audition sounds without a library id, so its playing flag stays off.
bool plays (const quillo::ui::AuditionPort::State& state, const juce::File& file)
{
    // The file path is the only link between an audition and a part, so the same file started from
    // elsewhere counts as this part too.
    return (state.playing || state.active) && state.filePath == file.getFullPathName();
}
} // namespace

// Negative rows mean left out and get a light grey. Rows above 3 get a darker grey, which also
// keeps the index inside the table.
juce::Colour AutoSplitOverlay::rowColour (int row)
{
    static const juce::uint32 colours[] = { 0xffe84040, 0xff4080e8, 0xff9050d8, 0xff40c880 };
    if (row < 0)
        return juce::Colour (0xff999999);
    return row < 4 ? juce::Colour (colours[row]) : juce::Colour (0xff888888);
}

//==============================================================================
AutoSplitOverlay::PartRow::PartRow()
{
    for (auto* c : std::initializer_list<juce::Component*> { &playButton, &nameLabel, &detailLabel, &thumbnail })
        addAndMakeVisible (c);
    // The labels let the mouse through so that the row itself gets the events over them.
    nameLabel.setInterceptsMouseClicks (false, false);
    detailLabel.setInterceptsMouseClicks (false, false);
}

// At width 700 the chips start at 380, 458, 536 and 614 and are centred vertically. At width 400
// the slot is (400 - 42) / 4 = 89 wide, so they start at 12, 101, 190 and 279, each 84 wide, near
// the bottom edge. Below width 254 the slot stays at 53. Painting and hit testing share these
// bounds.
juce::Rectangle<int> AutoSplitOverlay::PartRow::chipBounds (int r) const
{
    const int w = getWidth(), h = getHeight();
    if (w >= wideRowLimit)
        return { w - 320 + 78 * r, (h - 22) / 2, 72, 22 };
    const int c = std::max (53, (w - 42) / 4);
    return { 12 + c * r, h - 27, c - 5, 22 };
}

int AutoSplitOverlay::PartRow::chipAt (juce::Point<int> p) const
{
    for (int r = 0; r < 4; ++r)
        if (chipBounds (r).contains (p))
            return r;
    return -1;
}

void AutoSplitOverlay::PartRow::mouseMove (const juce::MouseEvent& e)
{
    const int chip = chipAt (e.getPosition());
    if (chip != hoverChip)
    {
        hoverChip = chip;
        repaint();
    }
    // The tooltip is set on each move, not only when the chip changes, because a click can change
    // what the same chip would do next.
    if (chip < 0)
    {
        setTooltip ({});
        return;
    }
    const auto caption = rowLabels[chip];
    // Matches chooseRow, where choosing the row a part already has releases it.
    if (chip == row)
        setTooltip (TRANS ("Leave this track out"));
    else if (takenByOther[(size_t) chip])
        setTooltip (TRANS ("Move %s to this track").replace ("%s", caption));
    else
        setTooltip (TRANS ("Assign this track to %s").replace ("%s", caption));
}

void AutoSplitOverlay::PartRow::mouseExit (const juce::MouseEvent&)
{
    hoverChip = -1;
    setTooltip ({});
    repaint();
}

void AutoSplitOverlay::PartRow::mouseUp (const juce::MouseEvent& e)
{
    // The pointer's place at release decides which chip is meant. The row only reports it; the
    // overlay changes the assignment.
    const int chip = chipAt (e.getPosition());
    if (chip >= 0 && onChipClicked)
        onChipClicked (chip);
}

void AutoSplitOverlay::PartRow::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x733a3a3a));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    g.setFont (uiFont (11.0f));
    for (int r = 0; r < 4; ++r)
    {
        const auto box = chipBounds (r).toFloat();
        const bool own = r == row, hovered = r == hoverChip;
        const auto outline = own ? rowColour (r) : juce::Colour (hovered ? 0xff666666 : 0xff1c1c1c);
        g.setColour (own ? rowColour (r) : chipFill());
        g.fillRoundedRectangle (box, 11.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (box.reduced (0.5f), 11.0f, 1.0f);
        juce::Colour text;
        // The fourth row's green is light, so its own chip gets dark text. A chip taken by another
        // part keeps its dim text even when hovered, though its outline still lights up.
        if (own)
            text = r == 3 ? juce::Colour (0xff0b2a19) : juce::Colours::white;
        else if (takenByOther[(size_t) r])
            text = juce::Colour (0xff606060);
        else
            text = juce::Colour (hovered ? 0xffe8e8e8 : 0xff8a8a8a);
        g.setColour (text);
        g.drawFittedText (rowLabels[r], box.toNearestInt(), juce::Justification::centred, 1);
    }
}

void AutoSplitOverlay::PartRow::resized()
{
    const int w = getWidth();
    const bool wide = w >= wideRowLimit;
    const int textTop = wide ? 7 : 4;
    const int textH = 17 + 14;
    playButton.setBounds (12 + (25 - 22) / 2, textTop + (textH - 22) / 2, 22, 22);
    // The left column holds the play button, and the text starts at x 44. At width 700 the
    // thumbnail spans 230 to 370, just before the chips at 380, and the labels get 178 pixels. In
    // a narrow row the thumbnail takes at most half the space after x 44, so the labels keep a
    // share.
    const int textX = 12 + 25 + 7;
    const int right = wide ? w - 318 : w;
    const int thumbW = wide ? 140 : std::min (140, std::max (0, (w - textX) / 2));
    const int thumbX = std::max (textX, right - 12 - thumbW);
    const int labelW = std::max (0, thumbX - 8 - textX);
    nameLabel.setBounds (textX, textTop, labelW, 17);
    detailLabel.setBounds (textX, textTop + 17, labelW, 14);
    thumbnail.setBounds (thumbX, textTop + (textH - 27) / 2, thumbW, 27);
}

void AutoSplitOverlay::PartRow::setPlaying (bool shouldPlay)
{
    if (! shouldPlay)
    {
        if (playing)
        {
            playing = false;
            playButton.playing = false;
            playButton.repaint();
        }
        playButton.setTooltip (TRANS ("Play"));
        // Checked apart from the playing flag so that a leftover playhead is cleared in any case.
        // A fraction of -1 and an axis of 0 are the idle values, and the thumbnail is repainted
        // only if one of them differs.
        if (thumbnail.getModel().getPlayheadFraction() != -1.0f || thumbnail.getModel().getPlaybackAxisBeats() != 0.0)
        {
            thumbnail.getModel().setPlayheadFraction (-1.0f);
            thumbnail.getModel().setPlaybackAxisBeats (0.0);
            thumbnail.repaint();
        }
        return;
    }
    playing = true;
    playButton.playing = true;
    playButton.repaint();
    playButton.setTooltip (TRANS ("Stop"));
}

// The thumbnail takes the colour of the assigned row, so this must run again whenever row changes;
// an unassigned part turns grey.
void AutoSplitOverlay::PartRow::updatePalette()
{
    thumbnail.setTrackPalette ({ rowColour (row) });
    thumbnail.repaint();
}

//==============================================================================
AutoSplitOverlay::AutoSplitOverlay (quillo::ui::AuditionPort& a, quillo::ui::GridPort& grid,
                                    const LibraryBrowse::FileRecord& record,
                                    const quillo::master::AutoSplitProposal& proposal, bool fromSplitPanel,
                                    quillo::ui::WindowWorkers& workers, quillo::ui::WindowWorkers::Flag lifetime)
    : audition (a), windowLifetime (std::move (lifetime)), parts (proposal.parts), rows (proposal.rows), pool (workers, 1)
{
    // Keeps exactly one entry per part: a short proposal is filled up with -1 and a long one is
    // cut. updateRoles indexes rows by part without a check and relies on this.
    rows.resize (parts.size(), -1);
    rowLabels = grid.getMidiStackRowLabels();
    // Each part row draws four chips, so there must be at least four captions. The row count in
    // the subtitle is taken from this list after the padding.
    while (rowLabels.size() < 4)
        rowLabels.add ({});
    fileName = record.fileName;

    if (fromSplitPanel)
    {
        title = TRANS ("Send parts to the MidiStack");
        subtitle = TRANS ("Pick a row for each part. Each row plays through its own track and takes one part; parts "
                          "without a row are left out.");
    }
    else
    {
        title = TRANS ("Split %s and send it to the MidiStack").replace ("%s", fileName);
        // Each call replaces the first %d still left, so the track count goes in first and the row
        // count second. A translation must keep the two in that order.
        subtitle = TRANS ("This file has %d tracks, the MidiStack has %d rows. Pick a row for each track you want to "
                          "keep. Each row takes one track; tracks without a row are left out.")
                       .replaceFirstOccurrenceOf ("%d", juce::String ((int) parts.size()))
                       .replaceFirstOccurrenceOf ("%d", juce::String (rowLabels.size()));
    }

    rowList.setScrollBarsShown (true, false);
    // With false the viewport does not own rowContent, which is why the destructor detaches it.
    rowList.setViewedComponent (&rowContent, false);
    addAndMakeVisible (rowList);

    for (size_t i = 0; i < parts.size(); ++i)
    {
        const auto& part = parts[i];
        auto row = std::make_unique<PartRow>();
        row->playButton.setTooltip (TRANS ("Play"));
        // Tested once, when the row is built. startPart tests again, since the file may disappear
        // while the overlay is open.
        row->playButton.setEnabled (partFileUsable ((int) i));
        row->nameLabel.setText (shownPartName (part.name), juce::dontSendNotification);
        // The dimmed label and thumbnail are only a starting look; updateRoles sets both at the
        // end of the constructor.
        row->nameLabel.setColour (juce::Label::textColourId, juce::Colour (0x73e8e8e8));
        row->detailLabel.setText (TRANS ("Ch %d").replace ("%d", juce::String (part.channel)) + ", "
                                      + quillo::ui::countText (part.noteCount, NEEDS_TRANS ("%d note"), NEEDS_TRANS ("%d notes")),
                                  juce::dontSendNotification);
        row->detailLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
        row->thumbnail.getModel().setFile (part.file);
        row->thumbnail.getModel().setShowKeyboard (false);
        row->thumbnail.setGutterWidth (0);
        row->thumbnail.setAlpha (0.45f);
        row->rowLabels = rowLabels;
        row->updatePalette();

        // The handlers and the job capture the index by value because they run after the loop has
        // moved on.
        const int index = (int) i;
        row->onChipClicked = [this, index] (int r)
        {
            if (destroyedFlag->load())
                return;
            // Taking a row can strip it from another part, so all the part rows are refreshed and
            // not just the clicked one.
            rows = chooseRow (rows, index, r);
            updateRoles();
            updateFooter();
        };
        row->playButton.onClick = [this, index] { onPlayClicked (index); };
        row->thumbnail.callbacks().onClick = [this, index] (double x) { onThumbnailClicked (index, x); };
        rowContent.addAndMakeVisible (*row);
        partRows.push_back (std::move (row));

        juce::Component::SafePointer<AutoSplitOverlay> safe (this);
        auto flag = destroyedFlag;
        const auto file = part.file;
        // The job works on captured copies and does not touch the overlay from the worker thread.
        // Everything that changes a component is in the function it posts.
        pool.addJob ([safe, lifetime = windowLifetime, flag, file, index]
                     {
                         auto pattern = NotePatternExtractor::extract (file);
                         quillo::ui::WindowWorkers::postIfAlive ({ lifetime, flag }, [safe, index, pattern = std::move (pattern)]
                                                          {
                                                              // Checked again when the posted function runs, as
                                                              // the overlay may have gone in the meantime.
                                                              if (safe == nullptr || index >= (int) safe->partRows.size())
                                                                  return;
                                                              auto& r = *safe->partRows[(size_t) index];
                                                              r.pattern = pattern;
                                                              // A missing bar length becomes 4 before the pattern
                                                              // is handed on, so the thumbnail and the axis
                                                              // calculation work with a positive value.
                                                              if (pattern.beatsPerBar <= 0)
                                                                  r.pattern.beatsPerBar = 4;
                                                              r.thumbnail.setPattern (r.pattern);
                                                              r.thumbnail.getModel().setBeatsPerBar (r.pattern.beatsPerBar);
                                                              r.thumbnail.getModel().setAxisBeatsOverride (AuditionEngine::displayAxisBeats (
                                                                  r.pattern.lastEventBeats, r.pattern.lastNoteEndBeats,
                                                                  r.pattern.beatsPerBar));
                                                              r.thumbnail.repaint();
                                                              r.updatePalette();
                                                          });
                     });
    }

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (sendButton);
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    sendButton.onClick = [this]
    {
        // The whole list goes out, including the -1 entries, so the receiver can match each entry
        // to its part by index.
        if (onSendParts)
            onSendParts (rows);
    };
    // Needed for keyPressed to receive the Escape key.
    setWantsKeyboardFocus (true);
    updateRoles();
    updateFooter();
}

AutoSplitOverlay::~AutoSplitOverlay()
{
    // The flag is raised before anything is torn down, so handlers and posted results that check
    // it stop early. The callbacks are cleared next, and only then is the pool stopped.
    destroyedFlag->store (true);
    onCancel = nullptr;
    onBeforePlay = nullptr;
    onSendParts = nullptr;
    cancelButton.onClick = nullptr;
    sendButton.onClick = nullptr;
    for (auto& row : partRows)
    {
        row->onChipClicked = nullptr;
        row->playButton.onClick = nullptr;
        row->thumbnail.callbacks().onClick = nullptr;
    }
    pool.stop (-1);
    // Stops the sound only if it is still the part started here; an audition of another file goes
    // on.
    if (playingIndex >= 0 && isPlayingFile (playingIndex))
        audition.stopAudition();
    rowList.setViewedComponent (nullptr, false);
}

// Works on a copy and returns it. From {0, 1, -1}, giving row 1 to part 2 yields {0, -1, 1}, and
// choosing row 0 for part 0 yields {-1, 1, -1}. An index out of range returns the list unchanged.
std::vector<int> AutoSplitOverlay::chooseRow (std::vector<int> rows, int index, int row)
{
    if (index < 0 || index >= (int) rows.size())
        return rows;
    if (row == rows[(size_t) index])
        row = -1;
    // A row takes one part, so a previous holder loses it before the new one is entered. A
    // release, with row now -1, has nobody to displace.
    if (row >= 0)
        for (auto& other : rows)
            if (other == row)
                other = -1;
    rows[(size_t) index] = row;
    return rows;
}

bool AutoSplitOverlay::partFileUsable (int index) const
{
    return index >= 0 && index < (int) parts.size() && parts[(size_t) index].file.existsAsFile();
}

bool AutoSplitOverlay::isPlayingFile (int index) const
{
    if (index < 0 || index >= (int) parts.size())
        return false;
    return plays (audition.getAuditionState(), parts[(size_t) index].file);
}

// Resets only the display and the bookkeeping and does not stop the sound. Callers that want
// silence call stopAudition first, while playingIndex still names the part.
void AutoSplitOverlay::forgetPlaying()
{
    if (playingIndex >= 0 && playingIndex < (int) partRows.size())
        partRows[(size_t) playingIndex]->setPlaying (false);
    playingIndex = -1;
    seenPlaying = false;
}

void AutoSplitOverlay::startPart (int index, double startFraction)
{
    if (index < 0 || index >= (int) parts.size())
        return;
    // The audition this overlay started stays known until the new part can play,
    // so closing the overlay still stops it.
    if (! partFileUsable (index))
        return;
    // The previous row is reset while playingIndex still points to it, and onBeforePlay runs
    // before the new audition begins.
    forgetPlaying();
    if (onBeforePlay)
        onBeforePlay();
    audition.auditionFile (parts[(size_t) index].file, TransformChain {}, juce::jlimit (0.0, 1.0, startFraction),
                            nullptr, nullptr, false, browserAuditionLaunchMode (audition), -1.0, false, 0, nullptr);
    playingIndex = index;
    // Nothing has been heard yet, so the row shows as playing on trust. followAudition later
    // confirms it or gives up, counting from zero.
    seenPlaying = false;
    waitTicks = 0;
    partRows[(size_t) index]->setPlaying (true);
}

void AutoSplitOverlay::onPlayClicked (int index)
{
    if (destroyedFlag->load())
        return;
    // Another part, or none, means start from the beginning. A second click on the remembered part
    // stops it.
    if (playingIndex != index)
    {
        startPart (index, 0.0);
        return;
    }
    if (isPlayingFile (index))
        audition.stopAudition();
    forgetPlaying();
}

void AutoSplitOverlay::onThumbnailClicked (int index, double x)
{
    if (destroyedFlag->load())
        return;
    // A part that is already sounding is only moved to the clicked place; otherwise it starts
    // there. The remembered index alone is not enough, since its sound may have ended since the
    // last followAudition call.
    if (playingIndex == index && isPlayingFile (index))
        audition.seekToNorm (x);
    else
        startPart (index, x);
}

// Meant to be called repeatedly with the current state. It does nothing while no part is
// remembered.
void AutoSplitOverlay::followAudition (const quillo::ui::AuditionPort::State& state)
{
    if (playingIndex < 0 || playingIndex >= (int) partRows.size())
        return;
    auto& row = *partRows[(size_t) playingIndex];
    const bool sounding = state.playing || state.active;
    const bool ours = plays (state, parts[(size_t) playingIndex].file);
    if (ours)
    {
        seenPlaying = true;
        // The repaint is tied to the result of showPlayhead, so calls that report no change cost
        // no drawing.
        if (row.thumbnail.getModel().showPlayhead (state.progress, state.lengthBeats))
            row.thumbnail.repaint();
        return;
    }
    // An armed launch that is not sounding yet may wait for as long as it needs, so the count
    // starts over.
    if (state.launchArmed && ! sounding)
    {
        waitTicks = 0;
        return;
    }
    // The row is dropped at once if something else sounds or if this part was heard and has ended.
    // If it was never heard, 25 silent calls raise waitTicks to 25 and the next one gives up.
    if (sounding || seenPlaying || waitTicks >= giveUpTicks)
    {
        forgetPlaying();
        waitTicks = 0;
        return;
    }
    ++waitTicks;
}

void AutoSplitOverlay::updateRoles()
{
    for (size_t i = 0; i < partRows.size(); ++i)
    {
        auto& row = *partRows[i];
        row.row = rows[i];
        const float alpha = row.row < 0 ? 0.45f : 1.0f;
        row.nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8).withAlpha (alpha));
        row.thumbnail.setAlpha (alpha);
        row.updatePalette();
        // True only when a different part holds the row, because the part's own row is excluded
        // first. PartRow uses it for the dim text and the wording of the tooltip.
        for (int r = 0; r < 4; ++r)
            row.takenByOther[(size_t) r] = row.row != r && std::find (rows.begin(), rows.end(), r) != rows.end();
        row.repaint();
    }
}

void AutoSplitOverlay::updateFooter()
{
    // Rows {2, -1, 0} count as 2 of 3. With none assigned there is nothing to send and the button
    // is disabled.
    const int n = (int) std::count_if (rows.begin(), rows.end(), [] (int r) { return r >= 0; });
    footerText = quillo::ui::countOfText (n, (juce::int64) parts.size(), NEEDS_TRANS ("%d of %n track will be sent"), NEEDS_TRANS ("%d of %n tracks will be sent"));
    sendButton.setEnabled (n > 0);
    repaint();
}

bool AutoSplitOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a plain Escape cancels. It counts as handled even when no onCancel is set, while other
    // keys are left for the parent.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown() && ! mods.isCommandDown())
    {
        if (onCancel)
            onCancel();
        return true;
    }
    return false;
}

int AutoSplitOverlay::headerHeight() const
{
    juce::AttributedString text;
    text.append (subtitle, uiFont (11.0f), juce::Colour (0xff8a8a8a));
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    // This is the width paint gives the subtitle, the card less 36, so both wrap alike: a window
    // 800 wide gives 744 - 60 = 684 here and 720 - 36 = 684 there. It is worked out from getWidth
    // because cardBounds calls this method and asking it back would recurse.
    layout.createLayout (text, (float) (std::max (std::min (getWidth(), 744), 160) - 60));
    return 56 + (int) std::ceil (layout.getHeight());
}

// The card is at most 720 wide and leaves 30 pixels of the height free. In a window of 1000 x 600
// with 6 parts and a header of 84, the height is 84 + 6 * 44 + 58 = 406, placed at x 140 and y 97.
juce::Rectangle<int> AutoSplitOverlay::cardBounds() const
{
    const int w = getWidth(), h = getHeight();
    const int cw = std::max (std::min (w, 744), 24) - 24;
    const int rh = cw < wideRowLimit ? 70 : 44;
    const int ch = std::max (0, std::min (h - 30, headerHeight() + (int) parts.size() * rh + footerSpace));
    return { (w - cw) / 2, (h - ch) / 2, cw, ch };
}

void AutoSplitOverlay::resized()
{
    const auto card = cardBounds();
    // The same choice of row height as in cardBounds; if they differed, the card would not fit its
    // rows.
    const int rh = card.getWidth() < wideRowLimit ? 70 : 44;
    const int hh = headerHeight();
    // The list gets what the header and footer leave over, or nothing on a card too low for them.
    // A list shorter than its rows scrolls.
    const int listH = card.getHeight() - hh < footerSpace + 1 ? 0 : card.getHeight() - hh - footerSpace;
    rowList.setBounds (card.getX(), card.getY() + hh, card.getWidth(), listH);
    const int contentH = rh * (int) partRows.size();
    // The scroll bar's width is taken off only when the rows overflow, so it does not cover their
    // right edge.
    const int contentW = rowList.getWidth() - (contentH > listH ? rowList.getScrollBarThickness() : 0);
    rowContent.setSize (std::max (0, contentW), contentH);
    for (size_t k = 0; k < partRows.size(); ++k)
        partRows[k]->setBounds (0, (int) k * rh, rowContent.getWidth(), rh);

    const int bw = std::min (80, card.getWidth());
    // Normally 58 - 26 = 32 high. Starting 45 above the card's bottom, the buttons have 13 pixels
    // free above and below them in the footer.
    const int bh = std::max (0, std::min (card.getHeight(), footerSpace) - 26);
    const int by = card.getBottom() - 45;
    sendButton.setBounds (card.getRight() - 18 - bw, by, bw, bh);
    cancelButton.setBounds (sendButton.getX() - 8 - bw, by, bw, bh);
}

void AutoSplitOverlay::paint (juce::Graphics& g)
{
    // A translucent black over the whole component darkens what lies behind the card.
    g.fillAll (juce::Colour (0x8c000000));
    const auto card = cardBounds();
    const auto cardF = card.toFloat();
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (cardF, 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (cardF.reduced (0.5f), 8.0f, 1.0f);
    const int hh = headerHeight();
    g.setColour (juce::Colour (0x803a3a3a));
    g.fillRect (card.getX(), card.getY() + hh, card.getWidth(), 1);
    g.fillRect (card.getX(), card.getBottom() - footerSpace, card.getWidth(), 1);

    const auto texts = drawnTexts();
    const auto& t = texts.title;
    const juce::Rectangle<int> titleBox (t.x, card.getY() + 18, t.width, std::max (0, std::min (card.getHeight() - 36, 26)));
    g.setFont (t.font);
    const int at = fileName.isEmpty() ? -1 : title.indexOf (fileName);
    // The file name can be tinted only when the title is drawn in pieces at full width. A minimum
    // scale of 1 from drawnTexts says that it fits; otherwise the title is drawn in one colour and
    // may be squeezed.
    if (at >= 0 && t.minimumScale >= 1.0f)
    {
        const juce::String before = title.substring (0, at), after = title.substring (at + fileName.length());
        int x = titleBox.getX();
        const std::pair<juce::String, juce::Colour> pieces[] = { { before, juce::Colour (0xffe8e8e8) },
                                                                 { fileName, juce::Colour (0xffff8c00) },
                                                                 { after, juce::Colour (0xffe8e8e8) } };
        for (const auto& [text, colour] : pieces)
        {
            // The box is rounded up so that the last letter is not cut off, while x advances by
            // the rounded-down width so that no gap opens between pieces. A text 50.4 wide gets a
            // box of 51 and moves x by 50.
            const int width = (int) std::ceil (t.font.getStringWidthFloat (text));
            g.setColour (colour);
            g.drawText (text, x, titleBox.getY(), width, titleBox.getHeight(), juce::Justification::centredLeft, false);
            x += (int) t.font.getStringWidthFloat (text);
        }
    }
    else
    {
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawFittedText (title, titleBox, juce::Justification::centredLeft, 1, t.minimumScale);
    }

    g.setFont (uiFont (11.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    juce::AttributedString text;
    // Font, wrapping and width must stay the same as in headerHeight, or the text would no longer
    // end above the dividing line.
    text.append (subtitle, uiFont (11.0f), juce::Colour (0xff8a8a8a));
    text.setWordWrap (juce::AttributedString::byWord);
    text.setJustification (juce::Justification::topLeft);
    text.draw (g, juce::Rectangle<int> (t.x, card.getY() + 57, t.width, std::max (0, card.getHeight() - 75)).toFloat());
    g.setFont (texts.footer.font);
    g.drawText (footerText, texts.footer.x, card.getBottom() - 59, texts.footer.width, 41, juce::Justification::centredLeft, true);
}

// Gathers the texts with their font, position and width, so that paint takes them from one place.
// The title's minimum scale also carries the choice between tinted pieces and a fitted single
// text.
AutoSplitOverlay::DrawnTexts AutoSplitOverlay::drawnTexts() const
{
    const auto card = cardBounds();
    const int tx = card.getX() + 18, tw = card.getWidth() - 36;
    const auto titleFont = uiFont (15.0f);
    // With the file name in it and room for the whole, in pieces at full width; else fitted.
    const bool pieces = fileName.isNotEmpty() && title.contains (fileName) && titleFont.getStringWidthFloat (title) <= (float) tw;
    return { { title, titleFont, tx, tw, pieces ? 1.0f : juce::Font::getDefaultMinimumHorizontalScaleFactor() },
             { footerText, uiFont (11.0f), tx, tw } };
}

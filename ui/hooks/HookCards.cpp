// The result half of the hooks tool: the cards, their files, their looping
// auditions and drags, and how the panel follows the processor's audition.

#include "ui/hooks/HooksPanel.h"

#include "app/log/QuilloLog.h"
#include "app/text/CaseMapping.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/variations/ThumbnailLoopWiring.h"

namespace quillo::ui
{
namespace
{
constexpr juce::uint32 gemColour = 0xffff6f61;

juce::String bool01 (bool b) { return b ? "1" : "0"; }

bool isPlayableFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File (path).existsAsFile();
}

std::unique_ptr<StyledButton> makeLoopButton()
{
    auto button = std::make_unique<StyledButton> (juce::translate ("Loop this section"), StyledButton::Secondary);
    button->setTooltip (juce::translate ("Set audition loop to this section"));
    return button;
}
} // namespace

juce::String QuilloHooksPanel::fileStem() const
{
    return juce::File (model.getRecord().filePath).getFileNameWithoutExtension();
}

// Turns 0 to 3 into A to D and 4 into HiddenGem, for file names, log lines and motif titles. The
// loop card's index must not be passed in; its callers branch off before this.
juce::String QuilloHooksPanel::cardLetter (int index) const
{
    return index == 4 ? juce::String ("HiddenGem") : juce::String::charToString ((juce::juce_wchar) ('A' + index));
}

// The pointer is borrowed and ends with the next destroyCards. It is null when the card for that
// index has not been built, so callers check it.
HookCard* QuilloHooksPanel::cardFor (int index) const
{
    if (index == 4)
        return gemCard.get();
    if (index == loopCardIndex)
        return suggestionCard.get();
    return juce::isPositiveAndBelow (index, (int) motifCards.size()) ? motifCards[(size_t) index].get() : nullptr;
}

void QuilloHooksPanel::destroyCards()
{
    motifCards.clear();
    gemCard.reset();
    gemLoopButton.reset();
    suggestionCard.reset();
    suggestionLoopButton.reset();
}

//==== Files and patterns ==========================================================
juce::File QuilloHooksPanel::ensureHookTempFile (int index)
{
    // Without a source or a hook at this index the result is an empty File, which callers detect
    // through existsAsFile or an empty path.
    const auto& cachedSource = model.getSource();
    if (cachedSource == nullptr || ! model.hasHook (index))
        return {};
    // A remembered path is used only while the file is still on disk, so a temp file that was
    // deleted is written again on the next call.
    const auto& cached = model.hookFilePath (index);
    if (isPlayableFile (cached))
        return juce::File (cached);
    const auto clip = model.clipFor (index);
    const auto notes = HookClip::slice (cachedSource->notes, clip);
    // The window carries the clip's tick range and time signature along with the notes, so the
    // file's extent is not left to its first and last note.
    const NoteEventsMidiFile::Window window { clip.startTick, clip.endTick, clip.numerator, clip.denominator };
    const auto file = MidiDragExport::writeEventsAsMidiFile (notes, cachedSource->ticksPerQuarter, cachedSource->tempoBpm, window,
                                                             fileStem() + "_Hook_" + cardLetter (index));
    // A failed write is not remembered, so the next call tries again.
    if (file != juce::File())
        model.rememberHookFile (index, file.getFullPathName());
    return file;
}

//==== Building ====================================================================
void QuilloHooksPanel::rebuildCards()
{
    // Old cards go before the source is checked, so losing the source leaves the list empty and
    // not showing stale results.
    destroyCards();
    const auto& cachedSource = model.getSource();
    if (cachedSource == nullptr)
        return;
    const auto& found = model.getFound();
    const auto& motifs = found.patterns;
    const auto& loop = model.getLoop();
    // Bar length in ticks: 480 ticks per quarter and 4 beats give 1920.
    const double barLength = cachedSource->ticksPerQuarter * cachedSource->beatsPerBar;
    const auto stem = fileStem();
    const auto dot = juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " ";
    const auto times = juce::String (juce::CharPointer_UTF8 ("\xc3\x97"));

    auto wire = [this] (HookCard& card, int index, bool hover)
    {
        if (hover)
            card.onHoverChanged = [this] (int i, bool on) { highlightCardNotes (i, on); };
        card.onDrag = [this] (int i) { startHookRowDrag (i); };
        card.onPlay = [this] (int i) { toggleHookRowPlayback (i); };
        card.onOpenDetail = [this] (int i) { openCardPianoRoll (i); };
        wireCardLoop (card, index);
        // setData already built the buttons, but before the callbacks above existed, so they were
        // disabled. This second pass enables them.
        card.updateGutterButtons();
        cardsContent.addAndMakeVisible (card);
    };

    // Stops at four motifs because index 4 belongs to the hidden gem.
    for (int i = 0; i < juce::jmin (4, (int) motifs.size()); ++i)
    {
        const auto& motif = motifs[(size_t) i];
        HookCard::Data data;
        data.index = i;
        data.title = juce::translate ("Motif {letter}").replace ("{letter}", cardLetter (i));
        data.colour = NoteThumbnailRenderer::motifColour (i);
        // The score list may be shorter than the motif list; -1 makes the card leave out its pill.
        data.score = i < (int) found.scores.size() ? found.scores[(size_t) i] : -1;
        data.filePath = ensureHookTempFile (i).getFullPathName();
        data.displayName = data.title + " - " + stem;
        juce::StringArray barList;
        // Collects the bars where the motif starts, counted from 1 and without repeats. With 1920
        // ticks per bar, starts at 0, 960 and 3840 give "1,3". The guard avoids dividing by a zero
        // bar length.
        if (barLength > 0.0)
            for (const auto& occurrence : motif.occurrences)
                barList.addIfNotAlreadyThere (juce::String ((int) (occurrence.startTick / barLength) + 1));
        // Reads, for example, "5 notes · 3× · Bars 1,3".
        data.subtitle = juce::translate ("{n} notes").replace ("{n}", juce::String (motif.length)) + dot + juce::String (motif.count)
                        + times + dot + juce::translate ("Bars {bars}").replace ("{bars}", barList.joinIntoString (","));
        data.pattern = model.buildHookPattern (i, data.noteColourIndices);
        auto card = std::make_unique<HookCard>();
        card->setData (std::move (data));
        wire (*card, i, true);
        // Position in the vector equals the motif index, which cardFor and updateAudition depend
        // on. Moving the unique_ptr leaves the card at its address, so the wiring stays valid.
        motifCards.push_back (std::move (card));
    }

    if (found.hasGem)
    {
        HookCard::Data data;
        data.index = 4;
        data.title = juce::translate ("Hidden Gem");
        data.colour = juce::Colour (gemColour);
        data.score = found.gemScore;
        data.filePath = ensureHookTempFile (4).getFullPathName();
        data.displayName = data.title + " - " + stem;
        data.subtitle = juce::translate ("{n} notes").replace ("{n}", juce::String ((int) found.gemNotes.size())) + dot + "1" + times;
        if (barLength > 0.0)
            data.subtitle << dot << juce::translate ("Bars {bars}").replace ("{bars}", juce::String ((int) (found.gemStartTick / barLength) + 1));
        data.pattern = model.buildHookPattern (4, data.noteColourIndices);
        gemCard = std::make_unique<HookCard>();
        gemCard->setData (std::move (data));
        gemCard->setTooltip (juce::translate ("Catchy phrase that appears only once"));
        wire (*gemCard, 4, true);
        gemLoopButton = makeLoopButton();
        gemLoopButton->onClick = [this]
        {
            // The range is asked for at click time and may be absent, in which case the click does
            // nothing.
            if (const auto range = model.gemLoopRange(); range && onSetAuditionLoop)
                onSetAuditionLoop (range->first, range->second);
        };
        cardsContent.addAndMakeVisible (*gemLoopButton);
    }

    if (loop.valid)
    {
        // The loop suggestion covers the notes from the start of the piece up to loop.ticks.
        const auto notes = notesBefore (cachedSource->notes, loop.ticks);
        HookCard::Data data;
        data.index = loopCardIndex;
        data.title = juce::translate ("Bars {bars}").replace ("{bars}", "1-" + juce::String (loop.bars));
        data.colour = juce::Colour (kLoopColour);
        data.subtitle = juce::translate ("Repeats {n}x").replace ("{n}", juce::String (loop.repeats)) + " - "
                        + juce::String (loop.scorePercent) + "%";
        data.displayName = data.title + " - " + stem;
        data.pattern = patternFromEvents (notes, cachedSource->ticksPerQuarter, cachedSource->beatsPerBar);
        // The loop card has no slot in the model's hook files. Its path lives only in the card's
        // data, and the file is written afresh on each rebuild; a failed write leaves the path
        // empty, and play then refuses to start.
        data.filePath = MidiDragExport::writeEventsAsMidiFile (notes, cachedSource->ticksPerQuarter, cachedSource->tempoBpm,
                                                               stem + "_Loop")
                            .getFullPathName();
        suggestionCard = std::make_unique<HookCard>();
        suggestionCard->setData (std::move (data));
        suggestionCard->setTooltip (juce::translate ("Suggested loop: this section repeats"));
        // Hover is not wired here: highlightCardNotes handles motif and gem indices only.
        wire (*suggestionCard, loopCardIndex, false);
        suggestionLoopButton = makeLoopButton();
        suggestionLoopButton->onClick = [this]
        {
            // The model may have changed since the button was made, so validity is checked again.
            // The loop starts at fraction 0 because the suggestion always begins at bar 1.
            if (model.getLoop().valid && onSetAuditionLoop)
                onSetAuditionLoop (0.0, model.getLoopEndFraction());
        };
        cardsContent.addAndMakeVisible (*suggestionLoopButton);
    }
}

void QuilloHooksPanel::highlightCardNotes (int index, bool on)
{
    std::vector<uint8_t> flags;
    const auto& cachedSource = model.getSource();
    const auto& found = model.getFound();
    if (on && cachedSource != nullptr)
    {
        flags.assign (cachedSource->notes.size(), 0);
        auto flag = [&flags] (int note)
        {
            if (juce::isPositiveAndBelow (note, (int) flags.size()))
                flags[(size_t) note] = 1;
        };
        if (index == 4)
        {
            for (const int note : found.gemNotes)
                flag (note);
            fileThumbnail.getModel().setFlaggedNoteColour (juce::Colour (gemColour));
        }
        else if (juce::isPositiveAndBelow (index, (int) found.patterns.size()))
        {
            for (const auto& occurrence : found.patterns[(size_t) index].occurrences)
                for (const int note : occurrence.noteIndices)
                    flag (note);
            fileThumbnail.getModel().setFlaggedNoteColour (NoteThumbnailRenderer::motifColour (index & 3));
        }
    }
    fileThumbnail.repaint();
}

//==== Audition ====================================================================
bool QuilloHooksPanel::cardIsSounding (int index) const
{
    // The path comes from the card for the loop suggestion and from the model for indices 0 to 4.
    // Any other index leaves it empty and so counts as silent.
    juce::String path;
    if (index == loopCardIndex)
        path = suggestionCard != nullptr ? suggestionCard->data.filePath : juce::String();
    else if (juce::isPositiveAndBelow (index, 5))
        path = model.hookFilePath (index);
    const bool owner = model.ownsAudition (index);
    if (path.isEmpty() || ! owner)
        return false;
    const auto state = audition.getAuditionState();
    // Ownership alone is not enough: the audition must also be active and playing this very file,
    // since another file may have taken over in the meantime.
    return state.active && state.filePath == path;
}

void QuilloHooksPanel::toggleHookRowPlayback (int index)
{
    // Lets through 0 to 4 and the loop card's index, nothing between or below.
    if (index < 0 || model.getSource() == nullptr || (index > 4 && index != loopCardIndex))
        return;
    const auto state = audition.getAuditionState();
    auto* card = cardFor (index);
    juce::File file;
    if (index == loopCardIndex)
    {
        if (! model.getLoop().valid || ! model.hasFile() || card == nullptr || ! isPlayableFile (card->data.filePath))
            return;
        // A second press on the card that is sounding stops it. The model is told before the
        // audition is stopped, just as it is told before a new one starts below.
        if (model.ownsAudition (index) && state.active && state.filePath == card->data.filePath)
        {
            model.auditionStopped();
            audition.stopAudition();
            return;
        }
        file = juce::File (card->data.filePath);
    }
    else
    {
        const auto& cached = model.hookFilePath (index);
        if (model.ownsAudition (index) && state.active && cached.isNotEmpty() && state.filePath == cached)
        {
            model.auditionStopped();
            audition.stopAudition();
            return;
        }
        // Checked only after the stop case, so a hook that is sounding can be stopped even if the
        // results no longer contain it.
        if ((index == 4 && ! model.getFound().hasGem) || (index < 4 && index >= (int) model.getFound().patterns.size()))
            return;
        // Writes the temp file if it is not there, so playing works even when the one from
        // rebuildCards has been deleted.
        file = ensureHookTempFile (index);
        if (! file.existsAsFile() || card == nullptr)
            return;
    }
    model.cardAuditionStarts (index);
    // From here the card is not null, as both branches return otherwise. The region is enabled
    // even without a loop on the card: it then spans 0 to 1, so the whole clip repeats.
    AuditionPort::LoopRegion region;
    region.start = card->loopActive ? card->loopStart : 0.0;
    region.end = card->loopActive ? card->loopEnd : 1.0;
    region.enabled = true;
    audition.auditionFile (file, TransformChain {}, 0.0, nullptr, &region, true, audition.toolPanelLaunchMode(),
                            -1.0, false, 0, nullptr);
    if (index == loopCardIndex)
        QuilloLog::write ("[Hooks] loop-suggestion play (slice temp) bars=1-" + juce::String (model.getLoop().bars));
    else
        QuilloLog::write ("[Hooks] loop-play class=" + cardLetter (index));
}

// Connects the thumbnail's loop gestures to the card's loop fields and, while the card sounds, to
// the running audition. Positions are fractions of the clip from 0 to 1. The fields are what
// toggleHookRowPlayback reads for the next start, so a loop set on a silent card is kept for
// later.
void QuilloHooksPanel::wireCardLoop (HookCard& card, int index)
{
    auto* thumb = &card.thumbnail;
    // The handlers belong to the card's own thumbnail but still check that the card exists before
    // they touch it.
    juce::Component::SafePointer<HookCard> safeCard (&card);
    thumb->callbacks().onLoopChanged = [this, safeCard, index] (double start, double end)
    {
        if (safeCard == nullptr)
            return;
        safeCard->loopStart = start;
        safeCard->loopEnd = end;
        safeCard->loopActive = true;
        // While the user is still dragging, the thumbnail is left alone so that the gesture is not
        // overwritten by its own result.
        if (! safeCard->thumbnail.getModel().isLoopGestureActive())
            safeCard->thumbnail.setLoopRegion (start, end, true);
        // Another card may be playing, so the audition's loop is changed only if it is this
        // card's.
        if (cardIsSounding (index))
        {
            audition.setBrowserLoopRegion (true, start, end);
        }
    };
    // A double click drops the loop: the fields go back to the full range and inactive, and a
    // sounding audition has its region switched off.
    thumb->callbacks().onDoubleClick = [this, safeCard, index]
    {
        if (safeCard == nullptr)
            return;
        safeCard->loopStart = 0.0;
        safeCard->loopEnd = 1.0;
        safeCard->loopActive = false;
        if (! safeCard->thumbnail.getModel().isLoopGestureActive())
            safeCard->thumbnail.setLoopRegion (0.0, 1.0, false);
        if (cardIsSounding (index))
        {
            audition.setBrowserLoopRegion (false, 0.0, 1.0);
        }
    };
    thumb->callbacks().snapFraction = [this, safeCard, index] (double fraction)
    {
        if (safeCard == nullptr)
            return fraction;
        // While sounding, the grid follows the audition's real length; otherwise it uses the idle
        // axis the thumbnail shows. Snapping thus matches the length in use at the time.
        const double beats = cardIsSounding (index) ? audition.getAuditionState().lengthBeats : safeCard->idleAxisBeats();
        return snapFractionToBeats (fraction, beats);
    };
}

// Brings cards and the file thumbnail in line with one audition state. The caller hands the state
// in, and every test here uses that same snapshot.
void QuilloHooksPanel::updateAudition (const AuditionPort::State& state)
{
    // Joins active, owner, pending and top-playing, as in "1/2/0/0". It is compared with the
    // previous one so that the log gets a line only when one of these changes, not on every
    // progress update.
    const auto signature = bool01 (state.active) + "/" + juce::String (model.getAuditionOwner()) + "/"
                           + bool01 (model.isAuditionPending()) + "/" + bool01 (model.isTopPlaying());
    if (model.auditionSignatureChanged (signature))
        QuilloLog::write ("Hooks.updateAudition active=" + bool01 (state.active) + " owner=" + juce::String (model.getAuditionOwner())
                          + " pending=" + bool01 (model.isAuditionPending()) + " topPlaying=" + bool01 (model.isTopPlaying()));

    // setSounding rebuilds buttons, so it is called only when a card starts or stops; the playhead
    // moves on every update. Stopping needs no playhead call of its own, as setSounding (false)
    // clears it.
    auto follow = [&state] (HookCard& card, bool sounding)
    {
        if (sounding)
        {
            if (! card.data.playing)
            {
                QuilloLog::write ("[Hooks] S2 axis-check cls=" + juce::String (card.data.index) + " idleAxis="
                                  + juce::String (card.idleAxisBeats(), 3) + " playAxis=" + juce::String (state.lengthBeats, 3));
                card.setSounding (true);
            }
            card.setPlayhead (state.progress, state.lengthBeats);
        }
        else if (card.data.playing)
        {
            card.setSounding (false);
        }
    };
    for (size_t i = 0; i < motifCards.size(); ++i)
    {
        const auto& path = model.hookFilePath ((int) i);
        // The same conditions as cardIsSounding, tested on the given state: this card owns the
        // audition, it is active, and its file is the one playing.
        follow (*motifCards[i], model.ownsAudition ((int) i) && state.active && path.isNotEmpty() && path == state.filePath);
    }
    if (gemCard != nullptr)
        follow (*gemCard, model.ownsAudition (4) && state.active && model.hookFilePath (4).isNotEmpty()
                              && model.hookFilePath (4) == state.filePath);
    // The loop card compares with the path in its own data, as the model holds none for it.
    if (suggestionCard != nullptr)
        follow (*suggestionCard, model.ownsAudition (loopCardIndex) && state.active && isPlayableFile (suggestionCard->data.filePath)
                                     && suggestionCard->data.filePath == state.filePath);

    // The inspected-file test runs only for an active audition. This call must come before
    // isTopPlaying is read below, as it may update what the model reports.
    if (model.followAudition (state.active, state.active && model.isInspectedFile (state.filePath, state.dbId)))
        updateGutter();
    const bool topPlaying = model.isTopPlaying();
    fileThumbnail.getGutter().setPlaying (topPlaying);
    // When the top file is not playing, -1 and 0 take its playhead away. Repainting depends on the
    // model's answer.
    if (fileThumbnail.getModel().showPlayhead (topPlaying ? state.progress : -1.0, topPlaying ? state.lengthBeats : 0.0))
        fileThumbnail.repaint();
}

//==== Drag and piano roll ===========================================================
void QuilloHooksPanel::startHookRowDrag (int index)
{
    const auto& cachedSource = model.getSource();
    const auto& loop = model.getLoop();
    if (index < 0 || cachedSource == nullptr)
        return;
    if (index == loopCardIndex)
    {
        if (! loop.valid || suggestionCard == nullptr)
            return;
        // A drag writes its file anew from the source notes instead of reusing the path stored in
        // the card.
        const auto notes = notesBefore (cachedSource->notes, loop.ticks);
        const auto written = MidiDragExport::writeEventsAsMidiFile (notes, cachedSource->ticksPerQuarter, cachedSource->tempoBpm,
                                                                    fileStem() + "_Loop");
        // The written file goes through the card's thumbnail, which holds the loop region set by
        // the gestures, and what comes back is what is dragged. Checking that result covers a
        // failed write as well.
        const auto file = suggestionCard->thumbnail.loopFilteredDragFile (written);
        if (! file.existsAsFile())
            return;
        dragFileOut (file, *suggestionCard, "hooks-loop");
        QuilloLog::write ("[Hooks] loop drag bars=1-" + juce::String (loop.bars) + " events=" + juce::String ((int) notes.size()));
        return;
    }
    // Also turns away an index that is neither a hook nor the loop card, before clipFor and
    // cardLetter use it.
    if (! model.hasHook (index))
        return;
    auto* card = cardFor (index);
    if (card == nullptr)
        return;
    const auto clip = model.clipFor (index);
    const auto notes = HookClip::slice (cachedSource->notes, clip);
    const NoteEventsMidiFile::Window window { clip.startTick, clip.endTick, clip.numerator, clip.denominator };
    // Names the file as ensureHookTempFile does but does not remember the path in the model.
    const auto written = MidiDragExport::writeEventsAsMidiFile (notes, cachedSource->ticksPerQuarter, cachedSource->tempoBpm, window,
                                                                fileStem() + "_Hook_" + cardLetter (index));
    const auto file = card->thumbnail.loopFilteredDragFile (written);
    if (! file.existsAsFile())
        return;
    dragFileOut (file, *card, "hooks-motif");
    QuilloLog::write ("[Hooks] motif drag class=" + cardLetter (index) + " events=" + juce::String ((int) notes.size()));
}

void QuilloHooksPanel::openCardPianoRoll (int index)
{
    auto* card = cardFor (index);
    if (! onOpenPianoRoll || card == nullptr || card->data.pattern.notes.empty())
        return;
    // The loop card has only the path from its last build, whereas a hook's file is written again
    // if it has gone.
    const auto file = index == loopCardIndex ? juce::File (card->data.filePath) : ensureHookTempFile (index);
    if (! file.existsAsFile())
        return;
    // The piano roll may stay open across a rebuild that destroys this card. The accessor then
    // returns a default region and ignores changes.
    juce::Component::SafePointer<HookCard> weak (card);
    ThumbLoopAccessor accessor;
    accessor.getLoop = [weak]
    {
        return weak != nullptr ? ThumbLoopAccessor::Region { weak->loopStart, weak->loopEnd, weak->loopActive }
                               : ThumbLoopAccessor::Region {};
    };
    accessor.setLoop = [weak] (double start, double end, bool active)
    {
        if (weak == nullptr)
            return;
        // Edits from the piano roll land in the same three fields as the thumbnail's gestures, so
        // card and roll share one loop. Nothing here changes an audition that is already running.
        weak->loopStart = start;
        weak->loopEnd = end;
        weak->loopActive = active;
        if (! weak->thumbnail.getModel().isLoopGestureActive())
        {
            weak->thumbnail.setLoopRegion (start, end, active);
            weak->thumbnail.repaint();
        }
    };
    const auto& p = card->data.pattern;
    // The same calculation as idleAxisBeats, so the roll opens on the axis the idle thumbnail has
    // and loop fractions mean the same place in both.
    const double axis = p.lastNoteEndBeats > 0.0 ? AuditionEngine::snappedLoopBeats (p.lastNoteEndBeats, p.beatsPerBar) : 0.0;
    accessor.axisBeats = axis;
    onOpenPianoRoll (p, file, card->data.displayName, accessor, axis);
}

//==== Card layout =================================================================
void QuilloHooksPanel::layoutCards()
{
    const int rows = (int) motifCards.size();
    const int viewW = cardsViewport.getWidth(), viewH = cardsViewport.getHeight();
    // Adds up the content height for one or two columns before anything is placed. It has to agree
    // with the steps of top further down, or the scrollbar decision would be off.
    auto sections = [&] (bool two)
    {
        const int r = two ? (rows + 1) / 2 : rows;
        // With three motifs in two columns, r is 2 and the height 16 + 256 + 18 = 290, equal to
        // the 2 * 136 + 18 used below.
        int h = rows > 0 ? juce::jmax (1, r) * 8 + r * 128 + 18 : 0;
        // 154 is an 18 heading, a 128 card and an 8 gap. In one column the button goes under the
        // card and adds 28 and another 8, which makes 190. The loop section is 6 taller throughout
        // because its heading is 24.
        if (gemCard != nullptr)
            h += two || gemLoopButton == nullptr ? 154 : 190;
        if (suggestionCard != nullptr)
            h += two || suggestionLoopButton == nullptr ? 160 : 196;
        return h;
    };
    int width = viewW;
    // Content that is too tall brings a scrollbar, which takes its thickness from the width.
    if (sections (viewW > 357) > viewH)
        width = juce::jmax (0, viewW - cardsViewport.getScrollBarThickness());
    // Decided again from the reduced width: a view 360 wide with a scrollbar of 8 leaves 352 and
    // falls back to one column. The height need not be measured again, as one column is at least
    // as tall.
    const bool two = width > 357;
    const int column = two ? (width - 8) / 2 : width;

    auto placeButton = [&] (StyledButton* button, int cardTop)
    {
        if (button == nullptr)
            return;
        const int textW = textWidth (uiFont (13.0f), button->getButtonText()) + 28;
        // With two columns the button sits in the free column beside the card; with one it goes 8
        // below the 128 high card. Its width follows the text but is cut to the space there.
        if (two)
            button->setBounds (column + 8, cardTop, juce::jmax (0, juce::jmin (textW, width - column - 8)), 28);
        else
            button->setBounds (0, cardTop + 136, juce::jmin (textW, width), 28);
    };

    int top = 0;
    // Sections without cards keep an empty heading rectangle, which is how paint knows to skip
    // them.
    cardsContent.motifHeader = cardsContent.gemHeader = cardsContent.loopHeader = {};
    if (rows > 0)
    {
        cardsContent.motifHeader = { 0, 0, width, 18 };
        for (int k = 0; k < rows; ++k)
        {
            const int col = two ? k % 2 : 0;
            const int row = two ? k / 2 : k;
            // In two columns motif 3 lands in column 1, row 1, so at x column + 8 and y 18 + 136 =
            // 154.
            motifCards[(size_t) k]->setBounds (col * (column + 8), 18 + row * 136, column, 128);
        }
        const int r = two ? (rows + 1) / 2 : rows;
        top = r * 136 + 18;
    }
    if (gemCard != nullptr)
    {
        cardsContent.gemHeader = { 0, top, width, 18 };
        gemCard->setBounds (0, top + 18, column, 128);
        placeButton (gemLoopButton.get(), top + 18);
        // Must match the section heights computed in sections above.
        top += two || gemLoopButton == nullptr ? 154 : 190;
    }
    if (suggestionCard != nullptr)
    {
        cardsContent.loopHeader = { 0, top, width, 24 };
        suggestionCard->setBounds (0, top + 24, column, 128);
        placeButton (suggestionLoopButton.get(), top + 24);
        top += two || suggestionLoopButton == nullptr ? 160 : 196;
    }
    // The content is at least as high as the view, so its background fills the viewport even with
    // few cards or none.
    cardsContent.setSize (juce::jmax (0, width), juce::jmax (top, viewH));
    cardsContent.repaint();
}

juce::String QuilloHooksPanel::getMotifsHeading() const
{
    // Counts the cards built, so it shows at most 4 even if more patterns were found.
    return quillo::text::toUpperCase (juce::translate ("Motifs ({count})").replace ("{count}", juce::String ((int) motifCards.size())));
}

void QuilloHooksPanel::CardsContent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (uiFont (10.0f, juce::Font::bold));
    if (! motifHeader.isEmpty())
        g.drawText (panel.getMotifsHeading(), motifHeader, juce::Justification::bottomLeft, true);
    if (! gemHeader.isEmpty())
        g.drawText (quillo::text::toUpperCase (juce::translate ("Hidden Gem")), gemHeader, juce::Justification::bottomLeft, true);
    if (! loopHeader.isEmpty())
        g.drawText (quillo::text::toUpperCase (juce::translate ("Loop suggestion")), loopHeader, juce::Justification::bottomLeft, true);
}
} // namespace quillo::ui

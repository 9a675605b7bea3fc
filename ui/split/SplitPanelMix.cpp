/*
 * Plays the audible parts as one merged MIDI file and keeps the cards, buttons and playheads in
 * step with the audition. A mute, solo or play click changes the model first; if the mix is
 * running, the audible files are merged again and relaunched at the matching position. The poll in
 * followAudition moves the playheads and clears the playing state once the audition has ended. At
 * most one of originalPlaying, playingCard and the model's mix flag should describe the audition,
 * so starting the mix clears the other two. auditionSeenPlaying tells a launch that hasn't begun
 * from one that is over.
 */
#include "ui/split/SplitPanel.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/paths/TemporaryFiles.h"
#include "core/split/SplitMixMerge.h"
#include "ui/notes/BrowserLaunchMode.h"

#include <algorithm>
#include <cmath>

// The three things the panel plays through the one browser audition (the original,
// one part, the mix of the audible parts), the mute and solo rule, and the poll's
// view of the audition. Message thread only.

namespace
{
// A thumbnail's playhead, repainted only on a change.
void showPlayhead (NoteThumbnailComponent& thumbnail, double position, double lengthBeats)
{
    if (thumbnail.getModel().showPlayhead (position, lengthBeats))
        thumbnail.repaint();
}

// existsAsFile is false for folders, and an empty path is ruled out first.
bool regularFile (const juce::File& file) { return file.getFullPathName().isNotEmpty() && file.existsAsFile(); }

// The square stays 8 by 8 whatever the size of r; only the centre is used.
juce::Path stopSquare (juce::Rectangle<float> r)
{
    juce::Path p;
    p.addRoundedRectangle (juce::Rectangle<float> (8.0f, 8.0f).withCentre (r.getCentre()), 1.5f);
    return p;
}

// Writes the merged parts under the record's mix name in the transforms folder,
// through a temporary file, so an interrupted write never leaves a partial mix there.
juce::File writeMixFile (const LibraryBrowse::FileRecord& record, const std::vector<juce::File>& files, SplitPartFiles& partFiles)
{
    if (! record.found)
    {
        QuilloLog::write ("split: mix failed: source record not found");
        return {};
    }
    // parts collects raw pointers handed out by partFiles, so keepOnly runs before the first read
    // and not between the reads and the merge.
    partFiles.keepOnly (files);
    std::vector<const juce::MidiFile*> parts;
    for (const auto& file : files)
    {
        const auto* midi = partFiles.read (file);
        if (midi == nullptr)
        {
            QuilloLog::write ("split: mix failed: could not read " + file.getFileName());
            return {};
        }
        parts.push_back (midi);
    }
    // The merge goes to memory first, so parts that can't be combined fail before any file is
    // touched.
    juce::MemoryOutputStream merged (1 << 16);
    if (! SplitMixMerge::writeKept (parts, merged))
    {
        QuilloLog::write ("split: mix failed: parts have different time formats");
        return {};
    }
    const auto paths = PathProvider::forUser();
    if (! paths.ensureDirectories())
    {
        QuilloLog::write ("split: mix failed: could not create Quillo directories");
        return {};
    }
    const auto target = paths.getTransformsDirectory().getChildFile (SplitPanelModel::mixPreviewFileName (record));
    quillo::TemporaryFiles::Staged temp (target);
    {
        // The inner scope closes the stream before replaceTarget, since an open handle can block
        // the replacement on some platforms.
        juce::FileOutputStream out (temp.getFile(), 16384);
        // write may only fill the stream's buffer. The comma expression flushes first and then
        // reads the status, so a disk error met during the flush also counts as a failure.
        if (! out.openedOk() || ! out.write (merged.getData(), merged.getDataSize()) || (out.flush(), out.getStatus().failed()))
        {
            QuilloLog::write ("split: mix failed: could not write temp file " + temp.getFile().getFullPathName());
            return {};
        }
    }
    if (! temp.replaceTarget())
    {
        QuilloLog::write ("split: mix failed: could not replace output " + target.getFullPathName());
        return {};
    }
    QuilloLog::write ("split: mix parts=" + juce::String ((int) files.size()) + " -> " + target.getFileName());
    return target;
}
} // namespace

// Cards are matched by address. Null or a card no longer in the list gives -1, which callers test
// before casting to size_t.
int SplitPanel::cardIndex (const SplitChannelCard* card) const
{
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].get() == card)
            return (int) i;
    return -1;
}

// An audible part whose file isn't on disk is left out, so this count can be smaller than the
// number of un-muted parts.
std::vector<juce::File> SplitPanel::audiblePartFiles() const
{
    std::vector<juce::File> files;
    for (size_t i = 0; i < cards.size(); ++i)
        if (model.isPartAudible (i) && regularFile (cards[i]->getPart().file))
            files.push_back (cards[i]->getPart().file);
    return files;
}

// True for the card playing alone, or for a part that really contributes to the running mix, by
// the same test as audiblePartFiles.
bool SplitPanel::cardShowsPlaying (size_t index) const
{
    if (index >= cards.size())
        return false;
    if (cards[index].get() == playingCard)
        return true;
    return model.isMixPlaying() && model.isPartAudible (index) && regularFile (cards[index]->getPart().file);
}

// The longest audible part sets the length of the mix; with no audible part it is 0, which
// startMixAudition checks before dividing.
double SplitPanel::mixLengthBeats() const
{
    double length = 0.0;
    for (size_t i = 0; i < cards.size(); ++i)
        if (model.isPartAudible (i))
            length = std::max (length, cards[i]->loopAxisBeats());
    return length;
}

void SplitPanel::startMixAudition (bool keepPosition)
{
    const auto files = audiblePartFiles();
    if (files.empty())
    {
        // Silenced, not stopped: un-muting a part resumes the mix.
        if (model.isMixPlaying())
        {
            audition.stopAudition();
            // The mix flag stays set here, so this one must be cleared: followAudition then
            // returns early instead of taking the silence for the end of the mix.
            auditionSeenPlaying = false;
            hideCardPlayheads();
            refreshMuteSoloUi();
        }
        return;
    }

    double start = 0.0;
    if (keepPosition)
    {
        const auto state = audition.getAuditionState();
        const double mixLength = mixLengthBeats();
        // Carries the position over in beats, since the new mix may be shorter. At progress 0.75
        // of 32 beats the position is 24; in a 16-beat mix that wraps to 8, so start is 0.5. With
        // nothing running, start stays 0.
        if ((state.playing || state.active) && state.lengthBeats > 0.0 && mixLength > 0.0)
            start = std::fmod (state.lengthBeats * (double) state.progress, mixLength) / mixLength;
    }
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        QuilloLog::write ("split: mix failed: not on message thread");
        return;
    }

    const auto mixFile = writeMixFile (model.file(), files, partFiles);
    if (! regularFile (mixFile))
    {
        statusLabel.setText (TRANS ("Mix preview failed"), juce::dontSendNotification);
        // A failed write must not leave the old mix sounding with an outdated set of parts, so it
        // is stopped as well.
        stopMix();
        return;
    }

    // The card's own state is reset before the pointer is dropped, because afterwards nothing here
    // leads back to it.
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    originalPlaying = false;
    showOriginalStopped();
    const quillo::ui::AuditionPort::LoopRegion whole { 0.0, 1.0, false };
    // A relaunch after a mute or solo change is immediate so that the music carries on; a fresh
    // start leaves the launch mode to browserAuditionLaunchMode.
    audition.auditionFile (mixFile, previewChain (model.mode() == SplitMode::ByDrum), start, &model.channelPrograms(), &whole, false,
                            keepPosition ? AuditionLaunchMode::Immediate : browserAuditionLaunchMode (audition), -1.0,
                            keepPosition, 0, nullptr);
    // Must precede refreshMuteSoloUi, which reads this flag for the button and for the cards'
    // playing state.
    model.setMixPlaying (true);
    auditionSeenPlaying = false;
    refreshMuteSoloUi();
}

void SplitPanel::stopMix()
{
    // The audition is shared, so it is stopped only if the mix owns it; otherwise this would cut
    // off a single part or the original.
    if (model.isMixPlaying())
        audition.stopAudition();
    model.setMixPlaying (false);
    hideCardPlayheads();
    refreshMuteSoloUi();
    auditionSeenPlaying = false;
}

void SplitPanel::playAllClicked()
{
    if (model.isMixPlaying())
        stopMix();
    else
        startMixAudition (false);
}

// Each card has its own length, and parts shorter than the mix drop out. At beat 6 an 8-beat card
// shows 0.75, while a 4-beat card gets position -1 and no playhead.
void SplitPanel::updateMixPlayheads (double positionBeats)
{
    for (size_t i = 0; i < cards.size(); ++i)
    {
        auto& card = *cards[i];
        const double length = card.loopAxisBeats();
        if (model.isPartAudible (i) && length > 0.0 && positionBeats <= length)
            showPlayhead (card.getThumbnail(), positionBeats / length, length);
        else
            showPlayhead (card.getThumbnail(), -1.0, 0.0);
    }
}

// Expects to be called repeatedly while something plays. It returns at once when the panel started
// nothing, so auditions begun elsewhere don't move these playheads.
void SplitPanel::followAudition()
{
    if (playingCard == nullptr && ! originalPlaying && ! model.isMixPlaying())
        return;
    const auto state = audition.getAuditionState();
    if (state.playing || state.active)
    {
        auditionSeenPlaying = true;
        if (originalPlaying)
        {
            originalThumbnail.getGutter().setPlaying (true);
            showPlayhead (originalThumbnail, state.progress, state.lengthBeats);
        }
        else if (playingCard != nullptr)
        {
            showPlayhead (playingCard->getThumbnail(), state.progress, state.lengthBeats);
        }
        else
        {
            // progress is a fraction of the whole mix, so it becomes beats before being compared
            // with the individual card lengths.
            updateMixPlayheads ((double) state.progress * state.lengthBeats);
        }
        return;
    }
    // Ended, or replaced from elsewhere: only after this audition was seen playing,
    // so a poll that finds a just-started one not yet running changes nothing.
    if (! auditionSeenPlaying)
        return;
    if (playingCard != nullptr)
    {
        playingCard->setPlaying (false);
        playingCard = nullptr;
    }
    if (originalPlaying)
    {
        originalPlaying = false;
        showOriginalStopped();
    }
    if (model.isMixPlaying())
    {
        // Cleared before the refresh, so the cards and the button are redrawn as stopped.
        model.setMixPlaying (false);
        hideCardPlayheads();
        refreshMuteSoloUi();
    }
    auditionSeenPlaying = false;
}

//==============================================================================
void SplitPanel::toggleMute (const SplitChannelCard* card)
{
    const int i = cardIndex (card);
    if (i >= 0 && model.toggleMute ((size_t) i))
        muteSoloChanged();
}

void SplitPanel::toggleSolo (const SplitChannelCard* card)
{
    const int i = cardIndex (card);
    if (i >= 0 && model.toggleSolo ((size_t) i))
        muteSoloChanged();
}

// The final refresh is also needed when no mix runs, because the audible count and the cards' look
// still change.
void SplitPanel::muteSoloChanged()
{
    // A running mix takes the new audible set at the same musical position.
    if (model.isMixPlaying())
        startMixAudition (true);
    refreshMuteSoloUi();
}

void SplitPanel::playCardInMix (const SplitChannelCard* card)
{
    const int found = cardIndex (card);
    if (found < 0)
        return;
    const auto i = (size_t) found;
    // The model edits mute or solo itself and reports what the audition must do. The audible count
    // is taken before that edit.
    switch (model.playInMix (i, cardShowsPlaying (i), audiblePartFiles().size()))
    {
        case SplitPanelModel::MixChange::none: return;
        case SplitPanelModel::MixChange::stopMix: stopMix(); return;
        case SplitPanelModel::MixChange::restartMix: break;
    }
    // keepPosition is true, so a running mix continues from its place; if nothing is running it
    // begins at the start.
    startMixAudition (true);
    refreshMuteSoloUi();
}

void SplitPanel::refreshMuteSoloUi()
{
    // Bounded by both counts, since the card list and the mute flags may differ in size while
    // cards are being rebuilt.
    for (size_t i = 0; i < cards.size() && i < model.muteSoloCount(); ++i)
    {
        cards[i]->showMix (model.isMuted (i), model.isSoloed (i), model.isPartAudible (i));
    }

    const auto count = (int) audiblePartFiles().size();
    playAllButton.iconPath = model.isMixPlaying() ? stopSquare : SplitIcons::playAllIcon;
    const auto text = headerNarrow ? juce::String()
                                   : (model.isMixPlaying() ? TRANS ("Stop all ({count})") : TRANS ("Play all ({count})"))
                                         .replace ("{count}", juce::String (count));
    if (playAllButton.getButtonText() != text)
    {
        playAllButton.setButtonText (text);
        playAllButton.repaint();
    }
    if (playAllButton.selected != model.isMixPlaying())
    {
        playAllButton.setSelected (model.isMixPlaying());
        playAllButton.repaint();
    }
    // Stop stays available when each part of a running mix has been muted and the count is 0.
    playAllButton.setEnabled (model.isMixPlaying() || count > 0);

    bool changed = false;
    for (size_t i = 0; i < cards.size(); ++i)
    {
        // Runs after the mute state is shown and corrects only the cards whose playing state
        // differs.
        const bool shows = cardShowsPlaying (i);
        if (shows != cards[i]->isPlaying())
        {
            cards[i]->setPlaying (shows);
            changed = true;
        }
    }
    // Cards that just joined or left get their playheads now instead of at the next poll.
    if (changed && model.isMixPlaying())
    {
        const auto state = audition.getAuditionState();
        if (state.playing)
            updateMixPlayheads ((double) state.progress * state.lengthBeats);
    }
}

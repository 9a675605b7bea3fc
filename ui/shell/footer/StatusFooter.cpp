/*
 * Gathers what the footer shows into one StatusFooterInputs snapshot and passes the line composed
 * from it to the panel. Three event handlers drive it: the fast tick clears an expired receipt, a
 * cell cut stores its note count and time, and the slow tick first drops old notices and then
 * recomposes. buildPanel has to run before layout, which uses the panel unchecked, while showBusy,
 * showNotice and update accept that it is still null. The scan phase timing lives here between
 * updates because the composer keeps no state.
 */
#include "ui/shell/footer/StatusFooter.h"

#include "ui/header/HeaderOutputBar.h"
#include "ui/inspector/SelectedFileModel.h"
#include "master/playback/MidiStackGridSnapshot.h"
#include "ui/session/AuditionPort.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/session/LibraryPort.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/fileops/Receipt.h"
#include "ui/session/OutputPort.h"
#include "ui/session/WindowModel.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::ui
{
StatusFooter::StatusFooter (WindowContext& c, const HeaderController& h, Receipt& r, const LibraryAudition& playing)
    : context (c), audition (c.audition), library (c.library), header (h), receipt (r), nowPlaying (playing)
{
    // The handlers capture this. The subscriptions are the last member declared, so they are
    // destroyed first, before the panel and button the handlers reach.
    auto& events = context.events;
    subscriptions.push_back (events.tick.subscribe ([this] (const PollTick&)
    {
        // Clears the panel at once instead of leaving the old text up until the next slow tick.
        if (receipt.expireIfDue())
            showNotice ({}, false);
    }));
    subscriptions.push_back (events.cellTruncated.subscribe ([this] (const CellTruncation& cut)
    {
        // Only recorded here; the text appears with the next slow tick. A second cut replaces the
        // count and restarts the eight seconds.
        truncationNotes = cut.totalNotes;
        truncationNoticeMs = juce::Time::getMillisecondCounter();
    }));
    subscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&)
    {
        // Expiry comes first, so a notice that has run out is already missing from the line
        // composed in this tick.
        expireNotices();
        update();
    }));
}

// Defined here because the header only forward-declares StatusPanel, and unique_ptr needs the
// complete type to delete it.
StatusFooter::~StatusFooter() = default;

void StatusFooter::buildPanel (juce::Component& content)
{
    panel = std::make_unique<StatusPanel>();
    content.addAndMakeVisible (*panel);
    cancelButton.setButtonText (TRANS ("Cancel"));
    content.addChildComponent (cancelButton);
    cancelButton.onClick = [this] { context.commands.perform (command::CancelLibraryScan {}); };
}

void StatusFooter::layout (int W, int H, int footerH, int resizeCornerW)
{
    panel->setBounds (0, H - footerH, W, footerH);
    // 92 wide with 8 at the right edge makes the 100 that reservedRightWidth keeps free: at W =
    // 800 the button spans 700 to 792. Below W = 108 it shrinks to keep 8 on both sides.
    const int cancelW = juce::jmin (92, W - 16);
    cancelButton.setBounds (W - 8 - cancelW, H - footerH + 1, cancelW, juce::jmax (0, footerH - 2));
    cornerW = juce::jmax (0, resizeCornerW);
    panel->reserveRightWidth (reservedRightWidth (cancelButton.isVisible()));
}

void StatusFooter::showBusy (bool busy)
{
    if (cancelButton.isVisible() != busy)
    {
        cancelButton.setVisible (busy);
        cancelButton.setEnabled (busy);
    }
    // Runs even when the visibility did not change, so the panel's reserve matches the busy state
    // passed in.
    if (panel != nullptr)
        panel->reserveRightWidth (reservedRightWidth (busy));
}

// The Cancel button's room while it shows, else the window's resize corner: the notice ends before it.
int StatusFooter::reservedRightWidth (bool cancelShown) const noexcept { return juce::jmax (cancelShown ? 100 : 0, cornerW); }

void StatusFooter::showNotice (const juce::String& text, bool wide)
{
    if (panel != nullptr)
        panel->showNotice (text, wide);
}

void StatusFooter::expireNotices()
{
    // Both ages are unsigned differences, which stay correct when the millisecond counter wraps
    // around.
    const auto now = juce::Time::getMillisecondCounter();
    if (truncationNotes >= 0 && now - truncationNoticeMs > 7999)
        truncationNotes = -1;
    if (auto* selected = context.model.selection().details())
        selected->expireMissingNotice (now);
    const auto blocks = audition.audioBlocksRendered();
    // The zero test stamps the first look even if the count is still 0. Without it a device that
    // never delivers a block would leave the stamp at 0, and inputs() would never report missing
    // output.
    if (blocks != lastAudioBlocks || audioBlocksMovedMs == 0)
    {
        lastAudioBlocks = blocks;
        audioBlocksMovedMs = now;
    }
}

StatusFooterInputs StatusFooter::inputs() const
{
    StatusFooterInputs in;
    // Without a snapshot the rows keep their defaults: nothing playing, column -1.
    if (const auto* shown = context.commands.perform (command::ShownGridSnapshot {}))
    {
        const auto& snapshot = *shown;
        for (size_t r = 0; r < 4; ++r)
        {
            const auto& row = snapshot.rows[r];
            in.rows[r].label = row.label;
            in.rows[r].playing = row.playing;
            in.rows[r].playingColumn = row.liveColumn;
            // Guards the array index. Outside 0 to 3 the length stays 0, which turns off the
            // comparison with the selection.
            if (juce::isPositiveAndBelow (row.liveColumn, 4))
                in.rows[r].cellBars = snapshot.cells[r][(size_t) row.liveColumn].bars;
        }
    }
    const auto state = audition.getAuditionState();
    // A file played without a library id counts as neither playing nor waiting here.
    in.audition.playing = state.playing && state.dbId > 0;
    in.audition.waiting = ! state.playing && state.launchArmed;
    // The library record's name: the processor reports a path only for files played without a library id.
    if (in.audition.playing)
        in.audition.name = nowPlaying.getNowPlaying().name;
    {
        const auto& bar = header.getOutputBar();
        in.output.previewIsReceiver = bar.receiverModeActive;
        in.output.connectedReceivers = bar.liveReceiverCount;
        in.output.noReceiverSelected = bar.noReceiverChosen;
    }
    in.output.receiverOffline = state.receiverMissing != 0;

    const auto work = library.getWorkProgress();
    in.scan = { work.scan.running, work.scan.done, work.scan.total, work.scan.phase };
    in.backfill = { work.backfill.running, work.backfill.done, work.backfill.total, 0 };
    in.redetect = { work.redetect.running, work.redetect.done, work.redetect.total, 0 };
    const auto* selected = context.model.selection().details();
    if (selected != nullptr)
        in.inspectedBars = selected->selectedFileBars;

    const auto list = context.commands.perform (command::ListFooterState {});
    const auto& live = context.model.browseSource().get();
    in.list.hasTableModel = list.hasTableModel;
    in.list.rows = list.tableRows;
    in.list.loadingVisible = list.loadingVisible;
    in.list.columnFilterActive = live.columnFilters.hasActiveFilters();
    in.list.searchText = live.search;
    in.list.statusHint = list.statusHint;
    if (selected != nullptr && selected->missingNoticeActive)
        in.notices.missingFilePath = selected->missingFileName;
    in.notices.cellTruncationNotes = truncationNotes;
    in.notices.transientNotice = receipt.getText();
    // A second and a half without a block: nothing the window plays can sound.
    const bool standalone = context.output.getWrapperType() == (int) juce::AudioProcessor::wrapperType_Standalone;
    // The block count is sampled on slow ticks, so the 1.5 s run from the tick that last saw it
    // move. In a plugin the host owns the audio device, hence the Standalone test.
    in.output.noAudioOutput = standalone && audioBlocksMovedMs != 0
                       && juce::Time::getMillisecondCounter() - audioBlocksMovedMs > 1500;

    // The realtime read asks for the keys' present state, not that of the last event, so the
    // foreground test keeps out keys held for another application.
    if (context.editor.isMouseOverOrDragging (true) && juce::Process::isForegroundProcess())
    {
        const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
        in.keys.shiftHeld = mods.isShiftDown();
        in.keys.commandHeld = mods.isCommandDown();
    }
    in.nowMs = juce::Time::getMillisecondCounter();
    return in;
}

void StatusFooter::update()
{
    // Composing also advances scanPhaseTiming, so each call may start a phase clock or take a
    // baseline.
    if (panel != nullptr)
        panel->showStatus (StatusFooterText::compose (inputs(), scanPhaseTiming));
}
} // namespace quillo::ui

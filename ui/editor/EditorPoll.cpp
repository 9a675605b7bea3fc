/*
 * Turns the poll's events into updates of the window. timerCallback() just ticks the session poll,
 * and followPoll() connects its events to the handlers below. The handlers share small pieces of
 * state: a truncation event stores a count and a time, updateNotices() drops them when they
 * expire, and the status line shows them until then. A slow tick therefore expires notices before
 * it writes the footer, where statusFooterInputs() gathers the state into one value and
 * StatusFooterText makes the text from it.
 */
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseQueryEngine.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/about/UpdateNotice.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/controller/LearnPillsOverlay.h"
#include "ui/shell/FolderDragOut.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/HeaderController.h"
#include "ui/shell/SidebarController.h"
#include "ui/shell/ToolDrawer.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/session/SessionPoll.h"
#include "ui/sidebar/FolderReveal.h"

// The window's share of its poll (SessionPoll, every 20 ms): flag tests and playheads
// on every tick, everything heavier on every third (60 ms), and what the poll's events
// report. Message thread only.

void QuilloBrowseEditor::timerCallback() { sessionPoll->tick(); }

std::uint32_t QuilloBrowseEditor::getLastSeenLibraryCounter() const noexcept { return sessionPoll->lastSeenLibraryCounter(); }

// To be called once: a second call would subscribe again and run each handler twice per event. The
// handlers capture this window, so the stored subscriptions must not outlive it.
void QuilloBrowseEditor::followPoll()
{
    using namespace quillo::ui;
    auto& events = *windowEvents;
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick& tick) { pollEveryTick (tick.nowMs); }));
    pollSubscriptions.push_back (events.libraryChanged.subscribe ([this] (const LibraryChange&) { onLibraryChanged(); }));
    pollSubscriptions.push_back (events.cellTruncated.subscribe ([this] (const CellTruncation& cut)
    {
        // The count and its start time are set together, since updateNotices() measures the
        // notice's age from that time.
        truncationNotes = cut.totalNotes;
        truncationNoticeMs = juce::Time::getMillisecondCounter();
    }));
    pollSubscriptions.push_back (events.libraryWorkChanged.subscribe ([this] (const LibraryWork& work) { showLibraryWork (work.scanning, work.busy); }));
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&) { pollSlowTick(); }));
}

// The setting is written as the pulse begins, not when it ends, so closing the window midway still
// counts as seen.
void QuilloBrowseEditor::startAttentionPulse()
{
    attentionPulsePending = false;
    settings.setValue ("chevronAttentionPulseSeen", true);
    leftToggle.startAttention();
    inspectorToggle.chevron.startAttention();
    drawer->getDrawerToggle().startAttention();
}

void QuilloBrowseEditor::pollEveryTick (double nowMs)
{
    // The folder drag's next slice first: its 8 ms budget is the tick's.
    if (folderDrag != nullptr && folderDrag->getFolderDragSnapshot() != nullptr)
        advanceFolderDragPreparation();
    if (sidebar != nullptr)
        sidebar->getFolderReveal().expireHighlight();

    updatePlayhead();
    if (drawer != nullptr)
        drawer->pollGrooveReaudition (nowMs);
    // The background scan timer holds off while any tab's query runs.
    bool queryInFlight = liveEngine != nullptr && liveEngine->isRunning();
    // One running query in any tab is enough, including tabs that aren't in front.
    for (const auto& tab : tabs)
        queryInFlight = queryInFlight || (tab->engine != nullptr && tab->engine->isRunning());
    if (queryInFlight)
        processorRef.getLibraryOperations().stampActivity();

    updateNotice->tick();
    // expireIfDue() is true when the receipt has just run out, and the footer's notice is then
    // cleared without waiting for the slow tick.
    if (receipt.expireIfDue() && footer != nullptr)
        footer->showNotice ({}, false);

    // The first tick on screen takes the size the host gave the window.
    if (! firstShowChecked && isShowing() && getPeer() != nullptr)
    {
        // Set before the work, so a tick that arrives later can't repeat the size check. Waiting
        // for a peer means that the window is really on screen and its bounds are the host's.
        firstShowChecked = true;
        reconcileLogicalSizeFromCurrentBounds ("first-show");
        if (! shownOnce)
        {
            // A flag of its own keeps the log line and the pulse to one time, apart from the size
            // check.
            shownOnce = true;
            QuilloLog::write ("Browse editor first showing: bounds=" + getBounds().toString() + " logical=" + juce::String (logicalW)
                              + "x" + juce::String (logicalH));
            if (attentionPulsePending)
                startAttentionPulse();
        }
    }
}

void QuilloBrowseEditor::pollSlowTick()
{
    if (learnPills != nullptr)
        learnPills->updateVisibility();
    // A typed search waits for the slow tick, so a burst of keys searches once.
    if (live.searchRefreshPending)
    {
        // Cleared before the refresh, so a search request made during it stays pending for the
        // next slow tick and isn't lost.
        live.searchRefreshPending = false;
        clearSimilarity();
        refreshFiles();
    }
    if (getMidiStackGrid() != nullptr)
        getMidiStackGrid()->refresh();
    maintainTransportStartArm();
    refreshOutputChoices();
    updateAuditionUi();
    header->followDawSetup();

    if (sidebar != nullptr)
        sidebar->pollSlowTick();
    // A pending galaxy reload is tried on each slow tick and goes ahead once the library is no
    // longer busy.
    if (galaxy != nullptr && galaxy->isReloadPending() && ! backgroundActivity().libraryBusy())
        galaxy->reloadAfterScan();

    header->followDisplay();

    updateLeftButtons();
    // Runs before the footer is updated, so a notice that has just expired is gone from the text
    // in the same tick.
    updateNotices();
    updateStatusFooter();
    // A change between welcome and list repaints the table's area of the content and leaves the
    // rest alone.
    if (fileTable != nullptr && welcomeShown() != welcomeWasShown)
        content->repaint (fileTable->getBounds());
}

// Scanning and busy are handled apart: scanning affects the offer shown for no hits, busy affects
// the cancel button. Both are compared with their last value, so an unchanged report does no work
// there.
void QuilloBrowseEditor::showLibraryWork (bool scanning, bool busy)
{
    if (scanning != noHitsOfferSawScan)
    {
        noHitsOfferSawScan = scanning;
        updateNoHitsOffer();
    }
    if (scanCancelButton.isVisible() != busy)
    {
        scanCancelButton.setVisible (busy);
        scanCancelButton.setEnabled (busy);
    }
    // Keeps 100 pixels free at the footer's right while the cancel button is shown, and gives them
    // back afterwards.
    if (footer != nullptr)
        footer->reserveRightWidth (busy ? 100 : 0);
}

void QuilloBrowseEditor::updateNotices()
{
    const auto now = juce::Time::getMillisecondCounter();
    // -1 means no notice, so a count of 0 is still one. It stands at 7999 ms and is dropped from
    // 8000 on.
    if (truncationNotes >= 0 && now - truncationNoticeMs > 7999)
        truncationNotes = -1;
    if (selectedFile != nullptr)
        selectedFile->expireMissingNotice (now);
}

// Copies what the status line may mention and decides nothing about which message wins; that is
// left to compose().
quillo::ui::StatusFooterInputs QuilloBrowseEditor::statusFooterInputs() const
{
    quillo::ui::StatusFooterInputs in;
    if (getMidiStackGrid() != nullptr)
    {
        const auto& snapshot = getMidiStackGrid()->getSnapshot();
        for (size_t r = 0; r < 4; ++r)
        {
            const auto& row = snapshot.rows[r];
            in.rows[r].label = row.label;
            in.rows[r].playing = row.playing;
            in.rows[r].playingColumn = row.liveColumn;
            // A row with no live column, such as -1, leaves cellBars at its default. The test also
            // keeps the index inside the four columns.
            if (juce::isPositiveAndBelow (row.liveColumn, 4))
                in.rows[r].cellBars = snapshot.cells[r][(size_t) row.liveColumn].bars;
        }
    }
    // The method is const but uses the processor through a non-const reference; it just reads from
    // it.
    auto& processor = const_cast<QuilloMasterProcessor&> (processorRef);
    const auto state = processor.getAuditionState();
    in.auditionPlaying = state.playing && state.dbId > 0;
    // An armed launch counts as waiting until it plays, so playing and waiting can't both be true.
    in.auditionWaiting = ! state.playing && state.launchArmed;
    if (in.auditionPlaying)
        in.playingName = juce::File (state.filePath).getFileNameWithoutExtension();
    if (header != nullptr)
    {
        const auto& bar = header->getOutputBar();
        in.previewIsReceiver = bar.receiverModeActive;
        in.connectedReceivers = bar.liveReceiverCount;
        in.noReceiverSelected = bar.noReceiverChosen;
    }
    in.receiverOffline = state.receiverMissing != 0;

    auto& libraryOpen = processor.getLibraryOperations().libraryOpen();
    // The counters are loaded one by one while a scan may be running, so done and total can come
    // from slightly different moments. That is enough for a progress text.
    in.scan = { libraryOpen.isLibraryScanning(), libraryOpen.scanProgressDone.load(), libraryOpen.scanProgressTotal.load(),
                libraryOpen.scanProgressPhase.load() };
    const auto& backfill = *libraryOpen.backfillProgress;
    in.backfill = { backfill.running.load(), backfill.done.load(), backfill.total.load(), 0 };
    const auto& redetect = *libraryOpen.genreRedetectState;
    in.redetect = { redetect.running.load(), redetect.processed.load(), redetect.total.load(), 0 };
    if (selectedFile != nullptr)
        in.inspectedBars = selectedFile->selectedFileBars;

    in.hasTableModel = liveModel != nullptr;
    in.tableRows = liveModel != nullptr ? liveModel->totalRows : 0;
    in.loadingVisible = loadingLabel.isVisible();
    in.columnFilterActive = live.columnFilters.hasActiveFilters();
    in.searchText = live.search;
    in.statusHint = browserNoticeText;
    // The name is passed only while its notice is active, so an expired one doesn't return to the
    // footer.
    if (selectedFile != nullptr && selectedFile->missingNoticeActive)
        in.missingFilePath = selectedFile->missingFileName;
    in.cellTruncationNotes = truncationNotes;
    in.transientNotice = receipt.getText();

    // The realtime modifiers also report keys held for another program, so they count only with
    // the mouse over this window and the application in front.
    if (isMouseOverOrDragging (true) && juce::Process::isForegroundProcess())
    {
        const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
        in.shiftHeld = mods.isShiftDown();
        in.commandHeld = mods.isCommandDown();
    }
    in.nowMs = juce::Time::getMillisecondCounter();
    return in;
}

// scanPhaseTiming belongs to the window and is handed to each call, so it carries over from one
// tick to the next, while the inputs are gathered afresh.
void QuilloBrowseEditor::updateStatusFooter()
{
    if (footer != nullptr)
        footer->showStatus (quillo::ui::StatusFooterText::compose (statusFooterInputs(), scanPhaseTiming));
}

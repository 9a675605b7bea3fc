#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/BlockClock.h"
#include "master/playback/RowPublisher.h"
#include "master/processor/MasterProcessor.h"
#include "registry/SessionRegistry.h"
#include "ui/about/UpdateNotice.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/controller/LearnPillsOverlay.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/editor/DrawerTabStrip.h"
#include "ui/editor/GalaxyCentre.h"
#include "ui/editor/PollDiagnostics.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/sidebar/CollectionCounts.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/FolderReveal.h"
#include "ui/sidebar/MembershipBuilds.h"
#include "ui/sidebar/RootPresence.h"
#include "ui/split/AutoSplitOverlay.h"
#include "ui/split/SplitPanel.h"
#include "ui/variations/VariationsPanel.h"

// The window's one periodic poll, every 20 ms: flag tests and playheads on every
// tick, everything heavier on every third (60 ms). Message thread only.

std::uint32_t QuilloBrowseEditor::readLibraryChangeCounter() const
{
    auto* registry = processorRef.getSessionRegistry();
    return registry != nullptr && registry->isMapped() ? (std::uint32_t) registry->libraryChangeCounter() : 0u;
}

void QuilloBrowseEditor::rememberRemoteChangeCounters()
{
    // The first poll must see no change.
    seenDrumMapChanges = processorRef.drumMapChangeCounter.load();
    seenKeyShiftChanges = processorRef.keyShiftChangeCounter.load();
    seenTruncationSequence = (std::uint32_t) (processorRef.getRowPublisher().truncationReport() >> 32);
}

bool QuilloBrowseEditor::isMouseDownOn (const juce::Component* panel) const
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    return panel != nullptr && mouse.isDragging() && panel->isParentOf (mouse.getComponentUnderMouse());
}

void QuilloBrowseEditor::startAttentionPulse()
{
    attentionPulsePending = false;
    settings.setValue ("chevronAttentionPulseSeen", true);
    leftToggle.startAttention();
    inspectorToggle.chevron.startAttention();
    drawerToggle.startAttention();
}

void QuilloBrowseEditor::pollEveryTick (double nowMs)
{
    if (pollDiagnostics == nullptr)
        pollDiagnostics = std::make_unique<quillo::ui::PollDiagnostics>();
    auto& libraryOpen = processorRef.getLibraryOperations().libraryOpen();
    juce::StringArray lines;
    pollDiagnostics->tick (nowMs,
                           { libraryOpen.isLibraryScanning(), libraryOpen.backfillProgress->running.load(),
                             juce::DragAndDropContainer::isDragAndDropActive() },
                           lines);
    for (const auto& line : lines)
        QuilloLog::write (line);

    updatePlayhead();
    if (grooveReaudition.takeIfDue (nowMs))
    {
        const auto state = processorRef.getAuditionState();
        if (state.playing && state.dbId > 0 && state.dbId == grooveReauditionFileId && state.dbId == live.selectedFileId)
            reAuditionAfterGrooveChange();
    }
    // The background scan timer holds off while any tab's query runs.
    bool queryInFlight = liveEngine != nullptr && liveEngine->isRunning();
    for (const auto& tab : tabs)
        queryInFlight = queryInFlight || (tab->engine != nullptr && tab->engine->isRunning());
    if (queryInFlight)
        processorRef.getLibraryOperations().stampActivity();
}

void QuilloBrowseEditor::timerCallback()
{
    const bool slow = ++pollTick % 3 == 0;
    // The folder drag's next slice first: its 8 ms budget is the tick's.
    if (folderDragSnapshot != nullptr)
        advanceFolderDragPreparation();
    if (folderReveal != nullptr)
        folderReveal->expireHighlight();
    pollEveryTick (pollClock());

    updateNotice->tick();
    if (slow && learnPills != nullptr)
        learnPills->updateVisibility();
    // A typed search waits for the slow tick, so a burst of keys searches once.
    if (slow && live.searchRefreshPending)
    {
        live.searchRefreshPending = false;
        clearSimilarity();
        refreshFiles();
    }

    if (slow && midiStackGrid != nullptr)
        midiStackGrid->refresh();
    if (slow)
    {
        maintainTransportStartArm();
        refreshOutputChoices();
        updateAuditionUi();
    }
    if (slow && dawSetupPanel != nullptr && ++dawSetupPollTick >= 12)
    {
        dawSetupPollTick = 0;
        pushDawSetupState();
    }
    // Two loads of a word: cheap enough for every tick, so a write shows within 20 ms.
    {
        const auto counter = readLibraryChangeCounter();
        const bool open = processorRef.getLibraryOperations().getConnection() != nullptr;
        if (counter != lastSeenLibraryCounter || open != sidebarSawLibraryOpen)
        {
            sidebarSawLibraryOpen = open;
            if (auto* db = processorRef.getLibraryOperations().getConnection())
                processorRef.getLibraryOperations().libraryOpen().context.cachedContentSeq = db->getLibraryContentSeq();
            onLibraryChanged();
        }
    }
    if (variationsPanel != nullptr && variationsPanel->sourcePatternPending && variationsPanel->isShowing())
        variationsPanel->scheduleSourcePattern();
    // A chain change or an original render asked for while the Split tab was hidden.
    if (splitPanel != nullptr && splitPanel->isShowing())
    {
        if (slow)
            splitPanel->refreshTransformPill();
        if (std::exchange (splitPanel->chainRedrawPending, false))
            splitPanel->redrawAfterChainChange();
        if (splitPanel->originalThumbPending)
            splitPanel->scheduleOriginalThumb();
    }
    if (slow && membershipBuilds != nullptr)
        membershipBuilds->resumeIfIdle();
    if (slow && collectionCounts != nullptr && collectionCounts->tick() && collectionsList != nullptr)
        collectionsList->repaint();
    if (slow && rootPresence != nullptr)
        rootPresence->periodicStart();
    if (slow && galaxyReloadPending && ! backgroundActivity().libraryBusy())
    {
        galaxyReloadPending = false;
        if (galaxyCentre != nullptr && galaxyCentre->galaxyTabShown && galaxyCentre->galaxyTabShown())
            galaxyCentre->loadGalaxyLayout();
    }
    if (receipt.expireIfDue() && footer != nullptr)
    {
        footer->rightText.clear();
        footer->rightTextFullWidth = false;
        footer->repaint();
    }

    // The first tick on screen takes the size the host gave the window.
    if (! firstShowChecked && isShowing() && getPeer() != nullptr)
    {
        firstShowChecked = true;
        reconcileLogicalSizeFromCurrentBounds ("first-show");
        if (! shownOnce)
        {
            shownOnce = true;
            QuilloLog::write ("Browse editor first showing: bounds=" + getBounds().toString() + " logical=" + juce::String (logicalW)
                              + "x" + juce::String (logicalH));
            if (attentionPulsePending)
                startAttentionPulse();
        }
    }

    if (slow)
        tickGroovePanel();
    if (drumMapPanel != nullptr)
    {
        if (drumMapPanel->previewPending && drumMapPanel->isShowing())
            drumMapPanel->refreshPreview();
        const auto changes = processorRef.drumMapChangeCounter.load();
        if (slow && changes != seenDrumMapChanges && ! isMouseDownOn (drumMapPanel))
        {
            takeOverRemoteDrumMapChange();
            seenDrumMapChanges = changes;
        }
    }
    if (! slow)
        return;

    // A move to another display: the scale menu lists only the steps that fit it.
    if (auto* peer = getPeer())
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (peer->getBounds().getCentre()))
            if (display->userArea != lastDisplayUserArea)
            {
                // The first display was listed when the peer appeared (parentHierarchyChanged).
                const bool moved = ! lastDisplayUserArea.isEmpty();
                lastDisplayUserArea = display->userArea;
                if (moved)
                    refreshScaleBox();
            }

    const auto keyShiftChanges = processorRef.keyShiftChangeCounter.load();
    if (keyShiftPanel != nullptr && keyShiftChanges != seenKeyShiftChanges && ! isMouseDownOn (keyShiftPanel))
    {
        keyShiftPanel->pullFromProcessor();
        keyShiftPanel->repaint();
        seenKeyShiftChanges = keyShiftChanges;
        ++transformChangeCounter;
    }

    updateLeftButtons();
    {
        auto& libraryOpen = processorRef.getLibraryOperations().libraryOpen();
        const bool scanning = libraryOpen.isLibraryScanning();
        const bool busy = scanning || libraryOpen.backfillProgress->running.load();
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
        if (footer != nullptr && footer->reservedRightWidth != (busy ? 100 : 0))
        {
            footer->reservedRightWidth = busy ? 100 : 0;
            footer->repaint();
        }
    }
    updateNotices();
    updateStatusFooter();
    if (fileTable != nullptr && welcomeShown() != welcomeWasShown)
        content->repaint (fileTable->getBounds());

    if (pollDiagnostics != nullptr)
        if (const auto line = pollDiagnostics->noteHostTempo (processorRef.getBlockClock().lastHostBpm.load()); line.isNotEmpty())
            QuilloLog::write (line);
}

void QuilloBrowseEditor::updateNotices()
{
    const auto report = processorRef.getRowPublisher().truncationReport();
    const auto sequence = (std::uint32_t) (report >> 32);
    const auto now = juce::Time::getMillisecondCounter();
    if (sequence != seenTruncationSequence)
    {
        seenTruncationSequence = sequence;
        truncationNotes = (int) (report & 0xffffffffu);
        truncationNoticeMs = now;
    }
    else if (truncationNotes >= 0 && now - truncationNoticeMs > 7999)
    {
        truncationNotes = -1;
    }
    if (selectedFile != nullptr && selectedFile->missingNoticeActive && now - selectedFile->missingCheckTimeMs > 7999)
        selectedFile->missingNoticeActive = false;
}

quillo::ui::StatusFooterInputs QuilloBrowseEditor::statusFooterInputs() const
{
    quillo::ui::StatusFooterInputs in;
    if (midiStackGrid != nullptr)
    {
        const auto& snapshot = midiStackGrid->getSnapshot();
        for (size_t r = 0; r < 4; ++r)
        {
            const auto& row = snapshot.rows[r];
            in.rows[r].label = row.label;
            in.rows[r].playing = row.playing;
            in.rows[r].playingColumn = row.liveColumn;
            if (juce::isPositiveAndBelow (row.liveColumn, 4))
                in.rows[r].cellBars = snapshot.cells[r][(size_t) row.liveColumn].bars;
        }
    }
    auto& processor = const_cast<QuilloMasterProcessor&> (processorRef);
    const auto state = processor.getAuditionState();
    in.auditionPlaying = state.playing && state.dbId > 0;
    in.auditionWaiting = ! state.playing && state.launchArmed;
    if (in.auditionPlaying)
        in.playingName = juce::File (state.filePath).getFileNameWithoutExtension();
    if (outputBar != nullptr)
    {
        in.previewIsReceiver = outputBar->receiverModeActive;
        in.connectedReceivers = outputBar->liveReceiverCount;
        in.noReceiverSelected = outputBar->noReceiverChosen;
    }
    in.receiverOffline = state.receiverMissing != 0;

    auto& libraryOpen = processor.getLibraryOperations().libraryOpen();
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
    if (selectedFile != nullptr && selectedFile->missingNoticeActive)
        in.missingFilePath = selectedFile->missingFileName;
    in.cellTruncationNotes = truncationNotes;
    in.transientNotice = receipt.getText();

    if (isMouseOverOrDragging (true) && juce::Process::isForegroundProcess())
    {
        const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
        in.shiftHeld = mods.isShiftDown();
        in.commandHeld = mods.isCommandDown();
    }
    in.nowMs = juce::Time::getMillisecondCounter();
    return in;
}

void QuilloBrowseEditor::updateStatusFooter()
{
    if (footer == nullptr)
        return;
    const auto text = quillo::ui::StatusFooterText::compose (statusFooterInputs(), scanPhaseTiming);
    if (! text.differsFrom (footer->leftText, footer->rightText, footer->progress))
        return;
    footer->leftText = text.left;
    footer->rightText = text.right;
    footer->progress = text.progress;
    footer->repaint();
}

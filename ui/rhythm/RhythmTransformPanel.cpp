/*
 * Runs the selected file through the style patterns and reworks on a background lane and lists the
 * outcomes as rows to play, save or send. File, tab and option changes meet in maybeDispatch,
 * which empties the list, moves the generation on and queues a job; handleResult takes the output
 * on the message thread and drops it if the generation has moved since. Slider changes take a
 * second path: they queue in the model, a timer hands them out one by one, and the result replaces
 * a single row's content. Audition actions note the wanted file in the model before asking the
 * port, and updatePlayStates brings both together.
 */
#include "ui/rhythm/RhythmTransformPanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "core/collections/FlexibleCollection.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "core/rhythm/RhythmStyleLibrary.h"
#include "master/playback/GridCellLoads.h"
#include "ui/rhythm/RhythmPanelState.h"
#include "ui/rhythm/RhythmRow.h"
#include "ui/rhythm/RhythmSessionFolders.h"
#include "ui/rhythm/RhythmStackSend.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolHelpText.h"

using quillo::ui::uiFont;

namespace
{
const juce::Colour dimText (0xff8a8a8a), accent (0xffff8c00);

// Result and source files can disappear from disk while their rows are still shown, so actions
// check here right before they use one.
bool isPlainFile (const juce::File& file)
{
    return file.existsAsFile() && ! file.isDirectory();
}
} // namespace

//==== Construction =================================================================
QuilloRhythmTransformPanel::QuilloRhythmTransformPanel (quillo::ui::AuditionPort& a, quillo::ui::OutputPort& o,
                                                        quillo::ui::GridPort& g, quillo::ui::LibraryPort& l,
                                                        quillo::ui::WindowWorkers& workers, quillo::ui::WindowWorkers::Flag lifetime)
    : audition (a), output (o), grid (g), library (l), windowLifetime (std::move (lifetime))
{
    helpButton.setTooltip (TRANS ("Help"));
    addAndMakeVisible (helpButton);
    addChildComponent (helpCard);

    messageLabel.setText (TRANS ("Select a 4/4 drum file"), juce::dontSendNotification);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setColour (juce::Label::textColourId, dimText);
    messageLabel.setFont (uiFont (13.0f));
    addAndMakeVisible (messageLabel);

    notDrumsWarning.setText (TRANS ("Not classified as drums - check the results"), juce::dontSendNotification);
    notDrumsWarning.setJustificationType (juce::Justification::centredLeft);
    notDrumsWarning.setFont (uiFont (11.0f));
    notDrumsWarning.setColour (juce::Label::textColourId, accent.brighter (1.15f));
    notDrumsWarning.setColour (juce::Label::backgroundColourId, juce::Colour (0x1aff8c00));
    notDrumsWarning.setColour (juce::Label::outlineColourId, juce::Colour (0x66ff8c00));
    notDrumsWarning.setTooltip (TRANS ("This file's library type does not say drums. Style rows may treat some of its notes as kick and "
                                       "snare and replace them, and replace everything with Keep my beat off. Channel on Auto keeps "
                                       "a melodic file on its own MIDI channel, unless it already uses channel 10."));
    addChildComponent (notDrumsWarning);

    addChildComponent (filterBar);
    ghostToggle.setTooltip (TRANS ("Fill empty steps with quiet notes taken from the original"));
    accentToggle.setTooltip (TRANS ("Never play the new pattern's accents quieter than intended"));
    keepBeatToggle.setTooltip (TRANS ("Keep the original and replace only its kick and snare with the style"));
    channelChip.setTooltip (TRANS ("MIDI channel of the drum results"));
    ghostToggle.setLabel (TRANS ("Ghost notes"));
    accentToggle.setLabel (TRANS ("Accents"));
    keepBeatToggle.setLabel (TRANS ("Keep my beat"));

    listHeader = std::make_unique<ListHeader>();
    legend = std::make_unique<LegendLine>();
    addChildComponent (*listHeader);
    addChildComponent (*legend);
    listViewport.setScrollBarsShown (true, false);
    listViewport.setViewedComponent (&listContent, false);
    addChildComponent (listViewport);

    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setColour (juce::Label::textColourId, accent);
    statusLine.setFont (uiFont (11.0f));
    addAndMakeVisible (statusLine);

    // A fresh UUID keeps two open panels apart: both name their run folders by generation number,
    // so in a shared folder their numbers would meet.
    sessionDir = RhythmSessionFolders::rhythmRoot().getChildFile (juce::Uuid().toDashedString());
    // One thread, so jobs run one after another. The source cache shared between jobs relies on
    // that, and timerCallback reads the job count to see whether a run is still under way.
    pool = std::make_unique<quillo::ui::WindowWorkers::Lane> (workers, 1);

    // chipIds and chips run in parallel, index by index. Entry 0 has the empty id, which is also
    // the model's value for no filter, so "All" needs no special case when a chip is clicked or
    // lit.
    chipIds.add ({});
    chips.push_back (std::make_unique<quillo::ui::PillToggle> (TRANS ("All"), quillo::ui::PillToggle::Chip));
    for (const auto& group : model.groups())
    {
        chipIds.add (group.id);
        chips.push_back (std::make_unique<quillo::ui::PillToggle> (TRANS (group.name), quillo::ui::PillToggle::Chip));
    }
    for (size_t i = 0; i < chips.size(); ++i)
    {
        auto& chip = *chips[i];
        chip.raised = i == 0 || chipIds[(int) i] == "rework";
        const auto id = chipIds[(int) i];
        // The chip's own new state is ignored: setFilter relights the chips from the model, so
        // clicking the chip that is already on leaves it on.
        chip.onChange = [this, id] (bool) { setFilter (id); };
        filterBar.addAndMakeVisible (chip);
    }
    for (auto* toggle : { &keepBeatToggle, &ghostToggle, &accentToggle, &channelChip })
        filterBar.addAndMakeVisible (*toggle);

    // The stored choices have to be in the model before the chips and toggles below read their
    // state from it.
    loadPersistedState();
    showChipsOfFilter();

    ghostToggle.setOn (model.keepsGhosts(), false);
    accentToggle.setOn (model.protectsAccents(), false);
    keepBeatToggle.setOn (model.keepsSource(), false);
    // The handlers are attached after the toggles got their stored state, so showing that state
    // can neither write a setting nor start a run.
    ghostToggle.onChange = [this] (bool on)
    {
        model.setKeepGhosts (on);
        writeSetting ("rhythmKeepGhosts", on);
        maybeDispatch();
    };
    accentToggle.onChange = [this] (bool on)
    {
        model.setProtectAccents (on);
        writeSetting ("rhythmProtectAccents", on);
        maybeDispatch();
    };
    keepBeatToggle.onChange = [this] (bool on)
    {
        model.setKeepSource (on);
        writeSetting ("rhythmKeepSource", on);
        // The ghost toggle is hidden while the original beat is kept, so the filter bar has to be
        // laid out again.
        resized();
        maybeDispatch();
    };
    channelChip.onChange = [this] (bool) { showChannelMenu(); };
    updateChannelChip();

    const auto help = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::RhythmTransform);
    helpCard.setContent (help.title, help.intro, help.items);
    helpButton.onClick = [this]
    {
        const auto content = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::RhythmTransform);
        helpCard.setContent (content.title, content.intro, content.items);
        helpCard.setBounds (getLocalBounds());
        helpCard.show();
    };

    // Queued before any run can be, so on the single thread the folder is created and stamped
    // before results go into it. The lambda holds copies of the two paths and nothing of the
    // panel, since it may still be running when the panel closes.
    pool->addJob ([root = RhythmSessionFolders::rhythmRoot(), own = sessionDir]
    {
        root.createDirectory();
        RhythmSessionFolders::refreshStamp (own);
        const int removed = RhythmSessionFolders::removeExpired (root, own, juce::Time::currentTimeMillis());
        QuilloLog::write ("RhythmTransform: removed " + juce::String (removed) + " expired session directories");
    });
    // An hourly stamp against a 24-hour expiry leaves room for many late or missed ticks before
    // another panel would judge this session abandoned. The stamp is written on the lane to keep
    // disk access off the message thread.
    stampTimer.onTick = [this]
    {
        pool->addJob ([own = sessionDir] { RhythmSessionFolders::refreshStamp (own); });
    };
    stampTimer.startTimer (RhythmSessionFolders::stampIntervalMs);
}

// The order matters. The flag goes up first, so menu and job callbacks that are still to come turn
// back before they touch the panel. Both timers stop before the lane goes, because their ticks use
// it. Rows and headers hold callbacks that capture this panel, so they are dropped here
// explicitly.
QuilloRhythmTransformPanel::~QuilloRhythmTransformPanel()
{
    destroyedFlag->exchange (true);
    stopTimer();
    stampTimer.stopTimer();
    pool->stop (10000);
    pool.reset();
    rows.clear();
    groupHeaders.clear();
}

// Reads the whole settings object, changes one property and writes it back, so the other stored
// settings survive. When the settings do not load as an object, nothing is written.
void QuilloRhythmTransformPanel::writeSetting (const char* key, const juce::var& value)
{
    auto object = settings.loadObject();
    if (auto* dynamic = object.getDynamicObject())
    {
        dynamic->setProperty (key, value);
        settings.writeObject (object);
    }
}

//==== Persisted state, chips and channel ============================================
void QuilloRhythmTransformPanel::loadPersistedState()
{
    const auto state = RhythmPanelState::fromSettings (settings.loadObject(), model.groupIds());
    model.restore (state);
    QuilloLog::write (state.describe());
}

void QuilloRhythmTransformPanel::updateChannelChip()
{
    channelChip.setLabel (model.channelLabel());
}

void QuilloRhythmTransformPanel::showChannelMenu()
{
    // The chip serves as a menu button and has no lasting on state, so it is put back to off
    // before the menu opens.
    channelChip.setOn (false, false);
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Auto has the id 100 because JUCE reports 0 for a dismissed menu, and 1 to 16 are the
    // channels themselves.
    menu.addItem (100, TRANS ("Auto - drums on 10, melodic files keep their channel"), true, model.outputChannel() == 0);
    menu.addSeparator();
    for (int channel = 1; channel <= 16; ++channel)
    {
        menu.addItem (channel, TRANS ("Channel %d").replace ("%d", juce::String (channel)), true, model.outputChannel() == channel);
        if (channel == 8)
            menu.addColumnBreak();
    }
    // The menu returns at once and answers later, possibly after the panel is gone. The flag is
    // captured by value and tested before anything is reached through this.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&channelChip),
                        [this, flag = destroyedFlag] (int result)
                        {
                            if (flag->load())
                                return;
                            applyChannelChoice (result);
                        });
}

void QuilloRhythmTransformPanel::applyChannelChoice (int itemId)
{
    if (! model.chooseChannel (itemId))
        return;
    const int channel = model.outputChannel();
    writeSetting ("rhythmOutputChannel", channel);
    QuilloLog::write ("[RhythmTransform] channel choice=" + juce::String (channel));
    updateChannelChip();
    resized();
    // The forced channel is handed over when an audition starts, so an original that is playing
    // would stay on the old channel. Stopping here also covers the case where maybeDispatch starts
    // no run, as when the tab is not active.
    if (model.isPlaying())
        stopRowAudition();
    maybeDispatch();
}

// The user's own choice: unlike the automatic return to "All" in refreshFilterChips, this one is
// written to the settings.
void QuilloRhythmTransformPanel::setFilter (const juce::String& groupId)
{
    model.setFilter (groupId);
    settings.setRhythmFilterFamily (groupId);
    showChipsOfFilter();
    stopPlaybackIfRowHidden();
    resized();
}

void QuilloRhythmTransformPanel::showChipsOfFilter()
{
    for (size_t i = 0; i < chips.size(); ++i)
        chips[i]->setOn (chipIds[(int) i] == model.filterFamily(), false);
}

// Needs the rows and the noted family statuses of the finished run. A chip whose group got no rows
// is disabled, and its tooltip gives the reason instead.
void QuilloRhythmTransformPanel::refreshFilterChips()
{
    std::set<juce::String> groupsWithRows;
    for (const auto& row : rows)
        groupsWithRows.insert (row->getData().group);
    // Starts at 1 because the "All" chip stays usable whichever groups have rows.
    for (size_t i = 1; i < chips.size(); ++i)
    {
        const auto id = chipIds[(int) i];
        const bool hasRows = groupsWithRows.count (id) > 0;
        chips[i]->setEnabled (hasRows);
        if (hasRows)
            chips[i]->setTooltip ({});
        else
            chips[i]->setTooltip (TRANS (RhythmRuns::familyStatusText (model.familyStatusOf (id))));
    }
    if (model.showAllUnlessFilterHasRows (groupsWithRows)) // the stored choice stays for the next file
    {
        showChipsOfFilter();
        stopPlaybackIfRowHidden();
        resized();
    }
}

// An empty type gives no warning: it means the library knows nothing about the file, not that it
// holds something other than drums. The comparison with the current visibility keeps repeated
// calls from filling the log.
void QuilloRhythmTransformPanel::refreshNotDrumsWarning()
{
    const auto& record = model.file();
    const auto type = record.midiClassification.trim();
    const bool show = model.hasFile() && type.isNotEmpty() && ! RhythmTransformRun::typeMentionsDrums (type);
    if (show == notDrumsWarning.isVisible())
        return;
    notDrumsWarning.setVisible (show);
    QuilloLog::write ("[RhythmTransform] not-drums warning " + juce::String (show ? "shown" : "hidden") + " type=\""
                      + record.midiClassification + "\"");
}

//==== File and dispatch ============================================================
void QuilloRhythmTransformPanel::setFile (const LibraryBrowse::FileRecord& newRecord)
{
    // The same file at the same modification time leaves the rows and any run under way alone. A
    // changed one has already moved the generation on inside the model, so results still being
    // computed for the previous file are dropped on arrival.
    if (model.setFile (newRecord))
        clearRows();
    refreshNotDrumsWarning();
    if (! model.hasFile())
        showMessage (NEEDS_TRANS ("Select a 4/4 drum file"));
    else if (model.isActive())
        maybeDispatch();
    repaint();
}

// Can be called after any change, since takeDispatch lets it through only for an active tab with a
// file and a key that differs from the last run's. Revision 0 marks a full run. The new generation
// makes output of earlier runs stale: if choosing a file moved it to 5, this run is 6, and
// handleResult accepts nothing stamped 5 or lower.
void QuilloRhythmTransformPanel::maybeDispatch()
{
    if (! model.takeDispatch())
        return;
    showMessage (NEEDS_TRANS ("Working..."));
    clearRows();
    const int generation = model.nextGeneration();
    dispatchRows (RhythmRuns::buildRequests (model.options(), model.amounts()), generation, 0);
}

// A file chosen while the tab was inactive has not been run yet; becoming active makes up for
// that. Coming back to an unchanged file with unchanged options starts nothing, because the key is
// still the same.
void QuilloRhythmTransformPanel::setActive (bool nowActive)
{
    if (model.setActive (nowActive) && model.hasFile())
        maybeDispatch();
}

// Serves full runs and single-row recomputes alike. Everything the job needs is copied from the
// model here on the message thread, because the model must not be read from the lane. Recomputes
// reuse the generation of their full run and thus its output folder, and the revision tells their
// output from the first one.
void QuilloRhythmTransformPanel::dispatchRows (std::vector<RowRequest> requests, int forGeneration, int revision)
{
    const auto& record = model.file();
    RhythmRuns::JobInput input;
    input.generation = forGeneration;
    input.revision = revision;
    input.sourcePath = record.filePath;
    input.outputChannelSetting = model.outputChannel();
    input.typeText = record.midiClassification;
    input.melodicName = FlexibleCollection::fileNameHasMelodicWord (juce::File (record.filePath).getFileNameWithoutExtension());
    input.outputFolder = sessionDir.getChildFile (juce::String (forGeneration));
    input.requests = std::move (requests);

    // The SafePointer is made and tested on the message thread and merely carried through the job,
    // where it is not dereferenced.
    juce::Component::SafePointer<QuilloRhythmTransformPanel> safe (this);
    pool->addJob ([safe, lifetime = windowLifetime, flag = destroyedFlag, cache = sourceCache, session = sessionDir, input = std::move (input)]() mutable
    {
        // Each run renews the stamp, and recreates the session folder should it have gone missing.
        RhythmSessionFolders::refreshStamp (session);
        auto output = RhythmRuns::runRows (std::move (input), *cache);
        QuilloLog::write (output.logLine);
        quillo::ui::WindowWorkers::postIfAlive ({ lifetime, flag }, [safe, output = std::move (output)]() mutable
        {
            if (safe != nullptr)
                safe->handleResult (std::move (output));
        });
    });
}

// Takes the untranslated text and translates it here, which is why callers mark theirs with
// NEEDS_TRANS. The message and the list exclude each other, so the list's parts are hidden along
// with the drum warning; handleResult brings them back.
void QuilloRhythmTransformPanel::showMessage (const juce::String& text)
{
    messageLabel.setText (TRANS (text), juce::dontSendNotification);
    messageLabel.setVisible (true);
    model.setListVisible (false);
    for (auto* child : std::initializer_list<juce::Component*> { &filterBar, listHeader.get(), legend.get(), &listViewport,
                                                                 &notDrumsWarning })
        child->setVisible (false);
    resized();
}

//==== Results ======================================================================
void QuilloRhythmTransformPanel::handleResult (RhythmRuns::JobOutput output)
{
    // Runs on the message thread, some time after the job ended. A file change or a newer dispatch
    // in between has moved the generation on, and then the rows this output belongs to no longer
    // exist.
    if (destroyedFlag->load() || ! model.isCurrentGeneration (output.generation))
        return;
    model.setEffectiveChannel (output.outputChannel);

    // Recompute sequences start at 1 and a full run carries 0, so the revision alone tells the two
    // apart.
    if (output.revision >= 1)
    {
        if (output.rows.empty())
            return;
        const auto& completed = output.rows.front();
        auto* row = findRow (completed.group + "|" + completed.id);
        // The slider may have moved on while the job ran. If sequence 7 was computed and the row
        // now waits for 8, result 7 is dropped and the row keeps what it shows until 8 arrives.
        if (row == nullptr || row->getData().pendingSequence != output.revision)
            return;
        // The row keeps its previous pattern and file, so it can still be played while the status
        // line explains why nothing changed.
        if (! completed.result.written)
        {
            statusLine.setText (TRANS ("This setting leaves no pattern"), juce::dontSendNotification);
            return;
        }
        statusLine.setText ({}, juce::dontSendNotification);
        row->setResult (completed.result.outputFile, completed.pattern, completed.noteClasses, completed.result.stats.keptPct(),
                        completed.result.stats.removed);
        const auto state = audition.getAuditionState();
        const auto key = row->rowKey();
        // Swaps the sound under a playing row for the new result. It takes a final amount, a row
        // playing its result and not the original, no newer change in the queue, and an active
        // audition. The path is compared with the model's because setResult has just given the row
        // its new file, while the model still names the old one that is sounding.
        if (! completed.preview && key == model.playingRowKey() && ! model.isPlayingOriginal()
            && completed.result.outputFile.existsAsFile() && ! model.isRecomputePending (key) && state.active
            && state.filePath == model.playingPath())
        {
            model.switchPlaying (completed.result.outputFile.getFullPathName(), false);
            const quillo::ui::AuditionPort::LoopRegion loop { 0.0, 1.0, true };
            // Continues from the current progress, so a loop that was 0.4 through carries on at
            // 0.4 of the new file instead of starting over.
            audition.auditionFile (completed.result.outputFile, TransformChain {}, juce::jlimit (0.0, 1.0, (double) state.progress),
                                    nullptr, &loop, true, AuditionLaunchMode::Immediate, -1.0, true, 0, nullptr);
        }
        return;
    }

    clearRows();
    // An unreadable source ends here, before its pattern is stored. The dereference relies on
    // fullRunMessage returning a text whenever sourceOk is false.
    if (const auto message = RhythmRuns::fullRunMessage (output); ! output.sourceOk)
    {
        showMessage (*message);
        return;
    }
    // Must come after clearRows, which empties the model's source pattern.
    model.setSourcePattern (output.sourcePattern);
    if (const auto message = RhythmRuns::fullRunMessage (output))
    {
        showMessage (*message);
        return;
    }

    // Requests that wrote nothing get no row. Their status is kept by group, a later one replacing
    // an earlier one, and refreshFilterChips shows it for groups that end up without rows.
    model.clearFamilyStatus();
    for (const auto& completed : output.rows)
    {
        if (! completed.result.written)
            model.noteFamilyWithoutResult (completed.group, completed.result.status);
        else
            addRow (completed);
    }

    // Headers follow the model's group order, "rework" first. layoutList places rows by walking
    // the headers, so a group with rows has to have one here.
    for (const auto& group : model.groups())
    {
        const int count = (int) std::count_if (rows.begin(), rows.end(), [&group] (const auto& row) { return row->getData().group == group.id; });
        if (count == 0)
            continue;
        auto header = std::make_unique<GroupHeader> (group.id, group.name, count);
        header->setCollapsed (model.isGroupCollapsed (group.id), false);
        const auto* family = familyById (group.id);
        if (family != nullptr && ! family->companions.empty())
        {
            header->companionsChip.setLabel (companionNames (group.id));
            header->companionsChip.setOn (model.withCompanions(), false);
            header->companionsChip.setVisible (true);
        }
        header->onToggleCollapsed = [this, id = group.id] { toggleGroupCollapsed (id); };
        // There is one companions setting for the whole tool: the chip on any family's header
        // changes it for the others as well, through a new run.
        header->onCompanionsToggled = [this] (bool on) { setWithCompanions (on); };
        listContent.addAndMakeVisible (*header);
        groupHeaders.push_back (std::move (header));
    }

    // Reads the rows and statuses gathered above, so it cannot move up. It may also change the
    // filter, which the final resized then lays out.
    refreshFilterChips();
    messageLabel.setVisible (false);
    model.setListVisible (true);
    filterBar.setVisible (true);
    listViewport.setVisible (true);
    listHeader->setVisible (true);
    legend->setVisible (true);
    notDrumsWarning.setVisible (false);
    refreshNotDrumsWarning();
    resized();
}

void QuilloRhythmTransformPanel::addRow (const CompletedRow& completed)
{
    RhythmRow::Data data;
    data.group = completed.group;
    data.id = completed.id;
    data.name = completed.result.name;
    data.groupLabel = completed.groupLabel;
    data.companionPartOnly = completed.companionPartOnly;
    data.pattern = completed.pattern;
    data.noteClasses = completed.noteClasses;
    data.status = completed.result.status;
    if (data.status == Status::Ok)
        data.keptFraction = completed.result.stats.keptPct();
    data.removedCount = completed.result.stats.removed;
    data.resultFile = completed.result.outputFile;
    data.variantLabel = completed.result.variantLabel;
    data.sourceName = juce::File (model.file().filePath).getFileNameWithoutExtension();
    data.parameter = completed.parameter;
    data.amount = completed.amount;

    auto row = std::make_unique<RhythmRow> (std::move (data));
    auto& r = *row;
    // The callbacks pass the row's key and not a pointer, and the handlers look the row up again.
    // A key whose row has gone in the meantime simply finds nothing.
    auto& hooks = r.callbacks();
    hooks.onPlay = [this] (const juce::String& key)
    {
        // selectRow works as a toggle, so calling it for the row that is already selected would
        // deselect it just as it starts to play.
        if (key != model.selectedRowKey())
            selectRow (key);
        startRowAudition (key, 0.0, true);
    };
    hooks.onOpenDetail = [this] (const juce::String& key) { openRowDetail (key); };
    hooks.onSelect = [this] (const juce::String& key) { selectRow (key); };
    hooks.onSeek = [this] (const juce::String& key, double position) { seekRow (key, position); };
    hooks.onSave = [this] (const juce::String& key) { saveRow (key); };
    hooks.onSendToStack = [this] (const juce::String& key) { sendRowToStack (key); };
    hooks.onShowOriginal = [this] (const juce::String& key, bool original) { showOriginal (key, original); };
    hooks.onAmountCommit = [this] (const juce::String& key) { commitAmount (key); };
    hooks.onAmountPreview = [this] (const juce::String& key) { queueRecompute (key, true); };

    if (r.declined())
        QuilloLog::write ("[RhythmTransform] row declined key=" + r.rowKey() + " status="
                          + RhythmTransformRun::statusName (r.getData().status));
    // For plain style patterns the tooltip names the roles that have at least one hit in any step,
    // in the family's order. Reworks and companion parts get none.
    if (! completed.companionPartOnly && completed.group != "rework")
        if (const auto* family = familyById (completed.group))
            if (const auto* pattern = RhythmStyleLibrary::find (completed.group, completed.id))
            {
                juce::StringArray lanes;
                for (const auto& role : family->roles)
                {
                    const bool plays = std::any_of (pattern->steps.begin(), pattern->steps.end(), [&role] (const RhythmStep& step)
                    {
                        return std::any_of (step.hits.begin(), step.hits.end(), [&role] (const RhythmHit& hit) { return hit.role == role.id; });
                    });
                    if (plays)
                        lanes.add (TRANS (role.name));
                }
                if (! lanes.isEmpty())
                    r.setTooltip (TRANS ("Lanes: {lanes}").replace ("{lanes}", lanes.joinIntoString (", ")));
            }
    r.setSaved();
    listContent.addAndMakeVisible (r);
    rows.push_back (std::move (row));
}

// Empties the list together with everything in the model that refers to it. The generation is left
// alone; callers that start something new move it on themselves.
void QuilloRhythmTransformPanel::clearRows()
{
    // The port is told to stop only if one of these rows is playing, so an audition started
    // elsewhere is not cut off.
    if (model.isPlaying())
        stopRowAudition();
    model.clearResults();
    // clearResults has emptied the recompute queue, so the timer has nothing left to hand out.
    stopTimer();
    while (! rows.empty())
        rows.pop_back();
    while (! groupHeaders.empty())
        groupHeaders.pop_back();
    statusLine.setText ({}, juce::dontSendNotification);
    listContent.setSize (listContent.getWidth(), 0);
}

void QuilloRhythmTransformPanel::queueRecompute (const juce::String& key, bool preview)
{
    auto* row = findRow (key);
    if (row == nullptr || ! row->hasAmount())
        return;
    // The row remembers the sequence it waits for, and handleResult compares the result's revision
    // with it.
    row->setPendingSequence (model.queueRecompute (key, row->getData().amount, preview));
    // A running timer is not restarted: doing so on each slider move would push the next tick back
    // by another 60 ms and could hold up previews for as long as the drag lasts.
    if (! isTimerRunning())
        startTimer (60);
}

// Hands over at most one recompute per tick, and the timer ends itself at the first tick that
// finds the queue empty.
void QuilloRhythmTransformPanel::timerCallback()
{
    if (! model.hasPendingRecomputes())
    {
        stopTimer();
        return;
    }
    // While the lane is busy, entries stay in the model, where further moves of the same slider
    // merge into them. A drag through twenty amounts during one slow job therefore leaves one more
    // run for that row, not twenty.
    if (pool->getNumJobs() > 0)
        return;
    // Dereferenced without a test because the queue was seen to be non-empty above and is changed
    // on this same thread. The entry is off the queue from here on, even when its row turns out to
    // be gone.
    const auto entry = *model.takeNextRecompute();
    auto* row = findRow (entry.key);
    if (row == nullptr || ! row->hasAmount())
        return;
    QuilloLog::write ("RhythmTransform: recompute " + entry.key + " amount=" + juce::String (entry.amount) + " rev="
                      + juce::String (entry.sequence) + (entry.preview ? " preview" : " final"));
    // Uses the current generation and not a new one, which would turn the rest of the list stale.
    // The sequence serves as the revision that the row is waiting for.
    dispatchRows ({ RhythmRuns::reworkRequest (row->getData().id, model.options(), entry.amount, entry.preview) }, model.generation(),
                  entry.sequence);
}

// Gives the translated names in the family's order, so two companions A and B read "A + B". An
// unknown family gives an empty text.
juce::String QuilloRhythmTransformPanel::companionNames (const juce::String& familyId)
{
    juce::StringArray names;
    if (const auto* family = familyById (familyId))
        for (const auto& companion : family->companions)
            names.add (TRANS (companion.name));
    return names.joinIntoString (" + ");
}

// A linear search that returns null when no family has the id, so callers have to test the result
// before use.
const RhythmStyleFamily* QuilloRhythmTransformPanel::familyById (const juce::String& familyId)
{
    for (const auto& family : RhythmStyleLibrary::allFamilies())
        if (family.id == familyId)
            return &family;
    return nullptr;
}

juce::String QuilloRhythmTransformPanel::rowDisplayName (const juce::String& name, const juce::String& group, bool companionPartOnly)
{
    auto text = TRANS (name);
    if (companionPartOnly)
        text << " " << companionNames (group);
    return text;
}

QuilloRhythmTransformPanel::RhythmRow* QuilloRhythmTransformPanel::findRow (const juce::String& key) const
{
    for (const auto& row : rows)
        if (row->rowKey() == key)
            return row.get();
    return nullptr;
}

//==== Row actions ==================================================================
void QuilloRhythmTransformPanel::stopRowAudition()
{
    model.stopPlaying();
    audition.stopAudition();
}

// Plays a row's result, or the source file while the row shows the original. With toggle on, a
// press on the row that is already sounding stops it; seekRow passes false because there a click
// asks for a position.
void QuilloRhythmTransformPanel::startRowAudition (const juce::String& key, double start, bool toggle)
{
    auto* row = findRow (key);
    if (row == nullptr)
        return;
    const auto state = audition.getAuditionState();
    // The path is part of the test, so when another audition has taken over since, a press starts
    // the row again instead of stopping something that is not its own.
    if (toggle && model.isAuditionOf (key, state.active, state.filePath))
    {
        stopRowAudition();
        return;
    }

    const auto& data = row->getData();
    juce::File file = data.resultFile;
    bool original = false;
    // If the source file has gone from disk, the row falls back to playing its result, and
    // original stays false so that the model records what is really heard.
    if (row->showsOriginal() && model.hasSourcePattern())
    {
        const juce::File source (model.file().filePath);
        original = isPlainFile (source);
        if (original)
            file = source;
    }
    model.startPlaying (key, file.getFullPathName(), original);

    // The array is indexed by channel minus one, so channel 10 sits at index 9, and -1 marks a
    // channel without a program of its own. Instruments are suggested only for companion parts,
    // and only when the output is neither a receiver nor direct and no synth program is forced.
    std::array<int, 16> programs;
    programs.fill (-1);
    bool usePrograms = false;
    if (! original && data.companionPartOnly && ! output.isReceiverOutput() && ! output.isDirectOutput()
        && output.getForcedSynthProgram() < 0)
        if (const auto* family = familyById (data.group))
            for (const auto& companion : family->companions)
                if (companion.auditionProgram >= 0 && companion.channel >= 1 && companion.channel <= 16)
                {
                    programs[(size_t) companion.channel - 1] = companion.auditionProgram;
                    usePrograms = true;
                }

    // 0 stands for no forced channel. A result is not forced; an original follows the chosen
    // channel or the one the run reported.
    const int forced = original ? model.originalForcedChannel().value_or (0) : 0;
    const quillo::ui::AuditionPort::LoopRegion loop { 0.0, 1.0, true };
    audition.auditionFile (file, TransformChain {}, juce::jlimit (0.0, 1.0, start), usePrograms ? &programs : nullptr, &loop, true,
                            audition.toolPanelLaunchMode(), -1.0, false, forced, nullptr);
    QuilloLog::write ("[RhythmTransform] play row=" + key + (original ? " (original)" : ""));
}

// A click in a row that is not sounding starts it at that position; in the sounding row it only
// moves the playhead. Declined rows do not react.
void QuilloRhythmTransformPanel::seekRow (const juce::String& key, double position)
{
    auto* row = findRow (key);
    if (row == nullptr || row->declined())
        return;
    const auto state = audition.getAuditionState();
    if (! model.isAuditionOf (key, state.active, state.filePath))
    {
        startRowAudition (key, position, false);
        return;
    }
    audition.seekToNorm (juce::jlimit (0.0, 1.0, position));
    QuilloLog::write ("[RhythmTransform] seek row=" + key + " to=" + juce::String (position, 3));
}

void QuilloRhythmTransformPanel::selectRow (const juce::String& key)
{
    // Changing the selection puts rows back to showing their results, so a playing original would
    // no longer match what is seen. That holds both for picking another row and for dropping the
    // current one.
    if (model.isPlayingOriginal() && model.isPlaying())
        stopRowAudition();

    // The row is looked up before anything changes, so an unknown key leaves the old selection
    // standing. Reaching the end of the method means the selected row was clicked again, which
    // deselects it.
    if (key != model.selectedRowKey())
    {
        auto* target = findRow (key);
        if (target == nullptr)
            return;
        model.select (key);
        for (auto& row : rows)
            row->setSelected (row->rowKey() == key);
        target->setOriginalAvailable (model.hasSourcePattern());
        target->showResult();
        return;
    }

    model.clearSelection();
    for (auto& row : rows)
        row->setSelected (false);
}

// Switches what the selected row draws and, if that row is sounding, what is heard. The picture
// changes first and does not depend on the audition.
void QuilloRhythmTransformPanel::showOriginal (const juce::String& key, bool original)
{
    if (key != model.selectedRowKey())
        return;
    auto* row = findRow (key);
    if (row == nullptr)
        return;
    if (original)
    {
        // Without a parsed source there is nothing to draw, so the row is set back to its result.
        if (! model.hasSourcePattern())
        {
            row->showResult();
            return;
        }
        row->showPattern (model.sourcePattern(), {});
    }
    else
        row->showResult();

    const auto state = audition.getAuditionState();
    if (key != model.playingRowKey() || ! state.active)
        return;
    const auto file = original ? juce::File (model.file().filePath) : row->getData().resultFile;
    // With the file gone from disk the sound stays as it is, although the row already draws the
    // other pattern.
    if (! isPlainFile (file))
        return;
    model.switchPlaying (file.getFullPathName(), original);
    const quillo::ui::AuditionPort::LoopRegion loop { 0.0, 1.0, true };
    // Launches immediately and at the current progress, unlike startRowAudition, which uses the
    // tool's launch mode. Original and result can so be compared at the same point of the loop.
    audition.auditionFile (file, TransformChain {}, juce::jlimit (0.0, 1.0, (double) state.progress), nullptr, &loop, true,
                            AuditionLaunchMode::Immediate, -1.0, true, original ? model.originalForcedChannel().value_or (0) : 0,
                            nullptr);
    QuilloLog::write ("[RhythmTransform] live switch row=" + key + (original ? " -> original" : " -> result"));
}

// Opens whichever pattern the row is showing, together with the file it came from. A declined row,
// an empty pattern or a missing file opens nothing.
void QuilloRhythmTransformPanel::openRowDetail (const juce::String& key)
{
    auto* row = findRow (key);
    if (! onOpenPianoRoll || row == nullptr || row->declined())
        return;
    if (row->showsOriginal())
    {
        const juce::File source (model.file().filePath);
        if (model.hasSourcePattern() && isPlainFile (source))
            onOpenPianoRoll (model.sourcePattern(), source, source.getFileNameWithoutExtension());
        return;
    }
    const auto& data = row->getData();
    if (! data.pattern.notes.empty() && isPlainFile (data.resultFile))
        onOpenPianoRoll (data.pattern, data.resultFile, row->getDisplayName());
}

void QuilloRhythmTransformPanel::saveRow (const juce::String& key)
{
    auto* row = findRow (key);
    if (row == nullptr)
        return;
    const auto& data = row->getData();
    if (! isPlainFile (data.resultFile))
    {
        statusLine.setText (TRANS ("The variation file no longer exists."), juce::dontSendNotification);
        return;
    }
    // Joins the source's name and the row's name: a source "beat" and a row shown as "Shuffle" are
    // saved as "beat Shuffle".
    const auto name = juce::File (model.file().filePath).getFileNameWithoutExtension() + " " + row->getDisplayName();
    if (! library.saveVariationToLibrary (data.resultFile, name))
    {
        statusLine.setText (TRANS ("Save failed"), juce::dontSendNotification);
        return;
    }
    row->showSavedToLibrary();
    statusLine.setText (TRANS ("Saved to library"), juce::dontSendNotification);
    // Reached only after a successful save, so failed attempts are not counted as use.
    reportRhythmUse ("save", data.group, data.id);
}

void QuilloRhythmTransformPanel::sendRowToStack (const juce::String& key)
{
    auto* row = findRow (key);
    if (row == nullptr)
        return;
    const auto& data = row->getData();
    const auto& record = model.file();
    const auto labels = grid.getMidiStackRowLabels();
    // Columns count from 0 and are shown from 1: column 0 of a row labelled "A" reads "A 1".
    const auto placementText = [&labels] (const quillo::ui::GridPort::StackCellPlacement& placement)
    {
        return labels[placement.row] + " " + juce::String (placement.column + 1);
    };
    using PlacementStatus = quillo::ui::GridPort::StackCellPlacement::Status;

    // A complete result goes out as one file. Companion-only results are split further down, one
    // file per accompaniment line.
    if (! data.companionPartOnly)
    {
        const auto placement = grid.sendVariationToStack (data.resultFile, 0, record.tempo, record.key, {}, true);
        switch (placement.status)
        {
            case PlacementStatus::Placed:
                row->showStackConfirmation ("-> " + placementText (placement));
                statusLine.setText (TRANS ("Sent to {place}").replace ("{place}", placementText (placement)), juce::dontSendNotification);
                reportRhythmUse ("send", data.group, data.id);
                break;
            case PlacementStatus::RowFull: statusLine.setText (TRANS ("That MidiStack row is full"), juce::dontSendNotification); break;
            case PlacementStatus::GridFull: statusLine.setText (TRANS ("Stack is full"), juce::dontSendNotification); break;
            default: statusLine.setText (TRANS ("Variation send failed"), juce::dontSendNotification); break;
        }
        return;
    }

    const auto* family = familyById (data.group);
    if (family == nullptr || family->companions.empty())
    {
        statusLine.setText (TRANS ("Variation send failed"), juce::dontSendNotification);
        return;
    }
    juce::StringArray placements;
    bool didNotFit = false, failed = false;
    // One line that fails or finds no room does not hold back the others; the flags gather what
    // went wrong for the status text.
    for (const auto& companion : family->companions)
    {
        const auto part = RhythmStackSend::writeCompanionPart (data.resultFile, companion, sessionDir);
        if (part == juce::File())
        {
            failed = true;
            continue;
        }
        const auto placement = grid.sendVariationToStack (part, companion.stackRow, record.tempo, record.key, {}, true);
        if (placement.status == PlacementStatus::Placed)
            placements.add (placementText (placement));
        else if (placement.status == PlacementStatus::GridFull || placement.status == PlacementStatus::RowFull)
            didNotFit = true;
        else
            failed = true;
    }
    // One placed line is enough to count as use, but the row confirms only when all of them
    // arrived. With the first at "A 1" and the second finding its row full, the status line reads
    // "Sent to A 1 - the rest did not fit" and the row shows no confirmation.
    if (! placements.isEmpty())
    {
        reportRhythmUse ("send", data.group, data.id);
        if (! didNotFit && ! failed)
            row->showStackConfirmation ("-> " + placements.joinIntoString (", "));
    }
    statusLine.setText (RhythmStackSend::companionSendStatus (placements, didNotFit, failed), juce::dontSendNotification);
}

// Called when the slider comes to rest. The settings are written only if the amount differs from
// the stored one, but the final recompute is queued either way: a preview result does not replace
// the sound of a playing row, as handleResult shows.
void QuilloRhythmTransformPanel::commitAmount (const juce::String& key)
{
    auto* row = findRow (key);
    if (row == nullptr || ! row->hasAmount())
        return;
    const auto& data = row->getData();
    if (model.storeAmount (data.id, data.amount))
        writeSetting ("rhythmAmounts", model.amountsAsVar());
    queueRecompute (key, false);
}

// Collapsing hides the group's rows, so a row playing in it is stopped; otherwise there would be
// sound with no visible row to stop it from.
void QuilloRhythmTransformPanel::toggleGroupCollapsed (const juce::String& groupId)
{
    const bool collapse = model.toggleGroupCollapsed (groupId);
    writeSetting ("rhythmCollapsedGroups", model.collapsedGroupIds());
    for (auto& header : groupHeaders)
        if (header->groupId == groupId)
            header->setCollapsed (collapse, true);
    stopPlaybackIfRowHidden();
    resized();
}

void QuilloRhythmTransformPanel::setWithCompanions (bool on)
{
    model.setWithCompanions (on);
    writeSetting ("rhythmWithCompanions", on);
    maybeDispatch();
}

bool QuilloRhythmTransformPanel::isRowHidden (const RhythmRow& row) const
{
    return model.isGroupHidden (row.getData().group);
}

void QuilloRhythmTransformPanel::stopPlaybackIfRowHidden()
{
    if (auto* row = findRow (model.playingRowKey()); row != nullptr && isRowHidden (*row))
        stopRowAudition();
}

// Style rows are counted by family, reworks by their own id: saving rework "x" gives
// "transform.rhythm.save.rework_x", while a style pattern contributes its group and leaves the
// pattern id out.
void QuilloRhythmTransformPanel::reportRhythmUse (const juce::String& action, const juce::String& group, const juce::String& id)
{
    ActivityEvent event;
    event.category = ActivityCategory::Transform;
    event.name = "transform.rhythm." + action + "." + (group == "rework" ? "rework_" + id : group);
    event.message = "Rhythm Transform use";
    QuilloActivity::dispatch (event);
}

// Takes the audition state once and applies it to every row, so that all of them are judged by the
// same moment. The log line is written only when one of the four flags has changed since the
// previous call.
void QuilloRhythmTransformPanel::updatePlayStates()
{
    const auto state = audition.getAuditionState();
    const auto bit = [] (bool on) { return juce::String (on ? "1" : "0"); };
    const auto active = bit (state.active), owner = bit (model.isPlaying()), original = bit (model.isPlayingOriginal()),
               pending = bit (model.isAuditionPending());
    if (model.auditionSignatureChanged (active + "/" + owner + "/" + original + "/" + pending))
        QuilloLog::write ("RhythmTransform.updateAudition active=" + active + " owner=" + owner + " original=" + original + " pending=" + pending);
    for (auto& row : rows)
    {
        const bool playing = model.rowPlays (row->rowKey(), row->getData().resultFile.getFullPathName(), state.active, state.filePath);
        row->setPlaying (playing);
        row->followPlayhead (playing, state.progress, state.lengthBeats);
    }
    // Given the same state the rows were drawn from; it clears the playing row once an audition
    // that had been active has ended.
    model.followAudition (state.active);
}

//==== Layout and painting ==========================================================
void QuilloRhythmTransformPanel::visibilityChanged()
{
    if (! isShowing() && helpCard.isVisible())
        helpCard.close();
}

// Lays the chips out from the left in wrapping lines and sets the option toggles flush right, on
// the last chip line if they fit. Returns the height needed; with apply off it only measures and
// leaves bounds and visibility alone.
int QuilloRhythmTransformPanel::layoutFilterBar (int width, bool apply)
{
    int x = 0, y = 0;
    bool lineHasItem = false;
    const auto place = [&] (juce::Component& item, int itemWidth)
    {
        itemWidth = juce::jmin (itemWidth, width);
        // The first item of a line is placed even if the bar is too narrow, so no line stays
        // empty. At width 300 with chips of 90, three start at 0, 96 and 192; a fourth would end
        // at 378 and moves to the next line.
        if (lineHasItem && x + itemWidth > width)
        {
            x = 0;
            y += 32;
            lineHasItem = false;
        }
        if (apply)
            item.setBounds (x, y, itemWidth, 28);
        x += itemWidth + 6;
        lineHasItem = true;
    };
    for (auto& chip : chips)
        place (*chip, chip->preferredChipWidth());

    // With the filter on "rework" only the channel chip remains. The ghost toggle is also left out
    // while the original beat is kept.
    const bool reworkOnly = model.filterFamily() == "rework";
    std::vector<quillo::ui::PillToggle*> group;
    if (! reworkOnly)
    {
        group.push_back (&keepBeatToggle);
        if (! model.keepsSource())
            group.push_back (&ghostToggle);
        group.push_back (&accentToggle);
    }
    group.push_back (&channelChip);
    if (apply)
    {
        keepBeatToggle.setVisible (! reworkOnly);
        accentToggle.setVisible (! reworkOnly);
        ghostToggle.setVisible (! reworkOnly && ! model.keepsSource());
    }
    int groupWidth = 0;
    for (auto* item : group)
        groupWidth += item->preferredChipWidth();
    groupWidth += 6 * ((int) group.size() - 1);

    // Takes back the gap added after the last chip. With x at 288 the chips end at 282; at width
    // 500 a group of 210 starts at 290 and fits, while one of 220 would start at 280 and goes to
    // the next line.
    const int lineEnd = lineHasItem ? x - 6 : 0;
    if (groupWidth <= width)
    {
        int start = width - groupWidth;
        if (lineHasItem && start < lineEnd + 6)
        {
            y += 32;
            start = width - groupWidth;
        }
        for (auto* item : group)
        {
            if (apply)
                item->setBounds (start, y, item->preferredChipWidth(), 28);
            start += item->preferredChipWidth() + 6;
        }
    }
    else
    {
        // A group wider than the whole bar cannot be set right, so it wraps item by item like the
        // chips, beginning on a fresh line.
        if (lineHasItem)
        {
            x = 0;
            y += 32;
            lineHasItem = false;
        }
        for (auto* item : group)
            place (*item, item->preferredChipWidth());
    }
    return y + 28;
}

// Stacks the parts downwards from the title while the status line is held at the bottom. Sizes are
// clamped at 0, because a host can make the panel smaller than its margins.
void QuilloRhythmTransformPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int inner = juce::jmax (0, w - 20);
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    helpButton.setBounds (w < 29 ? 0 : w - 28, 6, 22, 22);

    // The title takes up to 28 pixels below a margin of 10: at height 300 the content starts at
    // 38, at height 30 it starts at 20.
    int y = 10 + juce::jmax (0, juce::jmin (28, h - 20));
    if (notDrumsWarning.isVisible())
    {
        notDrumsWarning.setBounds (10, y + 8, inner, 22);
        y += 8 + 22 + 8;
    }
    else
        notDrumsWarning.setBounds ({});
    // Ten pixels above the bottom edge, but not higher than the content's start: at height 300
    // without the warning that is 268.
    const int statusTop = juce::jmax (y, h - 10 - 22);
    statusLine.setBounds (10, statusTop, inner, juce::jmax (0, juce::jmin (22, h - statusTop)));

    if (model.isListVisible())
    {
        // The bar may wrap to several lines, so its height is capped at the space above the status
        // line.
        const int barHeight = juce::jmin (layoutFilterBar (inner, true), juce::jmax (0, statusTop - y));
        filterBar.setBounds (10, y, inner, barHeight);
        y += barHeight + 8;
        legend->setBounds (10, y, inner, juce::jmax (0, juce::jmin (16, statusTop - y)));
        y += legend->getHeight();
        listHeader->setBounds (10, y, w < 33 ? 0 : w - 32, juce::jmax (0, juce::jmin (20, statusTop - y)));
        y += listHeader->getHeight();
    }
    else
        filterBar.setBounds ({});
    // The message and the list share this area, since only one of them is visible at a time.
    const juce::Rectangle<int> rest (10, y, inner, juce::jmax (0, statusTop - y));
    messageLabel.setBounds (rest);
    listViewport.setBounds (rest);
    layoutList();
}

// Walks the headers and puts each group's rows beneath its own, so the order on screen is that of
// the groups. Hidden groups and collapsed rows take no height. A group with a plain row and one
// with a slider has its header at 0 and rows at 33 and 110, and the next header starts at 217.
void QuilloRhythmTransformPanel::layoutList()
{
    // Leaves 12 pixels at the right for the scroll bar.
    const int width = juce::jmax (0, listViewport.getWidth() - 12);
    int y = 0;
    bool any = false;
    for (auto& header : groupHeaders)
    {
        const bool shown = model.isGroupShown (header->groupId);
        const bool collapsed = model.isGroupCollapsed (header->groupId);
        header->setVisible (shown);
        for (auto& row : rows)
            if (row->getData().group == header->groupId)
                row->setVisible (shown && ! collapsed);
        if (! shown)
            continue;
        any = true;
        header->setBounds (0, y, width, 28);
        y += 33;
        if (! collapsed)
            for (auto& row : rows)
                if (row->getData().group == header->groupId)
                {
                    const int rowHeight = row->hasAmount() ? 96 : 72;
                    row->setBounds (0, y, width, rowHeight);
                    y += rowHeight + 5;
                }
        y += 6;
    }
    // The gap after the last group is taken off again; without any shown group the list has no
    // height.
    listContent.setSize (width, any ? y - 6 : 0);
}

void QuilloRhythmTransformPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    const int inner = juce::jmax (0, getWidth() - 20);
    // 34 pixels are kept free at the right, so that title and file name do not run under the help
    // button.
    const juce::Rectangle<int> titleLine (10, 10, juce::jmax (0, inner - 34), juce::jmax (0, juce::jmin (28, getHeight() - 20)));
    const auto titleFont = uiFont (13.0f, juce::Font::bold);
    const auto title = TRANS ("Rhythm Transform");
    g.setFont (titleFont);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (title, titleLine, juce::Justification::centredLeft, true);
    if (model.hasFile())
    {
        // The left margin of 10 plus a gap of 10 after the title: a title 110 pixels wide puts the
        // file name at 130.
        const int x = titleFont.getStringWidth (title) + 20;
        g.setFont (uiFont (11.0f));
        g.setColour (dimText);
        g.drawText (model.file().fileName, x, titleLine.getY(), juce::jmax (0, titleLine.getRight() - x), titleLine.getHeight(),
                    juce::Justification::centredLeft, true);
    }
}

#include "ui/rhythm/RhythmTransformPanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileTimes.h"
#include "core/collections/FlexibleCollection.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "core/rhythm/RhythmStyleLibrary.h"
#include "ui/rhythm/RhythmPanelState.h"
#include "ui/rhythm/RhythmRow.h"
#include "ui/rhythm/RhythmSessionFolders.h"
#include "ui/rhythm/RhythmStackSend.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolHelpText.h"

using quillo::ui::uiFont;

namespace
{
const juce::Colour dimText (0xff8a8a8a), accent (0xffff8c00);

bool isPlainFile (const juce::File& file)
{
    return file.existsAsFile() && ! file.isDirectory();
}
} // namespace

//==== Construction =================================================================
QuilloRhythmTransformPanel::QuilloRhythmTransformPanel (quillo::ui::AuditionPort& a, quillo::ui::OutputPort& o,
                                                        quillo::ui::GridPort& g, quillo::ui::LibraryPort& l)
    : audition (a), output (o), grid (g), library (l)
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

    groups.push_back ({ "rework", "Rework" });
    for (const auto& family : RhythmStyleLibrary::allFamilies())
        groups.push_back ({ family.id, family.name });

    sessionDir = RhythmSessionFolders::rhythmRoot().getChildFile (juce::Uuid().toDashedString());
    pool = std::make_unique<quillo::ui::WindowWorkers::Lane> (1);

    chipIds.add ({});
    chips.push_back (std::make_unique<quillo::ui::PillToggle> (TRANS ("All"), quillo::ui::PillToggle::Chip));
    for (const auto& group : groups)
    {
        chipIds.add (group.id);
        chips.push_back (std::make_unique<quillo::ui::PillToggle> (TRANS (group.name), quillo::ui::PillToggle::Chip));
    }
    for (size_t i = 0; i < chips.size(); ++i)
    {
        auto& chip = *chips[i];
        chip.raised = i == 0 || chipIds[(int) i] == "rework";
        const auto id = chipIds[(int) i];
        chip.onChange = [this, id] (bool) { setFilter (id); };
        filterBar.addAndMakeVisible (chip);
    }
    for (auto* toggle : { &keepBeatToggle, &ghostToggle, &accentToggle, &channelChip })
        filterBar.addAndMakeVisible (*toggle);

    loadPersistedState();
    for (size_t i = 0; i < chips.size(); ++i)
        chips[i]->setOn (chipIds[(int) i] == filterFamily, false);

    ghostToggle.setOn (keepGhosts, false);
    accentToggle.setOn (protectAccents, false);
    keepBeatToggle.setOn (keepSource, false);
    ghostToggle.onChange = [this] (bool on)
    {
        keepGhosts = on;
        writeSetting ("rhythmKeepGhosts", on);
        maybeDispatch();
    };
    accentToggle.onChange = [this] (bool on)
    {
        protectAccents = on;
        writeSetting ("rhythmProtectAccents", on);
        maybeDispatch();
    };
    keepBeatToggle.onChange = [this] (bool on)
    {
        keepSource = on;
        writeSetting ("rhythmKeepSource", on);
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

    pool->addJob ([root = RhythmSessionFolders::rhythmRoot(), own = sessionDir]
    {
        root.createDirectory();
        RhythmSessionFolders::refreshStamp (own);
        const int removed = RhythmSessionFolders::removeExpired (root, own, juce::Time::currentTimeMillis());
        QuilloLog::write ("RhythmTransform: removed " + juce::String (removed) + " expired session directories");
    });
    stampTimer.onTick = [this]
    {
        pool->addJob ([own = sessionDir] { RhythmSessionFolders::refreshStamp (own); });
    };
    stampTimer.startTimer (RhythmSessionFolders::stampIntervalMs);
}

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

void QuilloRhythmTransformPanel::writeSetting (const char* key, const juce::var& value)
{
    auto object = settings.loadObject();
    if (auto* dynamic = object.getDynamicObject())
    {
        dynamic->setProperty (key, value);
        settings.writeObject (object);
    }
}

RhythmRuns::Options QuilloRhythmTransformPanel::options() const
{
    return { keepGhosts, protectAccents, keepSource, withCompanions };
}

//==== Persisted state, chips and channel ============================================
void QuilloRhythmTransformPanel::loadPersistedState()
{
    juce::StringArray ids;
    for (const auto& group : groups)
        ids.add (group.id);
    const auto state = RhythmPanelState::fromSettings (settings.loadObject(), ids);
    collapsedGroups = state.collapsedGroups;
    filterFamily = state.filterFamily;
    keepGhosts = state.keepGhosts;
    protectAccents = state.protectAccents;
    keepSource = state.keepSource;
    withCompanions = state.withCompanions;
    outputChannel = state.outputChannel;
    amounts = state.amounts;
    QuilloLog::write (state.describe());
}

void QuilloRhythmTransformPanel::updateChannelChip()
{
    channelChip.setLabel (outputChannel < 1 ? TRANS ("Channel: Auto") : TRANS ("Channel %d").replace ("%d", juce::String (outputChannel)));
}

void QuilloRhythmTransformPanel::showChannelMenu()
{
    channelChip.setOn (false, false);
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (100, TRANS ("Auto - drums on 10, melodic files keep their channel"), true, outputChannel == 0);
    menu.addSeparator();
    for (int channel = 1; channel <= 16; ++channel)
    {
        menu.addItem (channel, TRANS ("Channel %d").replace ("%d", juce::String (channel)), true, outputChannel == channel);
        if (channel == 8)
            menu.addColumnBreak();
    }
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
    if (itemId == 0)
        return;
    const int channel = clampRhythmOutputChannel (itemId == 100 ? 0 : itemId);
    if (channel == outputChannel)
        return;
    outputChannel = channel;
    writeSetting ("rhythmOutputChannel", channel);
    QuilloLog::write ("[RhythmTransform] channel choice=" + juce::String (channel));
    updateChannelChip();
    resized();
    if (playingRowKey.isNotEmpty())
        stopRowAudition();
    maybeDispatch();
}

void QuilloRhythmTransformPanel::setFilter (const juce::String& groupId)
{
    filterFamily = groupId;
    settings.setRhythmFilterFamily (groupId);
    for (size_t i = 0; i < chips.size(); ++i)
        chips[i]->setOn (chipIds[(int) i] == filterFamily, false);
    stopPlaybackIfRowHidden();
    resized();
}

void QuilloRhythmTransformPanel::refreshFilterChips()
{
    for (size_t i = 1; i < chips.size(); ++i)
    {
        const auto id = chipIds[(int) i];
        const bool hasRows = std::any_of (rows.begin(), rows.end(), [&id] (const auto& row) { return row->data.group == id; });
        chips[i]->setEnabled (hasRows);
        if (hasRows)
            chips[i]->setTooltip ({});
        else
        {
            const auto found = familyStatus.find (id);
            chips[i]->setTooltip (TRANS (RhythmRuns::familyStatusText (found != familyStatus.end() ? std::optional<Status> (found->second)
                                                                                                   : std::nullopt)));
        }
    }
    if (filterFamily.isNotEmpty()
        && std::none_of (rows.begin(), rows.end(), [this] (const auto& row) { return row->data.group == filterFamily; }))
    {
        filterFamily.clear(); // the stored choice stays for the next file
        for (size_t i = 0; i < chips.size(); ++i)
            chips[i]->setOn (chipIds[(int) i] == filterFamily, false);
        stopPlaybackIfRowHidden();
        resized();
    }
}

void QuilloRhythmTransformPanel::refreshNotDrumsWarning()
{
    const auto type = record.midiClassification.trim();
    const bool show = hasFile && type.isNotEmpty() && ! RhythmTransformRun::typeMentionsDrums (type);
    if (show == notDrumsWarning.isVisible())
        return;
    notDrumsWarning.setVisible (show);
    QuilloLog::write ("[RhythmTransform] not-drums warning " + juce::String (show ? "shown" : "hidden") + " type=\""
                      + record.midiClassification + "\"");
}

//==== File and dispatch ============================================================
void QuilloRhythmTransformPanel::setFile (const LibraryBrowse::FileRecord& newRecord)
{
    juce::String key;
    if (newRecord.filePath.isNotEmpty())
        key = newRecord.filePath + "|" + juce::String (quillo::platform::modificationTimeMs (juce::File (newRecord.filePath)));
    if (key != sourceKey)
    {
        sourceKey = key;
        ++generation;
        dispatchKey.clear();
        clearRows();
    }
    record = newRecord;
    hasFile = record.filePath.isNotEmpty();
    refreshNotDrumsWarning();
    if (! hasFile)
        showMessage ("Select a 4/4 drum file");
    else if (active)
        maybeDispatch();
    repaint();
}

void QuilloRhythmTransformPanel::maybeDispatch()
{
    if (! active || ! hasFile)
        return;
    const juce::File source (record.filePath);
    const auto key = RhythmRuns::dispatchKey (record.filePath, quillo::platform::modificationTimeMs (source), options(),
                                              outputChannel, record.midiClassification);
    if (key == dispatchKey)
        return;
    dispatchKey = key;
    showMessage ("Working...");
    clearRows();
    ++generation;
    dispatchRows (RhythmRuns::buildRequests (options(), amounts), generation, 0);
}

void QuilloRhythmTransformPanel::dispatchRows (std::vector<RowRequest> requests, int forGeneration, int revision)
{
    RhythmRuns::JobInput input;
    input.generation = forGeneration;
    input.revision = revision;
    input.sourcePath = record.filePath;
    input.outputChannelSetting = outputChannel;
    input.typeText = record.midiClassification;
    input.melodicName = FlexibleCollection::fileNameHasMelodicWord (juce::File (record.filePath).getFileNameWithoutExtension());
    input.outputFolder = sessionDir.getChildFile (juce::String (forGeneration));
    input.requests = std::move (requests);

    juce::Component::SafePointer<QuilloRhythmTransformPanel> safe (this);
    pool->addJob ([safe, flag = destroyedFlag, cache = sourceCache, session = sessionDir, input = std::move (input)]() mutable
    {
        RhythmSessionFolders::refreshStamp (session);
        auto output = RhythmRuns::runRows (std::move (input), *cache);
        QuilloLog::write (output.logLine);
        juce::MessageManager::callAsync ([safe, flag, output = std::move (output)]() mutable
        {
            if (flag->load() || safe == nullptr)
                return;
            safe->handleResult (std::move (output));
        });
    });
}

void QuilloRhythmTransformPanel::showMessage (const juce::String& text)
{
    messageLabel.setText (TRANS (text), juce::dontSendNotification);
    messageLabel.setVisible (true);
    listVisible = false;
    for (auto* child : std::initializer_list<juce::Component*> { &filterBar, listHeader.get(), legend.get(), &listViewport,
                                                                 &notDrumsWarning })
        child->setVisible (false);
    resized();
}

//==== Results ======================================================================
void QuilloRhythmTransformPanel::handleResult (RhythmRuns::JobOutput output)
{
    if (destroyedFlag->load() || output.generation != generation)
        return;
    effectiveChannel = output.outputChannel;

    if (output.revision >= 1)
    {
        if (output.rows.empty())
            return;
        const auto& completed = output.rows.front();
        auto* row = findRow (completed.group + "|" + completed.id);
        if (row == nullptr || row->data.pendingSequence != output.revision)
            return;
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
        if (! completed.preview && key == playingRowKey && ! playingOriginal && completed.result.outputFile.existsAsFile()
            && pendingRecomputes.count (key) == 0 && state.active && state.filePath == playingPath)
        {
            playingPath = completed.result.outputFile.getFullPathName();
            auditionPending = true;
            const quillo::ui::AuditionPort::LoopRegion loop { 0.0, 1.0, true };
            audition.auditionFile (completed.result.outputFile, TransformChain {}, juce::jlimit (0.0, 1.0, (double) state.progress),
                                    nullptr, &loop, true, AuditionLaunchMode::Immediate, -1.0, true, 0, nullptr);
        }
        return;
    }

    clearRows();
    if (const auto message = RhythmRuns::fullRunMessage (output); ! output.sourceOk)
    {
        showMessage (*message);
        return;
    }
    sourcePattern = output.sourcePattern;
    hasSourcePattern = ! sourcePattern.notes.empty();
    if (const auto message = RhythmRuns::fullRunMessage (output))
    {
        showMessage (*message);
        return;
    }

    familyStatus.clear();
    for (const auto& completed : output.rows)
    {
        if (! completed.result.written)
            familyStatus[completed.group] = completed.result.status;
        else
            addRow (completed);
    }

    for (const auto& group : groups)
    {
        const int count = (int) std::count_if (rows.begin(), rows.end(), [&group] (const auto& row) { return row->data.group == group.id; });
        if (count == 0)
            continue;
        auto header = std::make_unique<GroupHeader> (group.id, group.name, count);
        header->setCollapsed (collapsedGroups.count (group.id) > 0, false);
        const auto* family = familyById (group.id);
        if (family != nullptr && ! family->companions.empty())
        {
            header->companionsChip.setLabel (companionNames (group.id));
            header->companionsChip.setOn (withCompanions, false);
            header->companionsChip.setVisible (true);
        }
        header->onToggleCollapsed = [this, id = group.id] { toggleGroupCollapsed (id); };
        header->onCompanionsToggled = [this] (bool on) { setWithCompanions (on); };
        listContent.addAndMakeVisible (*header);
        groupHeaders.push_back (std::move (header));
    }

    refreshFilterChips();
    messageLabel.setVisible (false);
    listVisible = true;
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
    data.sourceName = juce::File (record.filePath).getFileNameWithoutExtension();
    data.parameter = completed.parameter;
    data.amount = completed.amount;

    auto row = std::make_unique<RhythmRow> (std::move (data));
    auto& r = *row;
    r.onPlay = [this] (const juce::String& key)
    {
        if (key != selectedRowKey)
            selectRow (key);
        startRowAudition (key, 0.0, true);
    };
    r.onOpenDetail = [this] (const juce::String& key) { openRowDetail (key); };
    r.onSelect = [this] (const juce::String& key) { selectRow (key); };
    r.onSeek = [this] (const juce::String& key, double position) { seekRow (key, position); };
    r.onSave = [this] (const juce::String& key) { saveRow (key); };
    r.onSendToStack = [this] (const juce::String& key) { sendRowToStack (key); };
    r.onShowOriginal = [this] (const juce::String& key, bool original) { showOriginal (key, original); };
    r.onAmountCommit = [this] (const juce::String& key) { commitAmount (key); };
    r.onAmountPreview = [this] (const juce::String& key) { queueRecompute (key, true); };

    if (r.declined())
        QuilloLog::write ("[RhythmTransform] row declined key=" + r.rowKey() + " status="
                          + RhythmTransformRun::statusName (r.data.status));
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
                    r.setTooltip (TRANS ("Lanes") + ": " + lanes.joinIntoString (", "));
            }
    r.setSaved();
    listContent.addAndMakeVisible (r);
    rows.push_back (std::move (row));
}

void QuilloRhythmTransformPanel::clearRows()
{
    if (playingRowKey.isNotEmpty())
        stopRowAudition();
    pendingRecomputes.clear();
    stopTimer();
    while (! rows.empty())
        rows.pop_back();
    while (! groupHeaders.empty())
        groupHeaders.pop_back();
    selectedRowKey.clear();
    sourcePattern = NotePattern {};
    hasSourcePattern = false;
    statusLine.setText ({}, juce::dontSendNotification);
    listContent.setSize (listContent.getWidth(), 0);
}

void QuilloRhythmTransformPanel::queueRecompute (const juce::String& key, bool preview)
{
    auto* row = findRow (key);
    if (row == nullptr || ! row->hasAmount())
        return;
    auto [entry, fresh] = pendingRecomputes.try_emplace (key);
    entry->second.amount = row->data.amount;
    entry->second.sequence = ++recomputeSeq;
    entry->second.preview = (fresh ? true : entry->second.preview) && preview;
    row->data.pendingSequence = entry->second.sequence;
    if (! isTimerRunning())
        startTimer (60);
}

void QuilloRhythmTransformPanel::timerCallback()
{
    if (pendingRecomputes.empty())
    {
        stopTimer();
        return;
    }
    if (pool->getNumJobs() > 0)
        return;
    auto next = std::min_element (pendingRecomputes.begin(), pendingRecomputes.end(),
                                  [] (const auto& a, const auto& b) { return a.second.sequence < b.second.sequence; });
    const auto key = next->first;
    const auto entry = next->second;
    pendingRecomputes.erase (next);
    auto* row = findRow (key);
    if (row == nullptr || ! row->hasAmount())
        return;
    QuilloLog::write ("RhythmTransform: recompute " + key + " amount=" + juce::String (entry.amount) + " rev="
                      + juce::String (entry.sequence) + (entry.preview ? " preview" : " final"));
    dispatchRows ({ RhythmRuns::reworkRequest (row->data.id, options(), entry.amount, entry.preview) }, generation, entry.sequence);
}

juce::String QuilloRhythmTransformPanel::companionNames (const juce::String& familyId)
{
    juce::StringArray names;
    if (const auto* family = familyById (familyId))
        for (const auto& companion : family->companions)
            names.add (TRANS (companion.name));
    return names.joinIntoString (" + ");
}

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
    playingRowKey.clear();
    playingPath.clear();
    playingOriginal = false;
    audition.stopAudition();
}

std::optional<int> QuilloRhythmTransformPanel::originalForcedChannel() const
{
    if (outputChannel >= 1)
        return outputChannel;
    if (effectiveChannel == 10)
        return 10;
    return std::nullopt;
}

void QuilloRhythmTransformPanel::startRowAudition (const juce::String& key, double start, bool toggle)
{
    auto* row = findRow (key);
    if (row == nullptr)
        return;
    const auto state = audition.getAuditionState();
    const auto expected = playingOriginal ? record.filePath : playingPath;
    if (toggle && key == playingRowKey && state.active && state.filePath == expected)
    {
        stopRowAudition();
        return;
    }

    juce::File file = row->data.resultFile;
    playingRowKey = key;
    playingOriginal = false;
    if (row->showOriginal && hasSourcePattern)
    {
        const juce::File source (record.filePath);
        playingOriginal = isPlainFile (source);
        if (playingOriginal)
            file = source;
    }
    playingPath = file.getFullPathName();
    auditionPending = true;

    std::array<int, 16> programs;
    programs.fill (-1);
    bool usePrograms = false;
    if (! playingOriginal && row->data.companionPartOnly && ! output.isReceiverOutput() && ! output.isDirectOutput()
        && output.getForcedSynthProgram() < 0)
        if (const auto* family = familyById (row->data.group))
            for (const auto& companion : family->companions)
                if (companion.auditionProgram >= 0 && companion.channel >= 1 && companion.channel <= 16)
                {
                    programs[(size_t) companion.channel - 1] = companion.auditionProgram;
                    usePrograms = true;
                }

    const int forced = playingOriginal ? originalForcedChannel().value_or (0) : 0;
    const quillo::ui::AuditionPort::LoopRegion loop { 0.0, 1.0, true };
    audition.auditionFile (file, TransformChain {}, juce::jlimit (0.0, 1.0, start), usePrograms ? &programs : nullptr, &loop, true,
                            audition.toolPanelLaunchMode(), -1.0, false, forced, nullptr);
    QuilloLog::write ("[RhythmTransform] play row=" + key + (playingOriginal ? " (original)" : ""));
}

void QuilloRhythmTransformPanel::seekRow (const juce::String& key, double position)
{
    auto* row = findRow (key);
    if (row == nullptr || row->declined())
        return;
    const auto state = audition.getAuditionState();
    const auto expected = playingOriginal ? record.filePath : playingPath;
    if (key != playingRowKey || ! state.active || state.filePath != expected)
    {
        startRowAudition (key, position, false);
        return;
    }
    audition.seekToNorm (juce::jlimit (0.0, 1.0, position));
    QuilloLog::write ("[RhythmTransform] seek row=" + key + " to=" + juce::String (position, 3));
}

void QuilloRhythmTransformPanel::selectRow (const juce::String& key)
{
    if (playingOriginal && playingRowKey.isNotEmpty())
        stopRowAudition();

    if (key != selectedRowKey)
    {
        auto* target = findRow (key);
        if (target == nullptr)
            return;
        selectedRowKey = key;
        for (auto& row : rows)
        {
            const bool now = row->rowKey() == key;
            if (row->selected == now)
                continue;
            row->selected = now;
            if (! now)
                row->showPattern (row->data.pattern, row->data.noteClasses);
            row->resized();
            row->repaint();
        }
        target->originalChip.setEnabled (hasSourcePattern);
        target->showPattern (target->data.pattern, target->data.noteClasses);
        return;
    }

    selectedRowKey.clear();
    for (auto& row : rows)
        if (row->selected)
        {
            row->selected = false;
            row->showPattern (row->data.pattern, row->data.noteClasses);
            row->resized();
            row->repaint();
        }
}

void QuilloRhythmTransformPanel::showOriginal (const juce::String& key, bool original)
{
    if (key != selectedRowKey)
        return;
    auto* row = findRow (key);
    if (row == nullptr)
        return;
    if (original)
    {
        if (! hasSourcePattern)
        {
            row->showPattern (row->data.pattern, row->data.noteClasses);
            return;
        }
        row->showPattern (sourcePattern, {});
    }
    else
        row->showPattern (row->data.pattern, row->data.noteClasses);

    const auto state = audition.getAuditionState();
    if (key != playingRowKey || ! state.active)
        return;
    const auto file = original ? juce::File (record.filePath) : row->data.resultFile;
    if (! isPlainFile (file))
        return;
    playingOriginal = original;
    playingPath = file.getFullPathName();
    auditionPending = true;
    const quillo::ui::AuditionPort::LoopRegion loop { 0.0, 1.0, true };
    audition.auditionFile (file, TransformChain {}, juce::jlimit (0.0, 1.0, (double) state.progress), nullptr, &loop, true,
                            AuditionLaunchMode::Immediate, -1.0, true, original ? originalForcedChannel().value_or (0) : 0, nullptr);
    QuilloLog::write ("[RhythmTransform] live switch row=" + key + (original ? " -> original" : " -> result"));
}

void QuilloRhythmTransformPanel::openRowDetail (const juce::String& key)
{
    auto* row = findRow (key);
    if (! onOpenPianoRoll || row == nullptr || row->declined())
        return;
    if (row->showOriginal)
    {
        const juce::File source (record.filePath);
        if (hasSourcePattern && isPlainFile (source))
            onOpenPianoRoll (sourcePattern, source, source.getFileNameWithoutExtension());
        return;
    }
    if (! row->data.pattern.notes.empty() && isPlainFile (row->data.resultFile))
        onOpenPianoRoll (row->data.pattern, row->data.resultFile, row->displayName);
}

void QuilloRhythmTransformPanel::saveRow (const juce::String& key)
{
    auto* row = findRow (key);
    if (row == nullptr)
        return;
    if (! isPlainFile (row->data.resultFile))
    {
        statusLine.setText (TRANS ("The variation file no longer exists."), juce::dontSendNotification);
        return;
    }
    const auto name = juce::File (record.filePath).getFileNameWithoutExtension() + " " + row->displayName;
    if (! library.saveVariationToLibrary (row->data.resultFile, name))
    {
        statusLine.setText (TRANS ("Save failed"), juce::dontSendNotification);
        return;
    }
    row->saveButton.setButtonText (TRANS ("Saved"));
    row->saveButton.setEnabled (false);
    row->saveIcon.setEnabled (false);
    row->applyDeclineLocks();
    statusLine.setText (TRANS ("Saved to library"), juce::dontSendNotification);
    reportRhythmUse ("save", row->data.group, row->data.id);
}

void QuilloRhythmTransformPanel::sendRowToStack (const juce::String& key)
{
    auto* row = findRow (key);
    if (row == nullptr)
        return;
    const auto labels = grid.getMidiStackRowLabels();
    const auto placementText = [&labels] (const quillo::ui::GridPort::StackCellPlacement& placement)
    {
        return labels[placement.row] + " " + juce::String (placement.column + 1);
    };
    using PlacementStatus = quillo::ui::GridPort::StackCellPlacement::Status;

    if (! row->data.companionPartOnly)
    {
        const auto placement = grid.sendVariationToStack (row->data.resultFile, 0, record.tempo, record.key, {}, true);
        switch (placement.status)
        {
            case PlacementStatus::Placed:
                row->showStackConfirmation ("-> " + placementText (placement));
                statusLine.setText (TRANS ("Sent to") + " " + placementText (placement), juce::dontSendNotification);
                reportRhythmUse ("send", row->data.group, row->data.id);
                break;
            case PlacementStatus::RowFull: statusLine.setText (TRANS ("That MidiStack row is full"), juce::dontSendNotification); break;
            case PlacementStatus::GridFull: statusLine.setText (TRANS ("Stack is full"), juce::dontSendNotification); break;
            default: statusLine.setText (TRANS ("Variation send failed"), juce::dontSendNotification); break;
        }
        return;
    }

    const auto* family = familyById (row->data.group);
    if (family == nullptr || family->companions.empty())
    {
        statusLine.setText (TRANS ("Variation send failed"), juce::dontSendNotification);
        return;
    }
    juce::StringArray placements;
    bool didNotFit = false, failed = false;
    for (const auto& companion : family->companions)
    {
        const auto part = RhythmStackSend::writeCompanionPart (row->data.resultFile, companion, sessionDir);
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
    if (! placements.isEmpty())
    {
        reportRhythmUse ("send", row->data.group, row->data.id);
        if (! didNotFit && ! failed)
            row->showStackConfirmation ("-> " + placements.joinIntoString (", "));
    }
    statusLine.setText (RhythmStackSend::companionSendStatus (placements, didNotFit, failed), juce::dontSendNotification);
}

void QuilloRhythmTransformPanel::commitAmount (const juce::String& key)
{
    auto* row = findRow (key);
    if (row == nullptr || ! row->hasAmount())
        return;
    const auto stored = amounts.find (row->data.id);
    if (stored == amounts.end() || stored->second != row->data.amount)
    {
        amounts[row->data.id] = row->data.amount;
        auto* object = new juce::DynamicObject();
        for (const auto& [id, amount] : amounts)
            object->setProperty (id, amount);
        writeSetting ("rhythmAmounts", juce::var (object));
    }
    queueRecompute (key, false);
}

void QuilloRhythmTransformPanel::toggleGroupCollapsed (const juce::String& groupId)
{
    const bool collapse = collapsedGroups.count (groupId) == 0;
    if (collapse)
        collapsedGroups.insert (groupId);
    else
        collapsedGroups.erase (groupId);
    juce::Array<juce::var> ids;
    for (const auto& id : collapsedGroups)
        if (id.isNotEmpty())
            ids.add (id);
    writeSetting ("rhythmCollapsedGroups", ids);
    for (auto& header : groupHeaders)
        if (header->groupId == groupId)
            header->setCollapsed (collapse, true);
    stopPlaybackIfRowHidden();
    resized();
}

void QuilloRhythmTransformPanel::setWithCompanions (bool on)
{
    withCompanions = on;
    writeSetting ("rhythmWithCompanions", on);
    maybeDispatch();
}

bool QuilloRhythmTransformPanel::isRowHidden (const RhythmRow& row) const
{
    return (filterFamily.isNotEmpty() && row.data.group != filterFamily) || collapsedGroups.count (row.data.group) > 0;
}

void QuilloRhythmTransformPanel::stopPlaybackIfRowHidden()
{
    if (auto* row = findRow (playingRowKey); row != nullptr && isRowHidden (*row))
        stopRowAudition();
}

void QuilloRhythmTransformPanel::reportRhythmUse (const juce::String& action, const juce::String& group, const juce::String& id)
{
    ActivityEvent event;
    event.category = ActivityCategory::Transform;
    event.name = "transform.rhythm." + action + "." + (group == "rework" ? "rework_" + id : group);
    event.message = "Rhythm Transform use";
    QuilloActivity::dispatch (event);
}

void QuilloRhythmTransformPanel::updatePlayStates()
{
    const auto state = audition.getAuditionState();
    if (state.active)
        auditionPending = false;
    for (auto& row : rows)
    {
        const bool playing = row->rowKey() == playingRowKey && state.active
                             && (state.filePath == row->data.resultFile.getFullPathName()
                                 || (playingOriginal && state.filePath == record.filePath));
        row->setPlaying (playing);
        if (playing)
        {
            row->thumbnail.playheadFraction = juce::jlimit (-1.0f, 1.0f, state.progress);
            row->thumbnail.repaint();
        }
        else if (row->thumbnail.playheadFraction >= 0.0f)
        {
            row->thumbnail.playheadFraction = -1.0f;
            row->thumbnail.repaint();
        }
    }
    if (! state.active && ! auditionPending)
    {
        playingRowKey.clear();
        playingPath.clear();
        playingOriginal = false;
    }
}

//==== Layout and painting ==========================================================
void QuilloRhythmTransformPanel::visibilityChanged()
{
    if (! isShowing() && helpCard.isVisible())
        helpCard.close();
}

int QuilloRhythmTransformPanel::layoutFilterBar (int width, bool apply)
{
    int x = 0, y = 0;
    bool lineHasItem = false;
    const auto place = [&] (juce::Component& item, int itemWidth)
    {
        itemWidth = juce::jmin (itemWidth, width);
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

    const bool reworkOnly = filterFamily == "rework";
    std::vector<quillo::ui::PillToggle*> group;
    if (! reworkOnly)
    {
        group.push_back (&keepBeatToggle);
        if (! keepSource)
            group.push_back (&ghostToggle);
        group.push_back (&accentToggle);
    }
    group.push_back (&channelChip);
    if (apply)
    {
        keepBeatToggle.setVisible (! reworkOnly);
        accentToggle.setVisible (! reworkOnly);
        ghostToggle.setVisible (! reworkOnly && ! keepSource);
    }
    int groupWidth = 0;
    for (auto* item : group)
        groupWidth += item->preferredChipWidth();
    groupWidth += 6 * ((int) group.size() - 1);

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

void QuilloRhythmTransformPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int inner = juce::jmax (0, w - 20);
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    helpButton.setBounds (w < 29 ? 0 : w - 28, 6, 22, 22);

    int y = 10 + juce::jmax (0, juce::jmin (28, h - 20));
    if (notDrumsWarning.isVisible())
    {
        notDrumsWarning.setBounds (10, y + 8, inner, 22);
        y += 8 + 22 + 8;
    }
    else
        notDrumsWarning.setBounds ({});
    const int statusTop = juce::jmax (y, h - 10 - 22);
    statusLine.setBounds (10, statusTop, inner, juce::jmax (0, juce::jmin (22, h - statusTop)));

    if (listVisible)
    {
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
    const juce::Rectangle<int> rest (10, y, inner, juce::jmax (0, statusTop - y));
    messageLabel.setBounds (rest);
    listViewport.setBounds (rest);
    layoutList();
}

void QuilloRhythmTransformPanel::layoutList()
{
    const int width = juce::jmax (0, listViewport.getWidth() - 12);
    int y = 0;
    bool any = false;
    for (auto& header : groupHeaders)
    {
        const bool shown = filterFamily.isEmpty() || filterFamily == header->groupId;
        const bool collapsed = collapsedGroups.count (header->groupId) > 0;
        header->setVisible (shown);
        for (auto& row : rows)
            if (row->data.group == header->groupId)
                row->setVisible (shown && ! collapsed);
        if (! shown)
            continue;
        any = true;
        header->setBounds (0, y, width, 28);
        y += 33;
        if (! collapsed)
            for (auto& row : rows)
                if (row->data.group == header->groupId)
                {
                    const int rowHeight = row->hasAmount() ? 96 : 72;
                    row->setBounds (0, y, width, rowHeight);
                    y += rowHeight + 5;
                }
        y += 6;
    }
    listContent.setSize (width, any ? y - 6 : 0);
}

void QuilloRhythmTransformPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    const int inner = juce::jmax (0, getWidth() - 20);
    const juce::Rectangle<int> titleLine (10, 10, juce::jmax (0, inner - 34), juce::jmax (0, juce::jmin (28, getHeight() - 20)));
    const auto titleFont = uiFont (13.0f, juce::Font::bold);
    const auto title = TRANS ("Rhythm Transform");
    g.setFont (titleFont);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (title, titleLine, juce::Justification::centredLeft, true);
    if (hasFile)
    {
        const int x = titleFont.getStringWidth (title) + 20;
        g.setFont (uiFont (11.0f));
        g.setColour (dimText);
        g.drawText (record.fileName, x, titleLine.getY(), juce::jmax (0, titleLine.getRight() - x), titleLine.getHeight(),
                    juce::Justification::centredLeft, true);
    }
}

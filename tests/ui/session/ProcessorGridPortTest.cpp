#include "ui/session/ProcessorGridPort.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "core/split/ChannelInfo.h"
#include "core/split/SplitModeDetect.h"
#include "core/split/SplitPartOptions.h"
#include "core/stack/MidiStackSetFiles.h"
#include "library/records/FileRecord.h"
#include "library/records/SuggestionRecord.h"
#include "master/processor/MasterProcessor.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/RowPublisher.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/session/WindowSession.h"

#include "registry/SessionRegistry.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>

// A variation sent to the stack: its row first, then any free cell, until the grid is full.
TEST (ProcessorGridPort, AVariationSpillsFromAFullRowUntilTheGridIsFull)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const auto folder = quillo::test::TestHome::folder().getChildFile ("grid-port-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    std::vector<quillo::test::TestNote> notes;
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ 60 + (i % 3) * 4, i * 480, 440, 90 });
    const auto variation = quillo::test::MidiFileBuilder().notes (0, notes).writeTo (folder.getChildFile ("variation.mid"));

    using Status = quillo::ui::GridPort::StackCellPlacement::Status;
    auto& grid = session.grid();
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < 16; ++i)
    {
        const auto placed = grid.sendVariationToStack (variation, 1, 120, "Am", {}, false);
        ASSERT_EQ (placed.status, Status::Placed) << i;
        if (i < 4)
        {
            EXPECT_EQ (placed.row, 1) << "the preferred row fills first";
        }
        EXPECT_TRUE (cells.insert ({ placed.row, placed.column }).second) << "a cell is used once";
        EXPECT_EQ (grid.getStackCell (placed.row, placed.column).state, MidiStack::Cell::Filled) << i;
    }
    const auto full = grid.sendVariationToStack (variation, 1, 120, "Am", {}, false);
    EXPECT_EQ (full.status, Status::GridFull);
    folder.deleteRecursively();
}

// The follow needs cells to move between: on an empty grid either mode is locked.
TEST (ProcessorGridPort, AnEmptyGridLocksTheFollowInEitherMode)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& grid = session.grid();
    for (const auto mode : { StackFollow::Mode::Random, StackFollow::Mode::RoundRobin })
    {
        grid.setStackFollowMode (mode);
        const auto view = grid.getStackFollowView();
        EXPECT_EQ (view.mode, (int) mode);
        EXPECT_TRUE (view.locked) << (int) mode;
    }
}

// A generated variation lands as a filled cell with the source's tempo, key and loop;
// the undo step pushed before it puts the row back.
TEST (ProcessorGridPort, AGeneratedVariationTakesItsSourcesSettingsAndOneUndoPutsTheRowBack)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const auto folder = quillo::test::TestHome::folder().getChildFile ("grid-undo-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto write = [&] (const juce::String& name, int pitch)
    {
        std::vector<quillo::test::TestNote> notes;
        for (int beat = 0; beat < 8; ++beat)
            notes.push_back ({ pitch, beat * 480, 240, 100 });
        return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes).writeTo (folder.getChildFile (name));
    };
    auto& grid = session.grid();
    using Result = quillo::ui::GridPort::CellLoadResult;
    ASSERT_EQ (grid.loadFileIntoGridCell (1, 0, write ("source.mid", 40), -1, 100, "Am", 0.0, 4.0), Result::Loaded);
    const auto before = grid.getMidiStackGridSnapshot().cells[1];

    grid.pushUndoSnapshot();
    ASSERT_EQ (grid.loadGeneratedVariationIntoCell (1, 1, write ("variant.mid", 52), 100, "Am", 0.0, 4.0, {}), Result::Loaded);
    const auto landed = grid.getMidiStackGridSnapshot().cells[1][1];
    EXPECT_EQ (landed.state, MidiStack::Cell::Filled);
    EXPECT_EQ (landed.tempo, 100);
    EXPECT_EQ (landed.key, "Am");
    EXPECT_DOUBLE_EQ (landed.loopLenBeats, 4.0);

    ASSERT_TRUE (grid.applyUndoSnapshot());
    const auto after = grid.getMidiStackGridSnapshot().cells[1];
    for (size_t c = 0; c < 4; ++c)
    {
        EXPECT_EQ (after[c].state, before[c].state) << c;
        EXPECT_EQ (after[c].filePath, before[c].filePath) << c;
    }
    folder.deleteRecursively();
}

// Each launch setter writes its key to the settings file and sets the processor's
// mirror; reading the stored settings again writes nothing, an unknown stored value too.
TEST (ProcessorGridPort, TheLaunchSettersWriteTheirKeysAndReadingThemAgainWritesNothing)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& grid = session.grid();
    const auto stored = [] (const char* key) { return QuilloSettings().loadObject().getProperty (key, juce::var()); };
    using Quantization = quillo::ui::GridPort::LaunchQuantization;
    const std::pair<Quantization, const char*> quantizations[] = { { Quantization::song, "song" },
                                                                   { Quantization::bar, "bar" },
                                                                   { Quantization::beat, "beat" } };
    for (const auto& [quantization, text] : quantizations)
    {
        grid.setLaunchQuantization (quantization);
        EXPECT_EQ (stored ("playbackQuantization").toString(), text);
        EXPECT_EQ ((int) processor.getLaunchQuantization(), (int) quantization) << text;
    }
    for (const bool on : { true, false })
    {
        grid.setDawSyncEnabled (on);
        EXPECT_EQ (stored ("dawSyncEnabled"), juce::var (on));
        EXPECT_EQ (processor.isDawSyncEnabled(), on);
        grid.setAutoFollowDAWTransport (on);
        EXPECT_EQ (stored ("autoFollowDAWTransport"), juce::var (on));
        EXPECT_EQ (processor.isAutoFollowDAWTransport(), on);
    }

    QuilloSettings settings;
    settings.setValue ("playbackQuantization", "swing");
    settings.setDawSyncEnabled (false);
    settings.setAutoFollowDAWTransport (true);
    const auto before = settings.getSettingsFile().loadFileAsString();
    grid.syncLaunchQuantizationFromSettings();
    grid.refreshDawSyncMirrorsFromSettings();
    EXPECT_EQ (settings.getSettingsFile().loadFileAsString(), before);
    EXPECT_FALSE (processor.isDawSyncEnabled());
    EXPECT_TRUE (processor.isAutoFollowDAWTransport());
}

// A variation kept to its row fills that row only, then the row is full for it.
TEST (ProcessorGridPort, AVariationKeptToItsRowAnswersRowFullOnceTheRowIsFull)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const auto folder = quillo::test::TestHome::folder().getChildFile ("grid-port-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto variation = quillo::test::MidiFileBuilder().notes (0, { { 36, 0, 240, 100 }, { 38, 480, 240, 100 } })
                               .writeTo (folder.getChildFile ("row.mid"));
    using Status = quillo::ui::GridPort::StackCellPlacement::Status;
    auto& grid = session.grid();
    for (int column = 0; column < 4; ++column)
    {
        const auto placed = grid.sendVariationToStack (variation, 2, 120, "C", {}, true);
        ASSERT_EQ (placed.status, Status::Placed) << column;
        EXPECT_EQ (placed.row, 2);
        EXPECT_EQ (placed.column, column);
    }
    EXPECT_EQ (grid.sendVariationToStack (variation, 2, 120, "C", {}, true).status, Status::RowFull);
    EXPECT_EQ (grid.getStackCell (0, 0).state, MidiStack::Cell::Empty) << "no other row took it";
    folder.deleteRecursively();
}

// The undo step keeps a loaded cell and stores a suggestion as an empty cell.
TEST (ProcessorGridPort, TheUndoStepStoresASuggestionAsAnEmptyCell)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const auto folder = quillo::test::TestHome::folder().getChildFile ("grid-port-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    std::vector<quillo::test::TestNote> notes;
    for (int beat = 0; beat < 16; ++beat)
        notes.push_back ({ 60 + beat % 5, beat * 480, 240, 100 });
    const auto file = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes).writeTo (folder.getChildFile ("d.mid"));
    auto& grid = session.grid();
    grid.loadFileIntoGridCell (0, 0, file, -1, 120, "C", 0.0, 0.0);
    LibraryBrowse::SuggestionRecord suggestion;
    suggestion.filePath = file.getFullPathName();
    suggestion.id = 7;
    suggestion.duration = 4.0;
    grid.setStackSuggestionCell (0, 1, suggestion);
    ASSERT_EQ (grid.getMidiStackGridSnapshot().cells[0][1].state, MidiStack::Cell::Suggestion);

    grid.pushUndoSnapshot();
    const auto undo = grid.getStackUndoSnapshot();
    ASSERT_TRUE (undo.has_value());
    EXPECT_EQ (undo->cells[0][0].state, MidiStack::Cell::Filled);
    EXPECT_EQ (undo->cells[0][1].state, MidiStack::Cell::Empty);
    folder.deleteRecursively();
}

// A split part sent to the first free cell: placed while its file is there, refused once gone.
TEST (ProcessorGridPort, APartWhoseFileIsGoneIsRefusedAFreeCell)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const auto folder = quillo::test::TestHome::folder().getChildFile ("grid-port-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto part = quillo::test::MidiFileBuilder().notes (0, { { 48, 0, 480, 100 }, { 50, 480, 480, 100 } }).writeTo (folder.getChildFile ("part.mid"));
    using Status = quillo::ui::GridPort::StackCellPlacement::Status;
    auto& grid = session.grid();
    const auto placed = grid.loadMidiFileToFirstAvailableCell (0, part, -1, 0, {});
    EXPECT_EQ (placed.status, Status::Placed);
    EXPECT_EQ (placed.row, 0);
    EXPECT_EQ (grid.loadMidiFileToFirstAvailableCell (0, folder.getChildFile ("gone.mid"), -1, 0, {}).status, Status::Failed);
    folder.deleteRecursively();
}

namespace
{
// Sources for the split cases, written into a folder of their own, and their records.
struct GridPortSplitFiles
{
    GridPortSplitFiles() { folder.createDirectory(); }
    ~GridPortSplitFiles() { folder.deleteRecursively(); }

    static quillo::test::TestTrack track (const juce::String& name, int channel, std::vector<quillo::test::TestNote> notes)
    {
        quillo::test::TestTrack t;
        t.name = name;
        t.channel = channel;
        t.notes = std::move (notes);
        return t;
    }

    static std::vector<quillo::test::TestNote> run (int pitch, int count, int step = 480)
    {
        std::vector<quillo::test::TestNote> notes;
        for (int i = 0; i < count; ++i)
            notes.push_back ({ pitch + (i % 3), i * step, step });
        return notes;
    }

    juce::File write (const juce::String& name, std::vector<quillo::test::TestTrack> tracks, int division = 480) const
    {
        quillo::test::MidiFileBuilder builder;
        builder.ticksPerQuarter (division);
        for (auto& t : tracks)
            builder.track (std::move (t));
        return builder.writeTo (folder.getChildFile (name));
    }

    static LibraryBrowse::FileRecord record (const juce::File& file)
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.filePath = file.getFullPathName();
        r.fileName = file.getFileName();
        r.key = "C";
        r.tempo = 120;
        return r;
    }

    std::vector<ChannelInfo> channelsOf (quillo::ui::GridPort& grid, const juce::File& file) const
    {
        juce::MidiFile midi;
        juce::MidiMessageSequence merged;
        int ticksPerQuarter = 0;
        std::vector<ChannelInfo> channels;
        return grid.loadChannelParts (record (file), midi, merged, ticksPerQuarter, channels) ? channels : std::vector<ChannelInfo> {};
    }

    const juce::File folder = quillo::test::TestHome::folder().getChildFile ("grid-port-split-" + juce::Uuid().toString());
};
} // namespace

// The split panel picks its mode from the channels the port reads from the source.
TEST (ProcessorGridPort, TheChannelsOfASourceGiveTheSplitModeThePanelPicks)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const GridPortSplitFiles files;
    using F = GridPortSplitFiles;
    struct Case
    {
        const char* what;
        std::vector<quillo::test::TestTrack> tracks;
        SplitMode mode;
    };
    const std::vector<quillo::test::TestNote> chord { { 60, 0, 960 }, { 64, 0, 960 }, { 67, 0, 960 } };
    const std::vector<quillo::test::TestNote> two { { 60, 0, 960 }, { 64, 0, 960 } };
    const Case cases[] = {
        { "one channel-10 part", { F::track ("Beat", 9, { { 36, 0, 240 }, { 38, 480, 240 }, { 42, 960, 240 } }) }, SplitMode::ByDrum },
        { "three overlapping notes", { F::track ("Keys", 0, chord) }, SplitMode::ByVoice },
        { "two overlapping notes", { F::track ("Keys", 0, two) }, SplitMode::ByChannel },
        { "two overlapping channels", { F::track ("A", 0, chord), F::track ("B", 1, chord) }, SplitMode::ByChannel },
        { "two channel-10 parts", { F::track ("K", 9, F::run (36, 4)), F::track ("S", 9, F::run (38, 4)) }, SplitMode::ByDrum },
        { "channel 10 and channel 1", { F::track ("Lead", 0, F::run (60, 2)), F::track ("Kit", 9, F::run (36, 4)) }, SplitMode::ByChannel },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto channels = files.channelsOf (session.grid(), files.write ("mode" + juce::String (n++) + ".mid", c.tracks));
        ASSERT_EQ (channels.size(), c.tracks.size());
        EXPECT_EQ (SplitModeDetect::detectMode (channels), c.mode);
    }
}

// A source the split cannot use gives no channels and no parts, and the log says why.
TEST (ProcessorGridPort, AnUnusableSplitSourceGivesNoPartsAndLogsWhy)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const GridPortSplitFiles files;
    using F = GridPortSplitFiles;
    const auto dir = files.folder.getChildFile ("a folder.mid");
    ASSERT_TRUE (dir.createDirectory());
    const auto corrupt = files.folder.getChildFile ("corrupt.mid");
    corrupt.replaceWithText ("MThd nonsense");
    struct Case
    {
        const char* what;
        juce::File file;
        const char* logged;
    };
    const Case cases[] = {
        { "missing", files.folder.getChildFile ("nowhere.mid"), "Split skipped: source file missing" },
        { "folder", dir, "Split skipped:" },
        { "corrupt", corrupt, "Split skipped: could not" },
        { "SMPTE", files.write ("smpte.mid", { F::track ("A", 0, F::run (60, 4, 40)) }, 0xE728), "Split skipped: SMPTE time format" },
        { "no notes", files.write ("empty.mid", { F::track ("A", 0, {}) }), "Split skipped: no channel parts" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const quillo::test::ScopedLogCapture log;
        EXPECT_TRUE (files.channelsOf (session.grid(), c.file).empty());
        bool failed = true;
        EXPECT_TRUE (session.grid().extractSplitPartsFromRecord (F::record (c.file), SplitPartOptions {}, &failed, nullptr).empty());
        EXPECT_FALSE (failed) << "nothing failed to write";
        EXPECT_TRUE (log.anyContains (c.logged));
    }
}

// By channel, a part file per channel; by voice, parts named by their range; two melodic
// parts suggest one row, and the source has a loop length to send them with.
TEST (ProcessorGridPort, SplitPartsArePerChannelOrVoiceWithRowsAndALength)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& grid = session.grid();
    const GridPortSplitFiles files;
    using F = GridPortSplitFiles;
    for (const int count : { 1, 2, 3 })
    {
        std::vector<quillo::test::TestTrack> tracks;
        for (int c = 0; c < count; ++c)
            tracks.push_back (F::track ("Part " + juce::String (c + 1), c, F::run (48 + 7 * c, 4)));
        const auto parts = grid.extractSplitPartsFromRecord (F::record (files.write ("channels" + juce::String (count) + ".mid", tracks)),
                                                             SplitPartOptions {}, nullptr, nullptr);
        ASSERT_EQ (parts.size(), (size_t) count);
        for (const auto& part : parts)
            EXPECT_TRUE (part.file.existsAsFile()) << part.name;
    }

    SplitPartOptions voices;
    voices.mode = SplitMode::ByVoice;
    const auto leadKit = F::record (files.write ("lead-kit.mid", { F::track ("Lead", 0, F::run (60, 4)), F::track ("Kit", 9, F::run (36, 4)) }));
    const auto voiceParts = grid.extractSplitPartsFromRecord (leadKit, voices, nullptr, nullptr);
    ASSERT_FALSE (voiceParts.empty());
    for (const auto& part : voiceParts)
        EXPECT_FALSE (part.name.startsWith ("Ch ")) << part.name;

    const auto send = files.write ("send.mid", { F::track ("Busy", 0, F::run (72, 500, 120)), F::track ("Sparse", 1, F::run (76, 200, 120)) });
    const auto melodic = grid.extractSplitPartsFromRecord (F::record (send), SplitPartOptions {}, nullptr, nullptr);
    ASSERT_EQ (melodic.size(), 2u);
    EXPECT_EQ (melodic[0].noteCount, 500);
    EXPECT_EQ (melodic[0].suggestedRow, melodic[1].suggestedRow);
    EXPECT_GT (grid.computeSplitCommonLengthBeats (send), 0.0);
}

//==== What the grid's presses, keys and menus ask (the grid's interaction tests) ====
namespace
{
// A prepared processor and its session, with a sixteen-beat pattern at hand.
struct GridAskRig
{
    GridAskRig() { processor.prepareToPlay (48000.0, 512); }
    ~GridAskRig() { folder.deleteRecursively(); }

    juce::File pattern (const juce::String& name)
    {
        std::vector<quillo::test::TestNote> notes;
        for (int beat = 0; beat < 16; ++beat)
            notes.push_back ({ 60 + beat % 5, beat * 480, 240, 100 });
        return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes).writeTo (folder.getChildFile (name));
    }

    void load (int row, int column, double loopStart = 0.0, double loopLength = 0.0)
    {
        ASSERT_EQ (session.grid().loadFileIntoGridCell (row, column, pattern ("c" + juce::String (row) + juce::String (column) + ".mid"), -1, 120,
                                                        "C", loopStart, loopLength),
                   quillo::ui::GridPort::CellLoadResult::Loaded);
    }

    // The All Notes Off messages one block carries.
    int notesOffInABlock()
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);
        int silenced = 0;
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            silenced += m.isController() && m.getControllerNumber() == 123 ? 1 : 0;
        }
        return silenced;
    }

    juce::String addReceiver (const juce::String& name)
    {
        auto& registry = *processor.getSessionRegistry();
        const auto token = juce::Uuid().toString();
        const auto claim = registry.claimReceiverSlot ({}, token, name);
        registry.adoptReceiver (claim.slot, claim.uuid, token, processor.getSessionId(), -1);
        return claim.uuid;
    }

    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    quillo::ui::GridPort& grid = session.grid();
    juce::File folder = quillo::test::TestHome::folder().getChildFile ("grid-asks-" + juce::Uuid().toString());
};
} // namespace

// The stop and panic silences all 16 channels in the next block, and only that one.
TEST (ProcessorGridPort, TheStopAndPanicSilencesEveryChannelInTheNextBlock)
{
    GridAskRig rig;
    EXPECT_EQ (rig.notesOffInABlock(), 0);
    rig.grid.stopStackAndPanic();
    EXPECT_EQ (rig.notesOffInABlock(), 16);
    EXPECT_EQ (rig.notesOffInABlock(), 0);
}

// A column plays and stops its rows; a solo mutes the rows it leaves out; a row goes on
// the synthesiser and back on its track.
TEST (ProcessorGridPort, AColumnPlaysAndStopsItsRowsAndASoloMutesTheOthers)
{
    GridAskRig rig;
    rig.load (0, 0);
    rig.load (1, 0);
    rig.grid.playStackColumn (0);
    quillo::test::waitForCellLaunches (rig.processor);
    auto rows = rig.grid.getMidiStackGridSnapshot().rows;
    for (size_t r = 0; r < 2; ++r)
    {
        EXPECT_TRUE (rows[r].playing) << r;
        EXPECT_EQ (rows[r].liveColumn, 0) << r;
    }
    rig.grid.stopStackColumn (0);
    EXPECT_FALSE (rig.grid.getMidiStackGridSnapshot().rows[0].playing);

    rig.grid.setStackRowMuted (0, true);
    EXPECT_TRUE (rig.grid.getMidiStackGridSnapshot().rows[0].muted);
    rig.grid.setStackRowMuted (0, false);
    rig.grid.setStackRowSoloed (1, true);
    rows = rig.grid.getMidiStackGridSnapshot().rows;
    EXPECT_TRUE (rows[1].soloed);
    EXPECT_FALSE (rows[1].effectivelyMuted);
    EXPECT_TRUE (rows[0].effectivelyMuted);

    rig.grid.setRowGmTarget (0);
    EXPECT_TRUE (rig.grid.getRowGmMirror (0));
    rig.grid.setRowTarget (0, {});
    EXPECT_FALSE (rig.grid.getRowGmMirror (0));
}

// A Receiver chosen for a row routes it and is remembered while the row is on the
// synthesiser; rows chosen their own Receivers each route to theirs.
TEST (ProcessorGridPort, AReceiverChosenForARowRoutesItAndIsRememberedOnTheSynthesiser)
{
    GridAskRig rig;
    const auto drums = rig.addReceiver ("Drums");
    ASSERT_EQ (rig.grid.getLiveReceiverChoices().size(), 1);
    EXPECT_EQ (rig.grid.getLiveReceiverChoices()[0].uuid, drums);
    EXPECT_EQ (rig.grid.getLiveReceiverChoices()[0].name, "Drums");

    rig.grid.setRowTarget (0, drums);
    EXPECT_EQ (GridRowRouting::routedReceiver (rig.grid.getRoutingSnapshot(), 0), drums);
    rig.grid.setRowGmTarget (0);
    EXPECT_TRUE (rig.grid.getRowGmMirror (0));
    const auto remembered = rig.grid.resolveRememberedRowTarget (0);
    EXPECT_EQ (remembered, drums);
    rig.grid.setRowTarget (0, remembered);
    EXPECT_FALSE (rig.grid.getRowGmMirror (0));
    EXPECT_EQ (GridRowRouting::routedReceiver (rig.grid.getRoutingSnapshot(), 0), drums);

    const juce::String others[] = { rig.addReceiver ("Bass"), rig.addReceiver (" harmony "), rig.addReceiver ("Keys") };
    for (int row = 1; row < 4; ++row)
        rig.grid.setRowTarget (row, others[row - 1]);
    const auto routing = rig.grid.getRoutingSnapshot();
    EXPECT_EQ (GridRowRouting::routedReceiver (routing, 0), drums);
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ (GridRowRouting::routedReceiver (routing, row), others[row - 1]) << row;
}

// A selected cell becomes its row's active variation; one undo gives the cells cleared
// after the undo step back, and with no step left nothing comes back.
TEST (ProcessorGridPort, ASelectedCellIsItsRowsVariationAndOneUndoGivesClearedCellsBack)
{
    GridAskRig rig;
    rig.load (0, 0);
    rig.load (0, 1);
    rig.load (2, 3);
    rig.grid.selectStackRowActiveVariation (0, 1);
    EXPECT_EQ (rig.grid.getMidiStackGridSnapshot().rows[0].activeVariation, 1);

    rig.grid.pushUndoSnapshot();
    rig.grid.clearStackCell (0, 1);
    rig.grid.clearStackCell (2, 3);
    auto cells = rig.grid.getMidiStackGridSnapshot().cells;
    EXPECT_EQ (cells[0][1].state, MidiStack::Cell::Empty);
    EXPECT_EQ (cells[2][3].state, MidiStack::Cell::Empty);
    EXPECT_EQ (cells[0][0].state, MidiStack::Cell::Filled);
    ASSERT_TRUE (rig.grid.applyUndoSnapshot());
    rig.grid.republishActiveScene();
    cells = rig.grid.getMidiStackGridSnapshot().cells;
    EXPECT_EQ (cells[0][1].state, MidiStack::Cell::Filled);
    EXPECT_EQ (cells[2][3].state, MidiStack::Cell::Filled);

    rig.grid.clearStackCell (0, 0);
    EXPECT_FALSE (rig.grid.hasUndoSnapshot());
    EXPECT_FALSE (rig.grid.applyUndoSnapshot());
    EXPECT_EQ (rig.grid.getMidiStackGridSnapshot().cells[0][0].state, MidiStack::Cell::Empty);
}

// A launched cell plays from its launch position, launched again while waiting, until its
// row stops.
TEST (ProcessorGridPort, ALaunchedCellPlaysFromItsLaunchPositionUntilItsRowStops)
{
    GridAskRig rig;
    rig.load (1, 2);
    rig.grid.playStackCell (1, 2);
    quillo::test::waitForCellLaunches (rig.processor);
    ASSERT_TRUE (rig.grid.getGridPlaybackInfo()[1].playing);
    EXPECT_EQ (rig.grid.getMidiStackGridSnapshot().rows[1].liveColumn, 2);
    EXPECT_GE (rig.grid.getGridPlaybackInfo()[1].launchPpq, 0.0);
    rig.grid.playStackCell (1, 2);
    quillo::test::waitForCellLaunches (rig.processor);
    EXPECT_TRUE (rig.grid.getGridPlaybackInfo()[1].playing);
    rig.grid.stopRow (1);
    quillo::test::waitForCellLaunches (rig.processor);
    EXPECT_FALSE (rig.grid.getGridPlaybackInfo()[1].playing);
}

// A four-beat loop of a cell is timed as four beats of snapped ticks at 480 a quarter.
TEST (ProcessorGridPort, AFourBeatLoopIsTimedAsFourBeatsOfSnappedTicks)
{
    GridAskRig rig;
    rig.load (2, 1, 8.0, 4.0);
    const auto cell = rig.grid.getMidiStackGridSnapshot().cells[2][1];
    EXPECT_DOUBLE_EQ (cell.loopStartBeats, 8.0);
    EXPECT_DOUBLE_EQ (cell.loopLenBeats, 4.0);
    EXPECT_DOUBLE_EQ (cell.snappedTicks, 4 * 480.0);
}

// A new channel or instrument goes out at once in the row's playing cell; the drum row
// keeps its kit.
TEST (ProcessorGridPort, ChannelAndInstrumentChoicesRepublishThePlayingRow)
{
    GridAskRig rig;
    rig.load (1, 0);
    quillo::test::playCellAndWait (rig.processor, 1, 0);
    ASSERT_GT (rig.processor.getRowPublisher().lastPublished (1).noteCount, 0);
    const auto before = rig.processor.getRowPublisher().lastPublished (1).snapshotId;

    rig.grid.setRowChannel (1, 16);
    const auto& published = rig.processor.getRowPublisher().lastPublished (1);
    EXPECT_GT (published.snapshotId, before);
    EXPECT_EQ (published.channel, 16);
    for (int n = 0; n < published.noteCount; ++n)
        EXPECT_EQ (published.notes[n].channel, 16);
    EXPECT_EQ (rig.grid.getMidiStackGridSnapshot().rows[1].channel, 16);

    rig.grid.setRowSystemSynthInstrument (1, 33);
    EXPECT_EQ (rig.processor.getRowPublisher().lastPublished (1).program, 33);
    rig.grid.setRowSystemSynthInstrument (0, 4);
    EXPECT_EQ (rig.grid.getMidiStackGridSnapshot().rows[0].systemSynthInstrument, -2);
}

// A follow setting answers whether it changed: the same mode or period, or a period that
// is none, changes nothing.
TEST (ProcessorGridPort, AFollowSettingChangesOnlyWhenItDiffers)
{
    GridAskRig rig;
    const auto mode = (StackFollow::Mode) rig.grid.getStackFollowView().mode;
    const auto other = mode == StackFollow::Mode::RoundRobin ? StackFollow::Mode::Random : StackFollow::Mode::RoundRobin;
    EXPECT_FALSE (rig.grid.setStackFollowMode (mode));
    EXPECT_TRUE (rig.grid.setStackFollowMode (other));
    EXPECT_TRUE (rig.grid.setStackFollowPeriodBars (8));
    EXPECT_FALSE (rig.grid.setStackFollowPeriodBars (3));
    EXPECT_FALSE (rig.grid.setStackFollowPeriodBars (8));
    EXPECT_EQ (rig.grid.getStackFollowView().periodBars, 8);
}

// A row label is kept to 16 characters without its tabs; a blank one gives the row its name.
TEST (ProcessorGridPort, ARowLabelIsCutAndABlankOneGivesTheRowItsName)
{
    GridAskRig rig;
    const auto label = [&] (int row) { return rig.grid.getMidiStackGridSnapshot().rows[(size_t) row].label; };
    rig.grid.setRowLabel (1, "Low End");
    EXPECT_EQ (label (1), "Low End");
    rig.grid.setRowLabel (1, "   ");
    EXPECT_EQ (label (1), "Bass");
    rig.grid.setRowLabel (1, "abcdefghijklmnop");
    EXPECT_EQ (label (1), "abcdefghijklmnop");
    rig.grid.setRowLabel (2, "abcdefghij\tklmnopqrst");
    EXPECT_EQ (label (2), "abcdefghijklmnop");
}

//==== What the grid's drops, drags and cell menu ask (the grid's drop, drag and menu tests) ====
namespace
{
juce::String cellFile (quillo::ui::GridPort& grid, int row, int column)
{
    return grid.getMidiStackGridSnapshot().cells[(size_t) row][(size_t) column].filePath;
}

bool cellEmpty (quillo::ui::GridPort& grid, int row, int column)
{
    return grid.getMidiStackGridSnapshot().cells[(size_t) row][(size_t) column].state == MidiStack::Cell::Empty;
}

void loadInto (GridAskRig& rig, int row, int column, const juce::File& file, double loopStart = 0.0, double loopLength = 0.0)
{
    ASSERT_EQ (rig.grid.loadFileIntoGridCell (row, column, file, -1, 120, "C", loopStart, loopLength),
               quillo::ui::GridPort::CellLoadResult::Loaded);
}
} // namespace

// A cell moved onto an empty cell goes there and its row's active marker follows; onto a
// filled cell the two swap; to another row it takes that row's channel; a copy over a
// filled cell keeps the source; an empty source moves nothing.
TEST (ProcessorGridPort, AMovedCellMovesSwapsOrCopiesAndAnEmptySourceMovesNothing)
{
    GridAskRig rig;
    const auto a = rig.pattern ("a.mid"), b = rig.pattern ("b.mid");
    loadInto (rig, 1, 0, a);
    loadInto (rig, 1, 1, b);
    rig.grid.selectStackRowActiveVariation (1, 0);
    const auto activeVariation = [&] { return rig.grid.getMidiStackGridSnapshot().rows[1].activeVariation; };

    rig.grid.moveStackCell (1, 0, 1, 2, false);
    EXPECT_TRUE (cellEmpty (rig.grid, 1, 0));
    EXPECT_EQ (cellFile (rig.grid, 1, 2), a.getFullPathName());
    EXPECT_EQ (activeVariation(), 2);

    rig.grid.moveStackCell (1, 2, 1, 1, false);
    EXPECT_EQ (cellFile (rig.grid, 1, 1), a.getFullPathName());
    EXPECT_EQ (cellFile (rig.grid, 1, 2), b.getFullPathName());
    EXPECT_EQ (activeVariation(), 1);

    rig.grid.moveStackCell (1, 1, 3, 0, false);
    const auto snapshot = rig.grid.getMidiStackGridSnapshot();
    EXPECT_EQ (snapshot.cells[3][0].filePath, a.getFullPathName());
    EXPECT_EQ (snapshot.cells[3][0].assignedChannel, snapshot.rows[3].channel);

    rig.grid.moveStackCell (1, 2, 3, 0, true);
    EXPECT_EQ (cellFile (rig.grid, 3, 0), b.getFullPathName());
    EXPECT_EQ (cellFile (rig.grid, 1, 2), b.getFullPathName());

    rig.grid.moveStackCell (0, 3, 2, 2, false);
    EXPECT_TRUE (cellEmpty (rig.grid, 2, 2));
    EXPECT_EQ (cellFile (rig.grid, 1, 2), b.getFullPathName());
}

// A move into the playing cell of a playing column republishes every row.
TEST (ProcessorGridPort, AMoveInAPlayingColumnRepublishesEveryRow)
{
    GridAskRig rig;
    for (int row = 0; row < 4; ++row)
        loadInto (rig, row, 0, rig.pattern ("row" + juce::String (row) + ".mid"));
    const auto other = rig.pattern ("other.mid");
    loadInto (rig, 1, 1, other);
    rig.grid.playStackColumn (0);
    quillo::test::waitForCellLaunches (rig.processor);
    std::array<uint64_t, 4> before {};
    for (int row = 0; row < 4; ++row)
        before[(size_t) row] = rig.processor.getRowPublisher().lastPublished (row).snapshotId;
    ASSERT_NE (rig.processor.getRowPublisher().lastPublished (1).hasNotes, 0);

    rig.grid.moveStackCell (1, 1, 1, 0, false);
    for (int row = 0; row < 4; ++row)
        EXPECT_NE (rig.processor.getRowPublisher().lastPublished (row).snapshotId, before[(size_t) row]) << row;
    EXPECT_EQ (cellFile (rig.grid, 1, 0), other.getFullPathName());
}

// A dropped file loads with the library id and loop region it came with, or with none;
// it replaces a filled cell; a file gone before the drop leaves the cell alone.
TEST (ProcessorGridPort, ADroppedFileLoadsWithItsLoopAndAGoneFileLeavesTheCell)
{
    GridAskRig rig;
    const auto a = rig.pattern ("a.mid"), b = rig.pattern ("b.mid");
    rig.grid.loadDroppedFileIntoCell (0, 0, a, 5, 1.0, 2.0);
    auto cell = rig.grid.getMidiStackGridSnapshot().cells[0][0];
    EXPECT_EQ (cell.filePath, a.getFullPathName());
    EXPECT_DOUBLE_EQ (cell.loopStartBeats, 1.0);
    EXPECT_DOUBLE_EQ (cell.loopLenBeats, 2.0);

    rig.grid.loadDroppedFileIntoCell (0, 1, b, -1, 0.0, 0.0);
    cell = rig.grid.getMidiStackGridSnapshot().cells[0][1];
    EXPECT_EQ (cell.filePath, b.getFullPathName());
    EXPECT_EQ (cell.dbId, -1);
    EXPECT_DOUBLE_EQ (cell.loopLenBeats, 0.0);

    rig.grid.loadDroppedFileIntoCell (0, 1, a, -1, 0.0, 0.0);
    EXPECT_EQ (cellFile (rig.grid, 0, 1), a.getFullPathName()) << "a filled cell is replaced";

    const auto gone = rig.pattern ("gone.mid");
    gone.deleteFile();
    rig.grid.loadDroppedFileIntoCell (2, 0, gone, -1, 0.0, 0.0);
    EXPECT_TRUE (cellEmpty (rig.grid, 2, 0));
}

// A cell raised an octave reads back raised, alone and in the snapshot; clearing its
// loop region plays the whole file again.
TEST (ProcessorGridPort, ACellsOctaveAndClearedLoopReadBack)
{
    GridAskRig rig;
    loadInto (rig, 1, 0, rig.pattern ("Lead.mid"));
    rig.grid.setStackCellOctave (1, 0, 1);
    EXPECT_EQ (rig.grid.getStackCell (1, 0).octaveOffset, 1);
    EXPECT_EQ (rig.grid.getMidiStackGridSnapshot().cells[1][0].octaveOffset, 1);

    loadInto (rig, 1, 1, rig.pattern ("Loop.mid"), 2.0, 4.0);
    rig.grid.setStackCellLoopRegion (1, 1);
    const auto cell = rig.grid.getMidiStackGridSnapshot().cells[1][1];
    EXPECT_DOUBLE_EQ (cell.loopStartBeats, 0.0);
    EXPECT_DOUBLE_EQ (cell.loopLenBeats, 0.0);
}

//==== What the set menu and the random set ask (the window's grid actions tests) ====
// A set saved under a name is written in the sets folder as that name, and saved again
// there; a name reaching out of the folder stays in it; a fresh set is "Untitled Set";
// loading a saved set gives its name and cells back.
TEST (ProcessorGridPort, SetsAreWrittenAndReadInTheSetsFolderUnderTheirNames)
{
    GridAskRig rig;
    const auto sets = MidiStackSetFiles::getSetsFolder();
    rig.grid.saveSetAs ("MySet1");
    EXPECT_TRUE (sets.getChildFile ("MySet1.json").existsAsFile());
    EXPECT_EQ (rig.grid.getMidiStackSetName(), "MySet1");
    sets.getChildFile ("MySet1.json").deleteFile();
    rig.grid.saveSet();
    EXPECT_TRUE (sets.getChildFile ("MySet1.json").existsAsFile());
    rig.grid.newSet();
    EXPECT_EQ (rig.grid.getMidiStackSetName(), "Untitled Set");

    const auto settingsFile = PathProvider::forUser().dataFolder.getChildFile ("settings.json");
    rig.grid.saveSetAs ("../settings");
    EXPECT_TRUE (sets.getChildFile ("settings.json").existsAsFile());
    const auto parsed = juce::JSON::parse (settingsFile);
    EXPECT_FALSE (parsed.isObject() && parsed.hasProperty ("masterTempo")) << "the settings file is no set";

    loadInto (rig, 1, 0, rig.pattern ("a.mid"));
    rig.grid.saveSetAs ("Loaded");
    rig.grid.newSet();
    EXPECT_TRUE (cellEmpty (rig.grid, 1, 0));
    rig.grid.loadSet (sets.getChildFile ("Loaded.json"));
    EXPECT_EQ (rig.grid.getMidiStackSetName(), "Loaded");
    EXPECT_EQ (rig.grid.getMidiStackGridSnapshot().cells[1][0].state, MidiStack::Cell::Filled);
}

namespace
{
// The grid's random set as the port draws it on a lane of the window's workers: the picks
// once they are back on the message thread, none before.
std::optional<std::vector<quillo::master::RandomSetPlacement>> drawnRandomSet (quillo::ui::GridPort& grid, bool fillEmpty)
{
    quillo::ui::WindowWorkers workers;
    quillo::ui::WindowWorkers::Lane lane (workers, 1);
    std::optional<std::vector<quillo::master::RandomSetPlacement>> picks;
    grid.buildRandomSetForGrid (lane, fillEmpty, {}, [&] (std::vector<quillo::master::RandomSetPlacement> back) { picks = std::move (back); });
    EXPECT_FALSE (picks.has_value()) << "the draw answers later";
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return picks.has_value(); }, quillo::test::failureDeadline));
    return picks;
}
} // namespace

// A library with no files draws no random set.
TEST (ProcessorGridPort, AnEmptyLibraryDrawsNoRandomSet)
{
    GridAskRig rig;
    for (const bool fillEmpty : { false, true })
    {
        const auto picks = drawnRandomSet (rig.grid, fillEmpty);
        ASSERT_TRUE (picks.has_value());
        EXPECT_TRUE (picks->empty()) << fillEmpty;
    }
}

// The set is drawn on a worker with a connection of its own, from the library file the
// processor has open; the picks become cells when they are applied.
TEST (ProcessorGridPort, ARandomSetIsDrawnOnAWorkerAndBecomesCellsWhenApplied)
{
    GridAskRig rig;
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (rig.processor.getDatabaseFile()));
        const auto folderId = quillo::test::addFolder (db, rig.folder.getFullPathName());
        for (const auto* name : { "Kick.mid", "Loop.mid" })
        {
            const auto id = quillo::test::addFile (db, folderId, rig.pattern (name).getFullPathName());
            LibraryStatement update (db.connection(), "UPDATE midi_files SET midi_classification = 'drums' WHERE id = ?1");
            update.bind (1, id);
            ASSERT_TRUE (update.stepDone());
        }
    }
    ASSERT_TRUE (rig.processor.getLibraryOperations().openConnection (rig.processor.getDatabaseFile()));

    const quillo::test::ScopedLogCapture log;
    const auto picks = drawnRandomSet (rig.grid, false);
    ASSERT_TRUE (picks.has_value());
    // One drum is the seed, the other the drums row's only pick; the melodic rows find nothing.
    EXPECT_EQ (log.countContaining ("Random Set to Grid: seed="), 1) << log.lines().joinIntoString ("\n");
    EXPECT_EQ (rig.processor.getMidiStackGridSnapshot().cells[0][0].state, MidiStack::Cell::Empty) << "nothing is written by the draw";
    EXPECT_EQ (rig.grid.applyRandomSetToGrid (*picks), 1);
    EXPECT_EQ (rig.processor.getMidiStackGridSnapshot().cells[0][0].state, MidiStack::Cell::Filled);
}

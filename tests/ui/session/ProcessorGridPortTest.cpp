#include "ui/session/ProcessorGridPort.h"

#include "app/settings/QuilloSettings.h"
#include "library/records/SuggestionRecord.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"

#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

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

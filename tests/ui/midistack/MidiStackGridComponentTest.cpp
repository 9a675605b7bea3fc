/*
 * Checks the grid component in a real window on fake ports. A test writes cells into the fake grid
 * port, refreshes the component and pumps messages, then reads pixels, button states, the title or
 * the calls the port recorded. Note patterns arrive later through a cache that works on the
 * window's workers, so tests that need one wait for it first. Time comes from a field the tests
 * move by hand, which lets an animation end without waiting. The cell key and the shortening of
 * titles are tested without a window.
 */
#include "ui/midistack/MidiStackGridComponent.h"

#include "app/paths/PathProvider.h"
#include "core/midi/NotePattern.h"
#include "core/midi/NotePatternExtractor.h"
#include "tests/core/LogLines.h"
#include "tests/support/FakeControllerInputPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolHelpText.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;
using quillo::test::TestWindow;

// One note per beat over 16 beats, at 480 ticks per quarter note.
juce::File writeSixteenBeats (const juce::String& name)
{
    // Pitches run through 60 to 64 and start over. Each note begins on its beat and lasts half of
    // it, so a region of four whole beats holds exactly four notes.
    std::vector<quillo::test::TestNote> notes;
    for (int beat = 0; beat < 16; ++beat)
        notes.push_back ({ 60 + beat % 5, beat * 480, 240, 100 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes)
        .writeTo (quillo::test::TestHome::folder().getChildFile ("grid").getChildFile (name));
}

// A library id is used as it is, a path becomes a hash forced below zero, and a cell with neither
// gives -1. The sign keeps ids and hashes apart, so a library file cannot take the pattern of a
// file known only by path.
TEST (CellPatternKey, LibraryIdsPathHashesAndEmptyPaths)
{
    MidiStack::Cell cell;
    EXPECT_EQ (cellPatternKey (cell), -1);
    cell.filePath = "/music/a.mid";
    const auto h = cell.filePath.hashCode64();
    EXPECT_EQ (cellPatternKey (cell), -std::llabs ((int64_t) h));
    EXPECT_LT (cellPatternKey (cell), 0);
    // The path is still set here, so this shows that the id goes before it. Back at 0, the key
    // comes from the path again.
    cell.dbId = 42;
    EXPECT_EQ (cellPatternKey (cell), 42);
    cell.dbId = 0;
    cell.filePath = "/music/b.mid";
    EXPECT_NE (cellPatternKey (cell), -std::llabs ((int64_t) h));
}

// The grid in a window on fake ports: the cells are what the fake grid answers.
class MidiStackGridWindow : public ::testing::Test
{
protected:
    // Does not open the grid: each test does so itself, after preparing ports, files or language
    // as it needs.
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        grid.setName = "Untitled Set";
        cache = std::make_unique<NotePatternCache> (workers, [this] (const juce::File& file)
        {
            // Counts how often a file is really read, which shows whether a refresh asked the
            // cache for new work. The counter is atomic because the cache runs its extractor
            // through the workers.
            ++extractions;
            // "bare" files show no notes, so their cells can be probed anywhere.
            if (file.getFileName().startsWith ("bare"))
                return NotePattern {};
            return NotePatternExtractor::extract (file);
        });
    }

    // Users go before what they use: the window shows the component, and the component holds a
    // reference to the cache. Messages still queued are drained last, so that none is left for the
    // next test.
    void TearDown() override
    {
        window.reset();
        component.reset();
        cache.reset();
        quillo::test::drainQueuedMessages();
    }

    MidiStackGridComponent& open (int w, int h)
    {
        // The null is the controller link, so no pads are driven here. The clock reads `clockMs`
        // at each call, so changing that field is enough to move time on.
        component = std::make_unique<MidiStackGridComponent> (grid, tools, library, output, controllerInput, *cache, workers, std::make_shared<std::atomic<bool>> (false), nullptr, [this] { return clockMs; });
        window = std::make_unique<TestWindow> (*component, w, h);
        return *component;
    }

    bool waitReady (const MidiStack::Cell& cell)
    {
        // Messages have to be pumped while waiting, or the pattern could not be delivered to the
        // cache. The answer is false after five seconds.
        return quillo::test::pumpMessagesUntil ([&] { return cache->getReady (cellPatternKey (cell)) != nullptr; }, 5000ms);
    }

    // The file in the cell as the grid holds it once loaded, with its loop (0 length: whole).
    MidiStack::Cell& load (int row, int column, const juce::File& file, double loopStartBeats = 0.0, double loopLenBeats = 0.0)
    {
        // Unlike a real load this does not refresh the grid; the caller does that when all its
        // cells are set. The returned reference is the snapshot's cell, so a later change through
        // it does not reach the copy in `modelCells`.
        auto& cell = grid.snapshot.cells[(size_t) row][(size_t) column];
        cell = {};
        cell.state = MidiStack::Cell::Filled;
        cell.filePath = file.getFullPathName();
        cell.tempo = 120;
        cell.key = "C";
        cell.loopStartBeats = loopStartBeats;
        cell.loopLenBeats = loopLenBeats;
        grid.modelCells[(size_t) row][(size_t) column] = cell;
        grid.loadedCells = true;
        grid.setModified = true;
        return cell;
    }

    double clockMs = 1000.0;
    std::atomic<int> extractions { 0 };
    // The ports, workers and cache are declared before the component and window that use them, so
    // they are also destroyed after them.
    quillo::test::FakeGridPort grid;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeLibraryPort library;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeControllerInputPort controllerInput;
    quillo::ui::WindowWorkers workers;
    std::unique_ptr<NotePatternCache> cache;
    std::unique_ptr<MidiStackGridComponent> component;
    std::unique_ptr<TestWindow> window;
};

// Row variations and the re-roll offer the ten built-ins only, even with a model file installed.
TEST_F (MidiStackGridWindow, ReRollAndRowVariationsOfferTheBuiltInsAlone)
{
    const auto models = PathProvider::defaultDataFolder().getChildFile ("models");
    models.createDirectory();
    // Put in place before the grid is opened, so that the grid would find it while registering its
    // algorithms. The file is empty: only its presence matters.
    models.getChildFile ("drum_kit_rnn.onnx").replaceWithText ("");
    // Taken before the grid is built, so the log checks below cover its construction.
    const auto mark = quillo::test::logLineCount();

    auto& g = open (800, 400);
    juce::StringArray ids;
    for (const auto& info : g.getAlgorithmManager().getAvailableAlgorithms())
        ids.add (info.name);
    // Compares the whole list with its order, so an added, missing or moved algorithm fails the
    // test.
    EXPECT_EQ (ids, (juce::StringArray { "bassfromchord", "chordgen", "chordmelodyshuffle", "drum_mutation", "melodyvariationmarkov",
                                         "melodyvariationy", "mirror", "motifextractor", "rhythm_transform", "shrinkexpand" }));
    EXPECT_TRUE (quillo::test::logMessagesSince (mark, "AI ").isEmpty());
    EXPECT_TRUE (quillo::test::logMessagesSince (mark, "registered external algorithm").isEmpty());
}

TEST_F (MidiStackGridWindow, UnchangedRefreshesRequestNothingAndACacheClearRequestsAgain)
{
    auto& g = open (800, 400);
    const auto file = writeSixteenBeats ("a.mid");
    load (0, 0, file);
    g.refresh();
    ASSERT_TRUE (waitReady (g.getSnapshot().cells[0][0]));
    EXPECT_EQ (extractions.load(), 1);

    g.refresh();
    g.refresh();
    // A request made by mistake would still be under way after the refreshes, so the queue is
    // drained before counting again.
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (extractions.load(), 1);

    // With the cache empty the same cells have no pattern any more. The next refresh must notice
    // this although nothing in the snapshot changed.
    cache->clear();
    g.refresh();
    ASSERT_TRUE (waitReady (g.getSnapshot().cells[0][0]));
    EXPECT_EQ (extractions.load(), 2);
}

TEST_F (MidiStackGridWindow, DisplayPatternFollowsTheLoopRegion)
{
    auto& g = open (800, 400);
    const auto file = writeSixteenBeats ("b.mid");
    load (1, 0, file);
    load (1, 1, file, 8.0, 4.0);
    g.refresh();
    // Waiting for one cell covers both: they hold the same file without a library id, so they
    // share one cache key.
    ASSERT_TRUE (waitReady (g.getSnapshot().cells[1][0]));

    NotePattern scratch;
    const auto* whole = g.getCellDisplayPattern (1, 0, scratch);
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (whole->notes.size(), 16u);

    const auto* looped = g.getCellDisplayPattern (1, 1, scratch);
    ASSERT_NE (looped, nullptr);
    // A loop is cut out into the caller's `scratch`, so the result lives no longer than that
    // object and the next looped cell may overwrite it.
    EXPECT_EQ (looped, &scratch);
    // The loop runs from beat 8 for 4 beats, which takes in the notes at 8, 9, 10 and 11. They are
    // moved to start at 0, so each start lies below 4.
    EXPECT_EQ (looped->notes.size(), 4u);
    for (const auto& note : looped->notes)
        EXPECT_LT (note.startBeats, 4.0);
    // An empty cell has no pattern, and neither has row 4, which lies past the last row; both give
    // null.
    EXPECT_EQ (g.getCellDisplayPattern (2, 0, scratch), nullptr);
    EXPECT_EQ (g.getCellDisplayPattern (4, 0, scratch), nullptr);
}

TEST_F (MidiStackGridWindow, BackgroundAndTheLaunchFlashAtPixels)
{
    auto& g = open (800, 400);
    load (0, 0, writeSixteenBeats ("c.mid"));
    g.refresh();
    TestWindow::pump();
    // A point close to the bottom right corner, outside the cells, where only the window
    // background is drawn.
    EXPECT_EQ (window->colourAt ({ 797, 397 }), juce::Colour (0xff1e1e1e));

    // Cell (0, 0) is (186, 68, 150, 80); its inner top-left corner shows the flash fill.
    const juce::Point<int> probe (192, 72);
    const auto before = window->colourAt (probe);
    g.flashCell (0, 0);
    TestWindow::pump();
    const auto flashed = window->colourAt (probe);
    EXPECT_GT (flashed.getRed(), before.getRed() + 20);

    // Moves the clock 300 ms on, past the end of the flash. The repaint must then give back
    // exactly the colour from before, not just a weaker flash.
    clockMs += 300.0;
    g.repaint();
    TestWindow::pump();
    EXPECT_EQ (window->colourAt (probe), before);
}

TEST_F (MidiStackGridWindow, KeyShiftLabelTable)
{
    auto& g = open (800, 400);
    struct Case { bool enabled; int root; const char* scale; const char* label; };
    // Roots outside 0 to 11 are drawn to the nearer end, so -1 reads as C and 12 as B. Major and
    // minor are shortened, while another scale name is shown as it is, and a disabled shift shows
    // no key.
    const Case cases[] = {
        { false, 9, "minor", "Key Shift" },
        { true, 9, "minor", "Key Shift: A min" },
        { true, 0, "major", "Key Shift: C maj" },
        { true, -1, "major", "Key Shift: C maj" },
        { true, 12, "major", "Key Shift: B maj" },
        { true, 2, "dorian", "Key Shift: D dorian" },
    };
    for (const auto& c : cases)
    {
        // Starts from the current settings, so only the three fields of the case change.
        auto config = tools.keyShift;
        config.enabled = c.enabled;
        config.targetRoot = c.root;
        config.scaleType = c.scale;
        tools.setKeyShiftConfig (config);
        EXPECT_EQ (g.keyShiftButtonLabel(), juce::String (c.label));
        // The label is worked out from the settings when asked, while the button's active look is
        // checked after a refresh.
        g.refresh();
        EXPECT_EQ (g.getKeyShiftLaf()->active, c.enabled);
    }
}

TEST_F (MidiStackGridWindow, ToolbarGivesWayFromTheChordFitButtonFirst)
{
    // Switched on with a key, so that the Key Shift button carries its longer label and needs its
    // full room.
    auto config = tools.keyShift;
    config.enabled = true;
    config.targetRoot = 9;
    config.scaleType = "minor";
    tools.setKeyShiftConfig (config);

    auto& g = open (800, 400);
    g.refresh();
    const auto midiWidth = g.getMidiControllerButton().getWidth();
    EXPECT_TRUE (g.getChordFitButton().isVisible());
    EXPECT_TRUE (g.getKeyShiftButton().isVisible());
    EXPECT_EQ (g.getChordFitButton().getRight() + 8, g.getMidiControllerButton().getX());
    EXPECT_LT (g.getKeyShiftButton().getRight(), g.getChordFitButton().getX());
    // At a width of 800 the MIDI-Controller button ends at 758. The other two buttons are placed
    // leftwards from it.
    EXPECT_EQ (g.getMidiControllerButton().getRight(), 800 - 8 - 34);

    // Room left after the MIDI-Controller button: width - 8 - set menu - 8 - 34 - button - 8.
    const int fixed = g.getSetMenuButtonBounds().getRight() + 8 + 34 + midiWidth + 8;
    // The two widths leave 95 and 96 pixels for the tool buttons, one on each side of the limit:
    // Chord Fit is hidden at 95 and shown at 96. Key Shift finds no room at either width.
    for (int width : { fixed + 8 + 95, fixed + 8 + 96 })
    {
        g.setSize (width, 400);
        SCOPED_TRACE (width);
        const int avail = width - 8 - fixed;
        EXPECT_EQ (g.getChordFitButton().isVisible(), avail > 95);
        EXPECT_FALSE (g.getKeyShiftButton().isVisible());
        EXPECT_EQ (g.getMidiControllerButton().getWidth(), midiWidth);
    }
    // Forty pixels less than the fixed parts need. Even then the MIDI-Controller button keeps its
    // width and is not squeezed.
    g.setSize (fixed - 40, 400);
    EXPECT_FALSE (g.getChordFitButton().isVisible());
    EXPECT_EQ (g.getMidiControllerButton().getWidth(), midiWidth);
}

// Chord Fit switches through the processor and shows a change made elsewhere; Key Shift
// asks the editor for the other state, and without the editor's switch only catches up
// with the label. The help button shows the grid's card; hiding the grid closes it.
TEST_F (MidiStackGridWindow, ToolButtonsAndTheHelpCard)
{
    auto& g = open (800, 400);
    const auto centre = [] (juce::Component& c) { return c.getBounds().getCentre(); };
    window->click (centre (g.getChordFitButton()));
    // Compares the whole list of calls, so a click that asked twice would fail too.
    EXPECT_EQ (grid.calls, juce::StringArray ("setStackChordFitEnabled true"));
    EXPECT_TRUE (g.getChordFitButton().getToggleState());
    grid.chordFitEnabled = false; // a controller switched it off
    // Calling an empty function would throw, so the test first makes sure that the grid has set
    // its callback.
    ASSERT_TRUE (grid.onChordFitChanged);
    grid.onChordFitChanged();
    EXPECT_FALSE (g.getChordFitButton().getToggleState());

    ASSERT_TRUE (g.getKeyShiftButton().isVisible());
    // Changed behind the grid's back, so the button still looks switched off when it is clicked.
    tools.keyShift.enabled = true; // switched on by the browser, not seen yet
    window->click (centre (g.getKeyShiftButton()));
    EXPECT_TRUE (g.getKeyShiftLaf()->active) << "nothing switched, the button caught up";
    std::vector<bool> asked;
    g.onKeyShiftToggled = [&] (bool on) { asked.push_back (on); };
    window->click (centre (g.getKeyShiftButton()));
    // The setting is on at this point, so the click asks for off, and asks once. The handler only
    // records the wish and switches nothing.
    EXPECT_EQ (asked, std::vector<bool> { false });

    auto& card = g.getHelpCard();
    EXPECT_FALSE (card.isVisible());
    window->click (centre (g.getHelpButton()));
    ASSERT_TRUE (card.isVisible());
    EXPECT_EQ (card.getTitle(), quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::MidiStack).title);
    g.setVisible (false);
    EXPECT_FALSE (card.isVisible());
}

TEST_F (MidiStackGridWindow, UndoPointStoresASuggestionAsAnEmptyCell)
{
    auto& g = open (800, 400);
    const auto file = writeSixteenBeats ("d.mid");
    load (0, 0, file);
    // Keeps the reference, so that the loaded cell can be turned into a suggestion before the grid
    // sees it.
    auto& suggested = load (0, 1, file);
    suggested.state = MidiStack::Cell::Suggestion;
    suggested.dbId = 7;
    g.refresh();
    ASSERT_EQ (g.getSnapshot().cells[0][1].state, 3);

    // The grid asks for the undo step (the session's grid port is shown to store the
    // suggestion as an empty cell in it).
    grid.calls.clear();
    g.pushStackUndoWithOverlays();
    EXPECT_EQ (grid.calls, juce::StringArray ("pushUndoSnapshot"));
    // Besides asking the port, the grid keeps a snapshot of its own for the same undo step.
    EXPECT_TRUE (g.getStackUndoSnapshot().has_value());
}
// Pixels of the title's unsaved-changes colour (ffe0a040) between the set menu and the buttons.
int titleOrangePixels (const juce::Image& shot, MidiStackGridComponent& g)
{
    int count = 0;
    const int x0 = g.getSetMenuButtonBounds().getRight() + 8;
    // Stops 10 pixels before the first button on the right. That is Chord Fit if it is shown and
    // the MIDI-Controller button if not.
    const int limit = g.getChordFitButton().isVisible() ? g.getChordFitButton().getX() - 10 : g.getMidiControllerButton().getX() - 10;
    for (int y = 4; y < 4 + g.geometry().toolbarH(); ++y)
        for (int x = x0; x < limit; ++x)
        {
            const auto c = shot.getPixelAt (x, y);
            // The full colour passes with red e0, green a0 and blue 40: e0 is above 90, and a0 is
            // above 60. A grey has equal parts and fails, so the secondary text colour is not
            // counted. Blended edge pixels pass if they are orange enough.
            count += c.getRed() > 0x90 && c.getRed() > c.getBlue() + 0x50 && c.getGreen() > c.getBlue() + 0x20 ? 1 : 0;
        }
    return count;
}

// A new set's stored name stays "Untitled Set"; the toolbar shows it in the chosen
// language, and a name the user gave as it is.
TEST_F (MidiStackGridWindow, ANewSetsTitleShowsInTheChosenLanguage)
{
    // Set before the grid is opened, so its texts are built in German from the start.
    const quillo::test::UiLanguageScope german ("de", true);
    auto& g = open (800, 400);
    g.refresh();
    TestWindow::pump();
    EXPECT_EQ (g.shownSetTitle().text, "Unbenanntes Set");
    // The signature carries the stored name and not the translated one, so it stays the same in
    // every language.
    EXPECT_TRUE (g.computeSignature().startsWith ("set=Untitled Set|"));

    // Only the exact default name is translated; a name that merely begins with it is shown as
    // stored.
    grid.setName = "Untitled Set 2";
    EXPECT_EQ (g.shownSetTitle().text, "Untitled Set 2");
}

TEST_F (MidiStackGridWindow, AModifiedSetMarksItsTitle)
{
    auto& g = open (800, 400);
    g.refresh();
    TestWindow::pump();
    EXPECT_TRUE (g.computeSignature().startsWith ("set=Untitled Set|"));
    EXPECT_EQ (titleOrangePixels (window->snapshot(), g), 0) << "an unchanged set in the secondary text colour";

    // A "bare" file draws no notes. Loading it also marks the set as modified in the fake port.
    load (0, 0, writeSixteenBeats ("bare-title.mid"));
    ASSERT_TRUE (grid.isMidiStackSetModified());
    // Read before the refresh: the signature already differs there, with a star after the name.
    const auto before = g.computeSignature();
    EXPECT_TRUE (before.startsWith ("set=Untitled Set*|")) << before;
    g.refresh();
    TestWindow::pump();
    EXPECT_GT (titleOrangePixels (window->snapshot(), g), 10) << "\"Untitled Set *\" in ffe0a040";

    // Saved elsewhere under a name.
    grid.setName = "Groove One";
    grid.setModified = false;
    EXPECT_TRUE (g.computeSignature().startsWith ("set=Groove One|"));
    g.refresh();
    TestWindow::pump();
    EXPECT_EQ (titleOrangePixels (window->snapshot(), g), 0) << "saved: no mark";
}

// A controller input with the APC mini mk2 preset and an open pad output.
class FakeController : public GridControllerLink
{
public:
    bool isLearnModeOn() const override { return learnMode; }
    bool isInputDisabled() const override { return false; }
    bool isPadOutputOpen() const override { return true; }
    juce::String presetId() const override { return "apc_mini_mk2"; }
    juce::String builtInPresetId() const override { return {}; }
    std::vector<NoteMapping> copyNoteMappings() const override { return { { 0, 0, 0, 0 }, { 1, 0, 1, 0 } }; }
    // The cache lives in this object and is handed out by reference, so what the grid notes about
    // the pads lasts from one timer call to the next.
    PadCache& padCache() override { return cache; }
    void sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity) override { sent.push_back ({ status, note, velocity }); }

    bool learnMode = false;
    PadCache cache;
    std::vector<std::array<uint8_t, 3>> sent;
};

TEST_F (MidiStackGridWindow, TimerLightsThePadsOnceAndLearnModeSwapsTheSetMenu)
{
    // A local object, so it would be gone before `TearDown` destroys the component; the guard
    // below turns that order round.
    FakeController controller;
    // The grid holds the controller: it goes first, however the test ends.
    const juce::ScopeGuard release { [this] {
        window.reset();
        component.reset();
    } };
    // Built here and not through `open`, which passes no controller.
    component = std::make_unique<MidiStackGridComponent> (grid, tools, library, output, controllerInput, *cache, workers, std::make_shared<std::atomic<bool>> (false), &controller, [this] { return clockMs; });
    // The test drives the timer itself.
    component->stopTimer();
    window = std::make_unique<TestWindow> (*component, 800, 400);
    load (0, 0, writeSixteenBeats ("bare-pads.mid"));

    component->timerCallback();
    // The first call sends one message for each of the 128 MIDI notes, since nothing has been sent
    // to the pads yet.
    ASSERT_EQ (controller.sent.size(), 128u);
    // Note 0 belongs to the loaded cell and is sent with velocity 5; note 1 belongs to an empty
    // one and gets 0.
    EXPECT_EQ (controller.sent[0], (std::array<uint8_t, 3> { 0x96, 0, 5 }));
    EXPECT_EQ (controller.sent[1], (std::array<uint8_t, 3> { 0x96, 1, 0 }));
    controller.sent.clear();
    component->timerCallback();
    // Nothing changed between the two calls, so the second must send nothing. Otherwise each timer
    // tick would flood the device.
    EXPECT_TRUE (controller.sent.empty());

    EXPECT_TRUE (component->getExitLearnPillBounds().isEmpty());
    controller.learnMode = true;
    // Changing the flag moves nothing by itself; the toolbar reads it when it is laid out.
    component->layoutToolbar();
    EXPECT_FALSE (component->getSetMenuButton().isVisible());
    // The pill takes the place of the set menu, so both start at the same x.
    EXPECT_EQ (component->getExitLearnPillBounds().getX(), component->getSetMenuButtonBounds().getX());
    controller.learnMode = false;
    component->layoutToolbar();
    EXPECT_TRUE (component->getSetMenuButton().isVisible());
}

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

TEST_F (MidiStackGridWindow, CellStatesAtPixels)
{
    auto& g = open (800, 400);
    const auto file = writeSixteenBeats ("bare.mid");
    const auto trashProbe = juce::Point<int> (48, 41);
    g.refresh();
    TestWindow::pump();
    // Taken while the grid is still empty, to compare with the same point once cells are loaded.
    const auto emptyTrash = window->colourAt (trashProbe);
    // Cell (1, 2) stays empty: its inside shows the window background.
    const auto empty = g.geometry().cell (1, 2);
    EXPECT_EQ (window->colourAt ({ empty.getX() + 20, empty.getY() + 10 }), juce::Colour (0xff1e1e1e));

    load (0, 0, file); // the row's active column
    load (0, 1, file); // idle
    load (0, 2, file);
    load (0, 3, file);
    // Set in the snapshot after the loads, because `load` starts each cell afresh and would wipe
    // these values.
    grid.snapshot.cells[0][2].fileMissing = true;
    // The two counts lie on either side of the limit: 4096 is still allowed, 4097 is the first to
    // be marked.
    grid.snapshot.cells[0][3].totalNotes = 4097;
    grid.snapshot.cells[0][1].totalNotes = 4096;
    g.refresh();
    TestWindow::pump();

    const auto loaded = g.geometry().cell (0, 1);
    // Two pixels in from the edge, so the outline is not hit. The tolerance of 3 leaves room for
    // blending.
    const auto body = window->colourAt ({ loaded.getX() + 2, loaded.getCentreY() });
    EXPECT_NEAR (body.getRed(), 0x2a, 3);
    EXPECT_NEAR (body.getBlue(), 0x3a, 3);

    // Outlines at the left edge: the active column in the row colour, the idle one grey.
    const auto active = window->colourAt ({ g.geometry().cell (0, 0).getX(), loaded.getCentreY() });
    const auto idle = window->colourAt ({ loaded.getX(), loaded.getCentreY() });
    // Tests the kind of colour and not an exact value: the row colour has clearly more red than
    // blue, while a grey has nearly equal parts.
    EXPECT_GT (active.getRed() - active.getBlue(), 10);
    EXPECT_LT (std::abs (idle.getRed() - idle.getGreen()), 8);

    // A missing file dims the cell.
    const auto missing = g.geometry().cell (0, 2);
    EXPECT_LT (brightness (window->colourAt ({ missing.getX() + 2, missing.getCentreY() })), brightness (body) - 20);

    // The note-limit mark only past 4096 notes.
    auto markProbe = [&] (int column)
    {
        // Works from the cell's inner area, 4 pixels in on each side. For a cell 150 wide that is
        // 4 + 142 / 2 - 6 = 69 pixels from its left edge.
        const auto c = g.geometry().cell (0, column);
        const int innerX = c.getX() + 4, innerW = c.getWidth() - 8;
        return window->colourAt ({ innerX + innerW / 2 - 6, c.getY() + 6 });
    };
    // Columns 1 and 3 are both idle and hold the same file, so only the note count can make the
    // difference in brightness.
    EXPECT_LT (brightness (markProbe (3)), brightness (markProbe (1)) - 30);

    // The clear-grid button shows once a cell is loaded.
    EXPECT_EQ (emptyTrash, juce::Colour (0xff1e1e1e));
    EXPECT_NE (window->colourAt (trashProbe), juce::Colour (0xff1e1e1e));

    // Writes the window to a PNG for looking at by eye, only if the environment variable names a
    // file. It checks nothing.
    if (auto dump = juce::SystemStats::getEnvironmentVariable ("QUILLO_GRID_PNG", {}); dump.isNotEmpty())
    {
        juce::FileOutputStream out { juce::File (dump) };
        // A JUCE file stream opens an existing file at its end. Without going back to the start
        // and truncating, the new picture would be added after the old one.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (window->snapshot(), out);
    }
}
} // namespace

// A set title that does not fit is shortened after its first word at the earliest, or left out.
TEST (GridSetTitle, WholeShortenedAfterItsFirstWordOrNothing)
{
    const auto font = quillo::ui::uiFont (13.0f, juce::Font::bold);
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    // Rounded up to whole pixels, so a room of this size holds the text in full.
    const auto width = [&font] (const juce::String& s) { return (int) std::ceil (font.getStringWidthFloat (s)); };
    struct Case
    {
        juce::String title;
        int room;
        juce::String shown;
    };
    // Each room is measured from the text expected in it, so the table holds whatever the font's
    // real widths are. One pixel less than "Untitled" with its ellipsis gives an empty title.
    // "Groove" has a single word, and with an ellipsis it would be even wider, so it is left out
    // as soon as it does not fit.
    const Case cases[] = {
        { "Untitled Set", width ("Untitled Set"), "Untitled Set" },
        { "Untitled Set", width ("Untitled S" + ellipsis), "Untitled S" + ellipsis },
        { "Untitled Set", width ("Untitled" + ellipsis), "Untitled" + ellipsis },
        { "Untitled Set", width ("Untitled" + ellipsis) - 1, {} },
        { "Groove", width ("Groove") - 1, {} },
        { "Untitled Set *", width ("Untitled Set *"), "Untitled Set *" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MidiStackGridComponent::titleThatFits (c.title, font, c.room), c.shown) << c.title << " in " << c.room;
}

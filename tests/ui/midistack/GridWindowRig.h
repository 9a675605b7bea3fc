#pragma once

#include "core/midi/NotePatternExtractor.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/FakeControllerInputPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

namespace quillo::test
{
// A MIDI file of the given notes (one a beat) in the test home's "grid-files".
inline juce::File writeGridFile (const juce::String& name, int beats = 8, int firstPitch = 60, int ticksPerQuarter = 480)
{
    std::vector<TestNote> notes;
    for (int beat = 0; beat < beats; ++beat)
        notes.push_back ({ firstPitch + beat % 5, beat * ticksPerQuarter, ticksPerQuarter / 2, 100 });
    return MidiFileBuilder().ticksPerQuarter (ticksPerQuarter).tempo (120.0).notes (0, notes)
        .writeTo (TestHome::folder().getChildFile ("grid-files").getChildFile (name));
}

// The grid in a real window on fake ports, with the grid's dialogs at hand. The test sets
// what the grid port answers (`load` fills a cell as a fresh grid would show it) and reads
// what the grid asked of it (`asked`); what the session's port makes of those asks is
// shown in tests/ui/session/ProcessorGridPortTest.cpp.
class GridWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // The rows as a fresh grid has them: names, channels and instruments.
        const char* const names[] { "Drums", "Bass", "Harmony", "Melody" };
        const int channels[] { 10, 1, 2, 3 }, instruments[] { -2, 33, 89, 0 };
        for (size_t r = 0; r < 4; ++r)
        {
            gridPort.snapshot.rows[r].label = names[r];
            gridPort.snapshot.rows[r].channel = channels[r];
            gridPort.snapshot.rows[r].systemSynthInstrument = instruments[r];
            gridPort.rowLabels.set ((int) r, names[r]);
        }
        gridPort.setName = "Untitled Set";
        cache = std::make_unique<NotePatternCache> (workers, [] (const juce::File& file) { return NotePatternExtractor::extract (file); });
        if (opensAtSetUp())
            open();
    }

    void TearDown() override
    {
        for (auto* d : dialogs())
            delete d;
        window.reset();
        grid.reset();
        cache.reset();
        drainQueuedMessages();
        // The grid's lanes leave their jobs when it goes (a row's variations among them);
        // they end here, not while the test program's statics are torn down.
        EXPECT_TRUE (quillo::master::LibraryWorkers::waitForAll (60000));
    }

    virtual bool opensAtSetUp() const { return true; }

    std::unique_ptr<MidiStackGridComponent> makeGrid()
    {
        return std::make_unique<MidiStackGridComponent> (gridPort, tools, library, output, controllerInput, *cache, workers,
                                                         std::make_shared<std::atomic<bool>> (false));
    }

    // A fresh grid in a fresh window; the old grid goes first, so it cannot undo the new one's wiring.
    MidiStackGridComponent& open (int w = 800, int h = 400)
    {
        window.reset();
        grid.reset();
        grid = makeGrid();
        window = std::make_unique<TestWindow> (*grid, w, h);
        return *grid;
    }

    // The file of this many beats (one note each) in the cell as the grid port answers it
    // once loaded, in the snapshot and as the cell read alone.
    void load (int row, int column, const juce::File& file, double loopStart = 0.0, double loopLength = 0.0, int beats = 8)
    {
        auto& cell = gridPort.snapshot.cells[(size_t) row][(size_t) column];
        cell = {};
        cell.state = MidiStack::Cell::Filled;
        cell.filePath = file.getFullPathName();
        cell.tempo = 120;
        cell.key = "C";
        cell.assignedChannel = gridPort.snapshot.rows[(size_t) row].channel;
        cell.systemSynthInstrument = gridPort.snapshot.rows[(size_t) row].systemSynthInstrument;
        cell.loopStartBeats = loopStart;
        cell.loopLenBeats = loopLength;
        cell.totalNotes = beats;
        cell.rawTicks = beats * 480.0;
        cell.snappedTicks = loopLength > 0.0 ? loopLength * 480.0 : beats * 480.0;
        gridPort.modelCells[(size_t) row][(size_t) column] = cell;
        gridPort.loadedCells = true;
        gridPort.setModified = true;
        if (grid != nullptr)
            grid->refresh();
    }

    // The cell emptied in what the port answers.
    void empty (int row, int column)
    {
        gridPort.snapshot.cells[(size_t) row][(size_t) column] = {};
        gridPort.modelCells[(size_t) row][(size_t) column] = {};
        if (grid != nullptr)
            grid->refresh();
    }

    // The grid's asks since the last look, and none of them again.
    juce::StringArray asked()
    {
        const auto calls = gridPort.calls;
        gridPort.calls.clear();
        return calls;
    }

    juce::Point<int> centreOf (int row, int column) const { return grid->geometry().cell (row, column).getCentre(); }

    std::vector<quillo::ui::QuilloMessageDialog*> dialogs()
    {
        return grid != nullptr ? childrenOf<quillo::ui::QuilloMessageDialog> (*grid)
                               : std::vector<quillo::ui::QuilloMessageDialog*>();
    }

    void answer (const juce::String& button, bool tick = false)
    {
        TestWindow::pump();
        auto all = dialogs();
        ASSERT_FALSE (all.empty());
        if (tick)
            for (auto* box : childrenOf<juce::ToggleButton> (*all.back()))
                box->setToggleState (true, juce::sendNotification);
        for (auto* b : childrenOf<quillo::ui::StyledButton> (*all.back()))
            if (b->getButtonText() == button)
            {
                b->triggerClick();
                TestWindow::pump();
                return;
            }
        FAIL() << "no button " << button;
    }

    FakeGridPort gridPort;
    FakeToolSettingsPort tools;
    FakeLibraryPort library;
    FakeOutputPort output;
    FakeControllerInputPort controllerInput;
    ui::WindowWorkers workers;
    std::unique_ptr<NotePatternCache> cache;
    std::unique_ptr<MidiStackGridComponent> grid;
    std::unique_ptr<TestWindow> window;
};
} // namespace quillo::test

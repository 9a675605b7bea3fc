#pragma once

#include "core/midi/NotePatternExtractor.h"
#include "tests/support/FakeControllerInputPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MessagePump.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/NotePatternCache.h"

#include <memory>

namespace quillo::test
{
// An 800 x 400 grid on fake ports and a real pattern cache: the test sets what the grid
// port answers (the snapshot, the anchor, the follow) and reads what the grid asked.
// The grid goes first, and the loop is pumped so late hand-backs find it gone.
struct GridFakeRig
{
    GridFakeRig() { component->setSize (800, 400); }
    ~GridFakeRig()
    {
        component.reset();
        cache.reset();
        drainQueuedMessages();
    }

    // A filled cell of the snapshot from a file on disk.
    void fill (int row, int column, const juce::File& file, int totalNotes = 0)
    {
        auto& cell = grid.snapshot.cells[(size_t) row][(size_t) column];
        cell.state = MidiStack::Cell::Filled;
        cell.filePath = file.getFullPathName();
        cell.totalNotes = totalNotes;
        grid.modelCells[(size_t) row][(size_t) column] = cell;
        grid.loadedCells = true;
    }

    FakeGridPort grid;
    FakeToolSettingsPort tools;
    FakeLibraryPort library;
    FakeOutputPort output;
    FakeControllerInputPort controllerInput;
    ui::WindowWorkers workers;
    std::unique_ptr<NotePatternCache> cache =
        std::make_unique<NotePatternCache> (workers, [] (const juce::File& file) { return NotePatternExtractor::extract (file); });
    std::shared_ptr<std::atomic<bool>> windowLifetime = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<MidiStackGridComponent> component =
        std::make_unique<MidiStackGridComponent> (grid, tools, library, output, controllerInput, *cache, workers, windowLifetime);
};
} // namespace quillo::test

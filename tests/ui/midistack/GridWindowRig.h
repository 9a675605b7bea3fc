#pragma once

#include "core/midi/NotePatternExtractor.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/toolkit/QuilloMessageDialog.h"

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

// A prepared processor and its grid in a real window, with the grid's dialogs at hand.
class GridWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        processor = std::make_unique<QuilloMasterProcessor>();
        session = std::make_unique<quillo::ui::WindowSession> (*processor);
        processor->prepareToPlay (48000.0, 512);
        cache = std::make_unique<NotePatternCache> (session->workers(), [] (const juce::File& file) { return NotePatternExtractor::extract (file); });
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
        session.reset();
        processor.reset();
        drainQueuedMessages();
    }

    virtual bool opensAtSetUp() const { return true; }

    // A fresh grid in a fresh window; the old grid goes first, so it cannot undo the new one's wiring.
    MidiStackGridComponent& open (int w = 800, int h = 400)
    {
        window.reset();
        grid.reset();
        grid = std::make_unique<MidiStackGridComponent> (session->grid(), session->toolSettings(), session->library(), session->output(), session->controllerInput(), *cache, session->workers(),
                                                          std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*grid, w, h);
        return *grid;
    }

    void load (int row, int column, const juce::File& file, double loopStart = 0.0, double loopLength = 0.0)
    {
        processor->loadFileIntoGridCell (row, column, file, -1, 120, "C", loopStart, loopLength);
        grid->refresh();
    }

    MidiStack::Cell cellAt (int row, int column)
    {
        return processor->getStackCell (row, column);
    }

    int activeVariation (int row)
    {
        return processor->getStackModel().getActiveVariation (row);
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

    std::unique_ptr<QuilloMasterProcessor> processor;

    std::unique_ptr<quillo::ui::WindowSession> session;
    std::unique_ptr<NotePatternCache> cache;
    std::unique_ptr<MidiStackGridComponent> grid;
    std::unique_ptr<TestWindow> window;
};
} // namespace quillo::test

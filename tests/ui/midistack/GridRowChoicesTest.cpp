// The grid view's row menus on ports of plain values: what a choice asks of the grid
// and what the row then shows.
#include "ui/midistack/MidiStackGridComponent.h"

#include "tests/support/FakeControllerInputPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/JucePrinters.h"
#include "ui/notes/NotePatternCache.h"

#include <gtest/gtest.h>

namespace
{
struct GridOnFakeGrid
{
    GridOnFakeGrid()
    {
        for (int row = 0; row < 4; ++row)
            fake.snapshot.rows[(size_t) row].channel = row + 1;
        grid.setSize (800, 600);
        // The channels are set after the component is built, so it has to read the grid again to
        // show them.
        grid.refresh();
    }

    quillo::test::FakeGridPort fake;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeLibraryPort library;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeControllerInputPort controllerInput;
    quillo::ui::WindowWorkers workers;
    NotePatternCache cache { workers };
    // Declared last because it is built from the members above: C++ builds members in declaration
    // order and destroys them in reverse, so the ports, cache and workers outlive the component.
    MidiStackGridComponent grid { fake, tools, library, output, controllerInput, cache, workers, std::make_shared<std::atomic<bool>> (false) };
};

TEST (GridRowChoices, AChannelChoiceAsksTheGridAndTheRowShowsItsAnswer)
{
    GridOnFakeGrid g;
    juce::String pill;
    g.grid.getRowChannelPillBounds (1, &pill);
    EXPECT_EQ (pill, "Channel 2") << "the row shows the grid's channel";

    // Item 0 is what a JUCE menu returns when dismissed; the channels follow from 1, so item 16 is
    // channel 16.
    g.grid.channelChosen (1, 0);
    EXPECT_TRUE (g.fake.calls.isEmpty()) << "a dismissed menu asks nothing";

    g.grid.channelChosen (1, 16);
    EXPECT_EQ (g.fake.calls, juce::StringArray ("setRowChannel 1 16"));
    // No refresh comes in between: the pill has to follow the grid's answer by itself.
    g.grid.getRowChannelPillBounds (1, &pill);
    EXPECT_EQ (pill, "Channel 16");
}

TEST (GridRowChoices, InstrumentChoicesBecomeProgramsOrTheDrumKit)
{
    struct Case
    {
        int row, result;
        const char* expectedCall; // nullptr: nothing asked
    };
    // Item n asks for program n - 1, so 34 gives 33 and 128 gives 127; item 129 lies past the 128
    // programs and gives -2. Rows 4 and -1 use the valid item 34, so the row alone is the reason
    // nothing is asked.
    const Case cases[] = {
        { 1, 0, nullptr },                                 // the menu dismissed
        { 1, 1, "setRowSystemSynthInstrument 1 0" },       // the first program
        { 1, 34, "setRowSystemSynthInstrument 1 33" },
        { 2, 128, "setRowSystemSynthInstrument 2 127" },   // the last program
        { 3, 129, "setRowSystemSynthInstrument 3 -2" },    // the drum kit
        { 4, 34, nullptr },                                // no such row
        { -1, 34, nullptr },
    };
    for (const auto& c : cases)
    {
        // A new grid for each case, so the recorded calls hold this case's request alone.
        GridOnFakeGrid g;
        g.grid.instrumentChosen (c.row, c.result);
        EXPECT_EQ (g.fake.calls, c.expectedCall == nullptr ? juce::StringArray() : juce::StringArray (c.expectedCall))
            << "row " << c.row << ", item " << c.result;
    }
}
} // namespace

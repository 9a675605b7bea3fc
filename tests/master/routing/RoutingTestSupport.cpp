/*
 * Writes a two-note MIDI file into the test home and makes it the filled, active cell in column 0
 * of the given grid row, so that routing tests have a row with content to publish.
 */
#include "tests/master/routing/RoutingTestSupport.h"

#include "core/stack/MidiStackModel.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

namespace quillo::test
{
void putRoutingCell (QuilloMasterProcessor& processor, int row)
{
    const auto file = MidiFileBuilder().notes (0, { { 60, 0, 240, 100 }, { 64, 480, 240, 90 } }).writeTo (
        TestHome::folder().getChildFile ("routing-row.mid"));
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.snappedTicks = 1920.0;
    processor.getStackModel().setCell (row, 0, cell);
    processor.getStackModel().setActiveVariation (row, 0);
}
} // namespace quillo::test

/*
 * Drives a whole processor for the grid tests: it writes the settings, builds and prepares the
 * processor, and renders blocks on a separate thread while a scripted play head supplies the
 * host's position. Each block takes its play head first, then its output is copied to the event
 * list, and the transport moves on last. Cell launches finish through the message loop, so tests
 * pump messages until none is still reading its file. Activity events are collected under a lock
 * shared by the writer and the counter.
 */
#include "tests/master/playback/GridTestSupport.h"

#include "app/settings/QuilloSettings.h"
#include "core/stack/MidiStackModel.h"
#include "master/playback/GridPlayback.h"
#include "master/synth/SystemSynthEngine.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillo::test
{
GridRig::GridRig (bool dawSync, bool autoFollow)
{
    setenv ("QUILLO_GM_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2", 1);
    // The settings are stored before the processor is built, so it finds the wanted sync and
    // follow modes already in place.
    QuilloSettings settings;
    settings.setDawSyncEnabled (dawSync);
    settings.setAutoFollowDAWTransport (autoFollow);
    processor = std::make_unique<QuilloMasterProcessor>();
    head.sampleRate = 48000.0;
    processor->prepareToPlay (48000.0, blockSize);
    midi.ensureSize (65536);
    renderer = std::make_unique<AudioThreadStandIn> ([this] { renderBlock(); });
}

GridRig::~GridRig()
{
    // The render callback uses the processor and the buffers, so its thread has to end before the
    // processor is taken apart.
    renderer.reset();
    // A readied synthesiser's warm-up gate is a message-loop timer: let it run out.
    if (processor->getSystemSynth().backend() != nullptr)
        pumpMessagesUntil ([this] { return processor->getSystemSynth().isReady(); }, std::chrono::seconds (20));
    // The play head is a member of the rig, so the processor lets go of its pointer before either
    // is destroyed.
    processor->setPlayHead (nullptr);
    processor.reset();
}

void GridRig::renderBlock()
{
    processor->setPlayHead (renderWithHost ? &head : nullptr);
    midi.clear();
    processor->processBlock (audio, midi);
    // The buffer was cleared before the block, so what it holds now is the processor's own output.
    // The block number is raised afterwards, which makes the first block number 0.
    for (const auto meta : midi)
        hostEvents.push_back ({ blocksRendered, meta.samplePosition, meta.getMessage() });
    ++blocksRendered;
    if (renderWithHost)
        head.advance (blockSize, 48000.0);
}

void waitForCellLaunches (QuilloMasterProcessor& processor)
{
    // Reaching the deadline records a failure but does not end the test, because EXPECT lets the
    // caller go on.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor.getGridPlayback().cellLaunchesReading() == 0; }, failureDeadline))
        << "a cell launch never came back from its read";
}

void playCellAndWait (QuilloMasterProcessor& processor, int row, int column)
{
    processor.playStackCell (row, column);
    waitForCellLaunches (processor);
}

void GridRig::putCell (int row, int column, int notes, int64_t dbId)
{
    // Spreads the notes evenly over one 4/4 bar of 1920 ticks: four notes in row 1 start at 0,
    // 480, 960 and 1440 with pitches 47 to 50. The row offset of 7 helps tell rows apart in the
    // output.
    std::vector<TestNote> list;
    for (int i = 0; i < notes; ++i)
        list.push_back ({ 40 + row * 7 + i % 12, i * 1920 / std::max (1, notes), 100, 100 });
    // Row, column and note count are all part of the name, so refilling a cell with another number
    // of notes writes a new file instead of replacing the one in use.
    const auto file = MidiFileBuilder().ticksPerQuarter (480).notes (1, list).writeTo (
        TestHome::folder().getChildFile ("grid-" + juce::String (row) + "-" + juce::String (column) + "-" + juce::String (notes) + ".mid"));
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.dbId = dbId;
    cell.snappedTicks = 1920.0;
    cell.snappedBars = 1;
    processor->getStackModel().setCell (row, column, cell);
    processor->getStackModel().setActiveVariation (row, column);
}

void GridRig::renderBlocks (int count, bool withHost)
{
    renderWithHost = withHost; // read by the render thread once it is asked
    renderer->renderBlocks (count);
}

void EventLog::onEvent (const ActivityEvent& event, juce::int64)
{
    const juce::ScopedLock held (lock);
    events.push_back (event);
}

int EventLog::count (const juce::String& name) const
{
    // The same lock guards onEvent, so an event arriving from another thread cannot move the
    // vector's storage during the walk.
    const juce::ScopedLock held (lock);
    int found = 0;
    for (const auto& e : events)
        found += e.name == name ? 1 : 0;
    return found;
}
} // namespace quillo::test

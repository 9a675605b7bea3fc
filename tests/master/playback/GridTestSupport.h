#pragma once

#include "app/activity/QuilloActivity.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/AudioThreadStandIn.h"
#include "tests/support/ScriptedPlayHead.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace quillo::test
{
// A cell launch reads the cell's file on the grid's worker and launches when the read
// comes back on the message thread: these wait (message loop running) until every
// launch clicked so far has done so.
void waitForCellLaunches (QuilloMasterProcessor& processor);
void playCellAndWait (QuilloMasterProcessor& processor, int row, int column);

// A Doruvu prepared at 48 kHz with a scripted host, a grid filled by the test and
// blocks rendered on a render thread of their own; "Sync to DAW" and auto-follow
// as the test asks. The built-in synthesiser uses the small test SoundFont.
class GridRig
{
public:
    static constexpr int blockSize = 480; // 0.02 quarter notes at 120 bpm
    explicit GridRig (bool dawSync = true, bool autoFollow = false);
    ~GridRig();

    // A one-bar cell of `notes` notes in the row's cell, the row's active variation.
    void putCell (int row, int column, int notes = 4, int64_t dbId = -1);
    // Renders blocks on a render thread (joined before it returns); with the host
    // set the scripted transport moves on after each block, without it the
    // processor has no play head at all.
    void renderBlocks (int count, bool withHost = true);
    // playStackCell, waited for (waitForCellLaunches).
    void playCell (int row, int column) { playCellAndWait (*processor, row, column); }

    const CellSnapshot& published (int row) const { return processor->getRowPublisher().lastPublished (row); }
    const QuilloMasterProcessor::PendingLaunch& record (int row) const { return processor->getPendingLaunch (row); }

    std::unique_ptr<QuilloMasterProcessor> processor;
    ScriptedPlayHead head;

    // What the Doruvu sent to the host's MIDI output, each event with the number of
    // its block (from 0 over the rig's life); read between renders only.
    struct HostEvent
    {
        int block = 0;
        int sample = 0;
        juce::MidiMessage message;
    };
    std::vector<HostEvent> hostEvents;
    int blocksRendered = 0;

private:
    void renderBlock();

    juce::AudioBuffer<float> audio { 2, blockSize };
    juce::MidiBuffer midi;
    bool renderWithHost = true;
    // One render thread for the rig's life (the audio thread is one thread per prepare).
    std::unique_ptr<AudioThreadStandIn> renderer;
};

// Collects the activity events dispatched while it lives.
class EventLog : public QuilloActivity::Sink
{
public:
    EventLog() { QuilloActivity::addSink (this); }
    ~EventLog() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& event, juce::int64) override;
    int count (const juce::String& name) const;

    juce::CriticalSection lock;
    std::vector<ActivityEvent> events;
};
} // namespace quillo::test

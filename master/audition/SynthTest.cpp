/*
 * Plays a fixed three-note chord through the audition engine on the built-in synthesiser, then
 * returns to the earlier output. playSynthTest saves the route and loop flag, switches the output
 * and hands over the clip; stopSynthTest undoes the switch, and `active` tells both whether a test
 * is running.
 */
#include "master/audition/SynthTest.h"

#include "app/log/QuilloLog.h"
#include "core/audition/AuditionEngine.h"
#include "master/audition/AuditionController.h"

#include <juce_events/juce_events.h>

namespace quillo::master
{
namespace
{
constexpr int hostRoute = 0, receiverRoute = 1, previewRoute = 2;

int routeOfMode (int mode)
{
    // Mode 0, like any value but 1 and 2, becomes the preview route 2. modeOfRoute is the inverse:
    // mode 2 goes to route 0 and back to 2.
    return mode == 1 ? receiverRoute : (mode == 2 ? hostRoute : previewRoute);
}

int modeOfRoute (int route)
{
    return route == receiverRoute ? 1 : (route == hostRoute ? 2 : 0);
}

std::unique_ptr<AuditionClip> chordClip()
{
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 4.0;
    clip->dbId = -1;
    for (const int note : { 60, 64, 67 })
        clip->events.push_back ({ 0.0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 102) });
    for (const int note : { 60, 64, 67 })
        clip->events.push_back ({ 4.0, juce::MidiMessage::noteOff (1, note, (juce::uint8) 0) });
    return clip;
}
} // namespace

SynthTest::SynthTest (Owner o) : owner (std::move (o)) {}

void SynthTest::playSynthTest()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("Synth test skipped: not on message thread");
        return;
    }
    // Stopping first puts the saved loop flag back; without it a second start would save the
    // test's own false.
    if (owner.active.load())
        stopSynthTest();

    auto& audition = owner.audition;
    savedRoute = routeOfMode (owner.unifiedOutputMode.load());
    savedLoop = audition.auditionLoop;
    owner.applyOutputMode (0);

    audition.auditionLoop = false;
    owner.engine.setLooping (false);
    audition.browserLoopRegion.start = 0.0;
    audition.browserLoopRegion.end = 1.0;
    owner.engine.clearLoopRegion();
    audition.readyInternalSynth();

    audition.fileAuditionPath.clear();
    audition.fileAuditionDbId = -1;
    audition.auditionFileTempo = 0.0;
    audition.clearTransportStartArm();

    owner.engine.playClip (chordClip());
    owner.active = true;
    QuilloLog::write ("Synth test started: C/E/G ch1, 2s at 120 BPM, TPQ 480");
}

void SynthTest::stopSynthTest()
{
    // Runs even with no test active, so a plain audition is stopped too, but the saved values are
    // restored only after a test.
    owner.audition.stopAudition();
    if (! owner.active.load())
        return;
    owner.audition.auditionLoop = savedLoop;
    owner.engine.setLooping (savedLoop);
    owner.applyOutputMode (modeOfRoute (savedRoute));
    owner.active = false;
    QuilloLog::write ("Synth test stopped: audition buffer flushed and previous output restored");
}
} // namespace quillo::master

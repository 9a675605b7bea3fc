/*
 * Plays one clip in step with the host and writes its events into the Receiver's MIDI output.
 * load() and stop() act on the engine first and then publish a command generation; render()
 * compares that with the activated generation and lets the engine launch only when they match.
 * Events go through a scratch buffer, which render() filters into the output and recordFirstNote()
 * reads again for the diagnostics. prepare() sizes that buffer and clears the state that render()
 * carries between blocks.
 */
#include "receiver/ReceiverLocalAudition.h"

#include "receiver/ReceiverDiagnostics.h"
#include "receiver/ReceiverStatus.h"

#include <cmath>

// Loop settings, speed and launch mode are set before the clip is handed over, so they are in
// place when the new generation becomes visible. The clip must not be null, as its launch mode is
// read here.
void ReceiverLocalAudition::load (std::unique_ptr<AuditionEngine::AuditionClip> clip, uint64_t commandGeneration,
                                  double speed, bool loop, bool region, double regionStart, double regionEnd)
{
    auditionEngine.setLooping (loop);
    if (region)
        auditionEngine.setLoopRegion (regionStart, regionEnd);
    else
        auditionEngine.clearLoopRegion();
    localSpeed = speed;
    // Read before the move below, which leaves the pointer empty.
    localLaunchMode = (int32_t) clip->launchMode;
    auditionEngine.playClip (std::move (clip));
    // Last: the audio thread takes the generation as the sign that the clip is there.
    localCommandGen = commandGeneration;
}

// A stop carries a generation as well, so render() treats it as a new command and the activation
// of the clip before it no longer matches.
void ReceiverLocalAudition::stop (uint64_t commandGeneration)
{
    auditionEngine.stop();
    localCommandGen = commandGeneration;
}

void ReceiverLocalAudition::prepare (int maximumBlockSize)
{
    // Generation 0 counts as no command, so nothing is activated until the next load or stop
    // publishes one.
    localCommandGen = 0;
    lastLocalCommandGen = 0;
    localRanWithTransport = false;
    localLastPpq = 0.0;
    // Sixteen bytes per sample with a floor of 4096: a block of 128 gets 4096, a block of 512 gets
    // 8192. Reserving here keeps allocation out of the audio thread.
    auditionScratch.ensureSize ((size_t) juce::jmax (4096, maximumBlockSize * 16));
}

void ReceiverLocalAudition::render (juce::MidiBuffer& out, int numSamples, double sampleRate,
                                    const juce::AudioPlayHead::PositionInfo& position, uint64_t activatedGeneration,
                                    ReceiverStatus& status, ReceiverDiagnostics& diagnostics,
                                    int cellNotesPending) noexcept
{
    const auto generation = localCommandGen.load();
    // A new command forgets that the previous clip ran, so the re-arm test below cannot fire on a
    // position left by that clip.
    if (generation != lastLocalCommandGen)
    {
        lastLocalCommandGen = generation;
        localRanWithTransport = false;
    }

    const bool playing = position.getIsPlaying();
    const auto hostTempo = position.getBpm();
    // A missing, zero or negative host tempo becomes 120, so the product with the clip speed
    // further down stays usable.
    const double tempo = hostTempo.hasValue() && *hostTempo > 0.0 ? *hostTempo : 120.0;
    // Zero is ruled out explicitly: without a slot the activated generation is 0 too, and the two
    // would otherwise match.
    const bool activated = generation != 0 && activatedGeneration == generation;

    auto sync = AuditionHostSync::fromHostPosition (position, numSamples, tempo, sampleRate);
    sync.hostPlaying = playing && activated; // the launch gate
    // Keeps the host's real transport state, while hostPlaying above stays false until activation.
    sync.hostRunning = playing;
    // The clock fields repeat the host's, gate included, so the engine sees a single time source.
    // They have to be copied after hostPlaying is overridden.
    sync.clockPlaying = sync.hostPlaying;
    sync.clockHasPpq = sync.hostHasPpq;
    sync.clockInternal = false;
    sync.clockPpq = sync.hostPpq;
    sync.clockPpqEnd = sync.hostPpqEnd;
    sync.clockNextBar = sync.hostNextBar;
    sync.clockNextBeat = sync.hostNextBeat;

    auditionScratch.clear();
    if (activated)
        recordTransportEdges (sync, position, numSamples, sampleRate, generation, diagnostics);
    else
        diagnostics.lastRecording = false;
    // A jump back into a pre-roll after the clip ran waits for the transport start again.
    if (activated && playing && sync.hostHasPpq && localRanWithTransport && localLastPpq >= 0.0 && sync.hostPpq < 0.0
        && auditionEngine.rearmActiveTransportStart (auditionScratch))
    {
        // Reached when the last block began at 2.0 and this one begins at -4.0, for example, but
        // not on a move from -1.0 to -4.0. The engine call stands last in the condition because it
        // acts: it runs only once the other tests hold. Forgetting the old note lets the first
        // note after the restart be recorded again.
        diagnostics.forgetLocalNote();
        diagnostics.localRearm.set (ReceiverDiagnostics::rearmGeneration, (double) generation);
        diagnostics.localRearm.set (ReceiverDiagnostics::rearmFrom, localLastPpq);
        diagnostics.localRearm.set (ReceiverDiagnostics::rearmTo, sync.hostPpq);
        diagnostics.localRearm.publish();
    }

    // Held back until activated: the engine's launch gate stops quantised launches
    // only, and an immediate clip must not start before the Doruvu lets it.
    auditionEngine.fillNextBlock (auditionScratch, numSamples, localSpeed.load() * tempo, sampleRate, sync, activated);

    for (const auto metadata : auditionScratch)
    {
        // Events outside this block are dropped, as their offset would be invalid in the output.
        if (metadata.samplePosition < 0 || metadata.samplePosition >= numSamples)
            continue;
        out.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
        // A note-on with velocity 0 is a note-off in MIDI, so it is not reported as a sent note.
        if (metadata.numBytes == 3 && (metadata.data[0] & 0xf0) == 0x90 && metadata.data[2] > 0)
            status.noteSent (metadata.data[2]);
    }

    // Stored after the re-arm test, which needs the previous block's position. Blocks without a
    // beat position leave it unchanged.
    if (activated && playing && sync.hostHasPpq)
    {
        localLastPpq = sync.hostPpq;
        localRanWithTransport = true;
    }
    if (activated)
        recordFirstNote (sync, position, numSamples, generation, diagnostics, cellNotesPending);
}

// Writes two independent records: one at each change of the recording flag, and one for the first
// playing block, held to a single entry by localEdgeLogged. Fields are set before publish(), which
// hands the record over.
void ReceiverLocalAudition::recordTransportEdges (const AuditionHostSync& sync,
                                                  const juce::AudioPlayHead::PositionInfo& position, int numSamples,
                                                  double sampleRate, uint64_t generation,
                                                  ReceiverDiagnostics& diagnostics) noexcept
{
    using D = ReceiverDiagnostics;
    const auto timing = ReceiverBlockTiming::of (&position, numSamples, sampleRate);
    if (timing.recording != diagnostics.lastRecording)
    {
        auto& record = diagnostics.localRec;
        record.set (D::recGeneration, (double) generation);
        record.set (D::recFlag, timing.recording ? 1 : 0);
        record.set (D::recTime, timing.timeSamples);
        record.set (D::recStart, sync.hostPpq);
        record.set (D::recEnd, sync.hostPpqEnd);
        record.publish();
        diagnostics.lastRecording = timing.recording;
    }
    if (position.getIsPlaying() && ! diagnostics.localEdgeLogged)
    {
        auto& record = diagnostics.localEdge;
        const auto barStart = position.getPpqPositionOfLastBarStart();
        record.set (D::edgeGeneration, (double) generation);
        record.set (D::edgeRecording, timing.recording ? 1 : 0);
        record.set (D::edgeBlockSize, numSamples);
        record.set (D::edgeSampleRate, sampleRate);
        record.set (D::edgeTime, timing.timeSamples);
        record.set (D::edgeStart, sync.hostPpq);
        record.set (D::edgeEnd, sync.hostPpqEnd);
        record.set (D::edgeBarStart, barStart.hasValue() ? *barStart : 0.0);
        record.set (D::edgeBarStartGiven, barStart.hasValue() ? 1 : 0);
        diagnostics.localEdgeLogged = true;
        record.publish();
    }
}

// Walks the block once to find the first sounding note and then its end. As the buffer is ordered
// by time, a note that starts and stops within one block is caught in the same walk.
void ReceiverLocalAudition::recordFirstNote (const AuditionHostSync& sync,
                                             const juce::AudioPlayHead::PositionInfo& position, int numSamples,
                                             uint64_t generation, ReceiverDiagnostics& diagnostics,
                                             int cellNotesPending) noexcept
{
    using D = ReceiverDiagnostics;
    const bool playing = position.getIsPlaying();
    const auto timing = ReceiverBlockTiming::of (&position, numSamples, 0.0);
    for (const auto metadata : auditionScratch)
    {
        const auto* data = metadata.data;
        const int offset = metadata.samplePosition;
        if (playing && ! diagnostics.localNoteLogged && metadata.numBytes == 3 && (data[0] & 0xf0) == 0x90 && data[2] > 0)
        {
            auto& note = diagnostics.localNote;
            note.set (D::noteGeneration, (double) generation);
            note.set (D::noteRecording, timing.recording ? 1 : 0);
            // The low four bits count channels from 0, so status 0x92 gives channel 3.
            note.set (D::noteChannel, (data[0] & 0x0f) + 1);
            note.set (D::noteNumber, data[1]);
            note.set (D::noteOffset, offset);
            note.set (D::noteBlockSize, numSamples);
            note.set (D::noteTime, timing.timeSamples);
            note.set (D::noteStart, sync.hostPpq);
            note.set (D::noteEnd, sync.hostPpqEnd);
            diagnostics.localNoteChannel = (data[0] & 0x0f) + 1;
            diagnostics.localNoteNumber = data[1];
            // Counted on the running total rather than within the block: 4800 samples processed
            // and offset 100 give 4900.
            diagnostics.firstNoteOnSample = diagnostics.processedSamples + offset;
            diagnostics.firstNotePending = true;
            diagnostics.firstNoteRec.set (D::firstChannel, diagnostics.localNoteChannel);
            diagnostics.firstNoteRec.set (D::firstNote, diagnostics.localNoteNumber);
            diagnostics.firstNoteRec.set (D::firstOnPpq, sync.hostPpq);
            diagnostics.firstNoteRec.set (D::firstCellPending, cellNotesPending);
            diagnostics.localNoteLogged = true;
            note.publish();
            // The note-on that starts the record is not also tested as its own end.
            continue;
        }
        if (diagnostics.localOffLogged || ! diagnostics.endsFirstLocalNote (data, metadata.numBytes, false))
            continue;
        auto& off = diagnostics.localOff;
        off.set (D::offRecording, timing.recording ? 1 : 0);
        off.set (D::offOffset, offset);
        off.set (D::offTime, timing.timeSamples);
        off.set (D::offStart, sync.hostPpq);
        off.set (D::offEnd, sync.hostPpqEnd);
        diagnostics.localOffLogged = true;
        // A third byte of exactly 64 is filed as endByClipFlush, other values as endByClip. An end
        // already recorded is kept, though the note-off record itself is still published.
        if (diagnostics.firstNotePending && ! diagnostics.firstNoteDone)
            diagnostics.completeFirstNote (offset, data[2] == 64 ? D::endByClipFlush : D::endByClip, data[2]);
        off.publish();
    }
}

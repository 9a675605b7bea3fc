/*
 * Keeps the audio thread's one-shot guards and first-note tracking, and turns published records
 * into log text on the heartbeat side. A record's fields are stored first and its counter is
 * raised last; the log loads that counter with acquire before it reads the fields, so it sees
 * values at least as new as that publication. The log's own copies of the counters tell which
 * records are new.
 */
#include "receiver/ReceiverDiagnostics.h"

#include <cmath>
#include <cstdio>

namespace
{
juce::String fixed (double value, int decimals)
{
    char text[64];
    // snprintf cuts at the buffer's end and still terminates the text, so a huge value prints at
    // most 63 characters.
    std::snprintf (text, sizeof (text), "%.*f", decimals, value);
    return text;
}

juce::String whole (double value)
{
    // Rounds to the nearest integer and keeps the sign, so the -1 that marks an unknown value
    // stays readable.
    return juce::String ((juce::int64) std::llround (value));
}

juce::String unsignedWhole (double value)
{
    // Negative values become 0 first, because converting a negative double to an unsigned type is
    // undefined. Whole numbers are exact up to 2^53, the limit of a double.
    return juce::String ((juce::uint64) (value < 0.0 ? 0.0 : std::round (value)));
}

juce::String span (const ReceiverDiagRecord& record, int start, int end)
{
    return fixed (record.get (start), 6) + ".." + fixed (record.get (end), 6);
}

const char* launchName (int mode)
{
    switch (mode)
    {
        case 0: return "Immediate";
        case 1: return "Beat";
        case 2: return "Bar";
        case 3: return "TransportStart";
        default: return "n/a";
    }
}

const char* endSourceName (int source)
{
    switch (source)
    {
        case ReceiverDiagnostics::endByClip: return "clip";
        case ReceiverDiagnostics::endByClipFlush: return "flush";
        case ReceiverDiagnostics::endByStream: return "ring";
        case ReceiverDiagnostics::endByPanic: return "panic";
        default: return "n/a";
    }
}

// True, and remembers the counter, when the record was filled since it was last seen.
bool moved (const ReceiverDiagRecord& record, uint32_t& seen)
{
    const auto now = record.counter.load (std::memory_order_acquire);
    // Tested for any difference, not for a larger value, so a counter that wraps to 0 still counts
    // as moved. Three publications between two calls, say from 4 to 7, give one line.
    if (now == seen)
        return false;
    seen = now;
    return true;
}
} // namespace

void ReceiverDiagnostics::prepare() noexcept
{
    // The first-note state and noteRxCaptured are left alone here; transportStopped() resets
    // those.
    localEdgeLogged = localNoteLogged = localOffLogged = false;
    localNoteChannel = 0;
    localNoteNumber = -1;
    lastRecording = false;
}

void ReceiverDiagnostics::transportStopped() noexcept
{
    noteRxCaptured = false;
    localEdgeLogged = localNoteLogged = localOffLogged = false;
    firstNotePending = firstNoteDone = false;
    // Channel 0 and note -1 mean that no note is followed: endsFirstLocalNote() returns false for
    // a negative note, and the channels it compares run from 1 to 16.
    localNoteChannel = 0;
    localNoteNumber = -1;
    firstNoteOnSample = -1;
}

void ReceiverDiagnostics::forgetLocalNote() noexcept
{
    // localEdgeLogged keeps its value, unlike in transportStopped().
    localNoteLogged = localOffLogged = false;
    localNoteChannel = 0;
    localNoteNumber = -1;
}

void ReceiverDiagnostics::completeFirstNote (int offset, int source, int velocity) noexcept
{
    // The end is the running sample count plus the offset in this block. With 48000 samples
    // processed, offset 100 and a note-on at 47600, the length is 500. It is -1 when no note-on
    // was noted.
    firstNoteRec.set (firstLength, firstNoteOnSample < 0 ? -1.0 : (double) (processedSamples + offset - firstNoteOnSample));
    firstNoteRec.set (firstEndSource, source);
    firstNoteRec.set (firstEndVelocity, velocity);
    firstNotePending = false;
    firstNoteDone = true;
    // Must stay last: the release in publish() is what makes the fields stored above visible to
    // the log.
    firstNoteRec.publish();
}

bool ReceiverDiagnostics::endsFirstLocalNote (const uint8_t* data, int length, bool controllersToo) const noexcept
{
    // The length is tested before data[0] is read. The low four bits hold the channel from 0, so
    // status 0x93 is channel 4.
    if (localNoteNumber < 0 || length < 1 || (data[0] & 0x0f) + 1 != localNoteChannel)
        return false;
    const auto kind = data[0] & 0xf0;
    // In MIDI a note-on with velocity 0 is a note-off, so both forms end the note.
    if (length == 3 && data[1] == localNoteNumber && (kind == 0x80 || (kind == 0x90 && data[2] == 0)))
        return true;
    // Controllers 123 (all notes off) and 120 (all sound off) end it without naming its number, so
    // they count only when the caller asks for them.
    return controllersToo && length == 3 && kind == 0xb0 && (data[1] == 123 || data[1] == 120);
}

ReceiverBlockTiming ReceiverBlockTiming::of (const juce::AudioPlayHead::PositionInfo* position, int numSamples,
                                             double sampleRate) noexcept
{
    ReceiverBlockTiming timing;
    if (position == nullptr)
        return timing;
    timing.recording = position->getIsRecording();
    if (const auto samples = position->getTimeInSamples())
        timing.timeSamples = (double) *samples;
    if (const auto ppq = position->getPpqPosition())
    {
        timing.start = *ppq;
        const auto bpm = position->getBpm();
        // Samples become seconds, then quarter notes: 480 samples at 48000 Hz and 120 bpm last
        // 0.02, so a start of 4.0 ends at 4.02. Before position 0, or without a tempo or sample
        // rate, the end stays -1.
        if (*ppq >= 0.0 && bpm.hasValue() && sampleRate > 0.0)
            timing.end = *ppq + numSamples / sampleRate * *bpm / 60.0;
    }
    return timing;
}

void ReceiverDiagnosticLog::writeNewLines (const ReceiverDiagnostics& d, const Context& c,
                                           const std::function<void (const juce::String&)>& write)
{
    using D = ReceiverDiagnostics;
    const juce::String slot (c.slot);

    if (moved (d.noteRx, seenNoteRx))
    {
        const auto& r = d.noteRx;
        write ("[REC-DIAG][NOTE-RX] ringSeq=" + unsignedWhole (r.get (D::rxSequence)) + " slot=" + slot
               + " status=0x" + juce::String::toHexString ((int) r.get (D::rxStatus)) + " ch=" + whole (r.get (D::rxChannel))
               + " note=" + whole (r.get (D::rxNote)) + " vel=" + whole (r.get (D::rxVelocity))
               + " rawOffset=" + whole (r.get (D::rxRawOffset)) + " appliedOffset=" + whole (r.get (D::rxAppliedOffset))
               + " receiverBlock=" + whole (r.get (D::rxBlockSize)) + " sr=" + fixed (r.get (D::rxSampleRate), 1)
               + " hostPpq=" + span (r, D::rxStart, D::rxEnd) + " drained=" + whole (r.get (D::rxDrained))
               + " overflow=" + whole (r.get (D::rxOverflow)) + " stale=" + whole (r.get (D::rxStale))
               + " backlog=" + whole (r.get (D::rxBacklog))
               + " decision=" + (r.get (D::rxDecision) == 0.0 ? "emit" : "panic-drop"));
    }
    if (moved (d.localRearm, seenLocalRearm))
        write ("[REC-DIAG][LOCAL-REARM] commandGen=" + unsignedWhole (d.localRearm.get (D::rearmGeneration)) + " slot=" + slot
               + " fromPpq=" + fixed (d.localRearm.get (D::rearmFrom), 6) + " toPpq=" + fixed (d.localRearm.get (D::rearmTo), 6));
    // The generation here is the snapshot id that ReceiverCellPlayer::schedule stored, not an
    // audition command's generation.
    if (moved (d.stackRearm, seenStackRearm))
        write ("[REC-DIAG][STACK-REARM] generation=" + unsignedWhole (d.stackRearm.get (D::rearmGeneration)) + " slot=" + slot
               + " fromPpq=" + fixed (d.stackRearm.get (D::rearmFrom), 6) + " toPpq=" + fixed (d.stackRearm.get (D::rearmTo), 6));
    if (moved (d.localEdge, seenLocalEdge))
    {
        // A separate flag says whether the bar start was given, so a missing one prints as n/a and
        // not as a position.
        const auto& r = d.localEdge;
        write ("[REC-DIAG][LOCAL-EDGE] commandGen=" + unsignedWhole (r.get (D::edgeGeneration)) + " slot=" + slot
               + " recording=" + whole (r.get (D::edgeRecording)) + " receiverBlock=" + whole (r.get (D::edgeBlockSize))
               + " sr=" + fixed (r.get (D::edgeSampleRate), 1) + " timeSamples=" + whole (r.get (D::edgeTime))
               + " hostPpq=" + span (r, D::edgeStart, D::edgeEnd) + " barStart="
               + (r.get (D::edgeBarStartGiven) != 0.0 ? fixed (r.get (D::edgeBarStart), 6) : juce::String ("n/a")));
    }
    // This count arrives in the context instead of a record, so it is compared directly. Several
    // realigns between calls give one line; expected 16 and host 8 print as jump -8.000.
    if (c.songRealignCount != seenSongRealign)
    {
        seenSongRealign = c.songRealignCount;
        write ("[SongPos] realign side=receiver slot=" + slot + " n=" + juce::String (c.songRealignCount)
               + " expectedPpq=" + fixed (c.songExpectedPpq, 3) + " hostPpq=" + fixed (c.songHostPpq, 3)
               + " jump=" + fixed (c.songHostPpq - c.songExpectedPpq, 3));
    }
    if (moved (d.localRec, seenLocalRec))
    {
        const auto& r = d.localRec;
        // The leading juce::String is needed because two character pointers cannot be joined with
        // +.
        write (juce::String ("[REC-DIAG][LOCAL-REC] transition=") + (r.get (D::recFlag) != 0.0 ? "START" : "STOP")
               + " commandGen=" + unsignedWhole (r.get (D::recGeneration)) + " slot=" + slot
               + " timeSamples=" + whole (r.get (D::recTime)) + " hostPpq=" + span (r, D::recStart, D::recEnd));
    }
    if (moved (d.localNote, seenLocalNote))
    {
        const auto& r = d.localNote;
        write ("[REC-DIAG][LOCAL-NOTE] commandGen=" + unsignedWhole (r.get (D::noteGeneration)) + " slot=" + slot
               + " recording=" + whole (r.get (D::noteRecording)) + " ch=" + whole (r.get (D::noteChannel))
               + " note=" + whole (r.get (D::noteNumber)) + " offset=" + whole (r.get (D::noteOffset))
               + " receiverBlock=" + whole (r.get (D::noteBlockSize)) + " timeSamples=" + whole (r.get (D::noteTime))
               + " hostPpq=" + span (r, D::noteStart, D::noteEnd));
    }
    if (moved (d.localOff, seenLocalOff))
    {
        // The off record has no generation, channel or note of its own. They are read from
        // localNote, which must still describe the note that ended.
        const auto& r = d.localOff;
        write ("[REC-DIAG][LOCAL-OFF] commandGen=" + unsignedWhole (d.localNote.get (D::noteGeneration)) + " slot=" + slot
               + " recording=" + whole (r.get (D::offRecording)) + " ch=" + whole (d.localNote.get (D::noteChannel))
               + " note=" + whole (d.localNote.get (D::noteNumber)) + " offset=" + whole (r.get (D::offOffset))
               + " timeSamples=" + whole (r.get (D::offTime)) + " hostPpq=" + span (r, D::offStart, D::offEnd));
    }
    if (moved (d.firstNoteRec, seenFirstNote))
    {
        // The launch mode and panic values come from the context of this call, not from the moment
        // the note ended.
        const auto& r = d.firstNoteRec;
        write ("[REC-DIAG][FIRSTNOTE] slot=" + slot + " launch=" + launchName (c.localLaunchMode)
               + " ch=" + whole (r.get (D::firstChannel)) + " note=" + whole (r.get (D::firstNote))
               + " onPpq=" + fixed (r.get (D::firstOnPpq), 6) + " lenSamples=" + whole (r.get (D::firstLength))
               + " offSrc=" + endSourceName ((int) r.get (D::firstEndSource))
               + " offVel=" + whole (r.get (D::firstEndVelocity)) + " panics=" + juce::String (c.panicCount)
               + " panicMask=" + juce::String (c.lastPanicMask) + " cellPending=" + whole (r.get (D::firstCellPending)));
    }
}

/*
 * Turns a run of samples into MIDI messages by cutting it into segments that end at the run's end
 * or at the end of the pass. emitClipSpan moves the beat cursor and handles the wraps, while
 * emitRange walks the events of one segment. The event index only moves forward within a pass, so
 * events must be in beat order, and code that moves the beat cursor back must also reset the index
 * to 0. Written messages update the held-note table, from which a wrap ends what still sounds.
 */
#include "core/audition/AuditionSpanWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{
// Program and bank values passed over by a jump, per channel 1..16; -1 = none.
struct SkippedVoice
{
    // Signed 16-bit values leave room for -1 beside the MIDI data range of 0 to 127.
    std::array<int16_t, 16> bankMsb;
    std::array<int16_t, 16> bankLsb;
    std::array<int16_t, 16> program;

    SkippedVoice() noexcept
    {
        bankMsb.fill (-1);
        bankLsb.fill (-1);
        program.fill (-1);
    }

    // A later value replaces an earlier one, so only the last per channel survives a jump.
    // Messages without a channel, such as system exclusive, report channel 0 and are left out, and
    // notes are not kept.
    void remember (const juce::MidiMessage& message) noexcept
    {
        const int channel = message.getChannel();
        if (channel < 1 || channel > 16)
            return;
        const auto index = (size_t) channel - 1;
        if (message.isProgramChange())
            program[index] = (int16_t) message.getProgramChangeNumber();
        else if (message.isController() && message.getControllerNumber() == 0)
            bankMsb[index] = (int16_t) message.getControllerValue();
        else if (message.isController() && message.getControllerNumber() == 32)
            bankLsb[index] = (int16_t) message.getControllerValue();
    }

    // Banks before the program, as a synthesiser expects them.
    void emit (juce::MidiBuffer& buffer, int sample) const noexcept
    {
        for (size_t i = 0; i < 16; ++i)
        {
            // The index is the channel less one, as in the status byte: channel 10 has index 9 and
            // gives 0xB9 and 0xC9.
            const auto channelBits = (uint8_t) i;
            if (bankMsb[i] >= 0)
                addRaw (buffer, sample, { (uint8_t) (0xB0 | channelBits), 0, (uint8_t) bankMsb[i] }, 3);
            if (bankLsb[i] >= 0)
                addRaw (buffer, sample, { (uint8_t) (0xB0 | channelBits), 32, (uint8_t) bankLsb[i] }, 3);
            // A program change is two bytes long, so the third is padding and is not sent.
            if (program[i] >= 0)
                addRaw (buffer, sample, { (uint8_t) (0xC0 | channelBits), (uint8_t) program[i], 0 }, 2);
        }
    }

    static void addRaw (juce::MidiBuffer& buffer, int sample, std::array<uint8_t, 3> bytes, int size) noexcept
    {
        buffer.addEvent (bytes.data(), size, sample);
    }
};

int64_t roundToSample (double samples) noexcept
{
    // Clamped before the cast: a far-away event must not overflow it.
    return std::isnan (samples) ? 0 : (int64_t) std::round (std::clamp (samples, -1.0e15, 1.0e15));
}
} // namespace

// At 24000 samples per beat, a 4-beat loop with its cursor at 3.99 and 512 samples to fill first
// writes 240 samples, ends the held notes at sample 240, then writes 272 from the loop start. The
// rules are passed by value because they change after the first segment.
AuditionSpanWriter::SpanResult AuditionSpanWriter::emitClipSpan (const AuditionClip& clip, juce::MidiBuffer& buffer, int firstSample, int sampleCount,
                                                                 double samplesPerBeat, const RegionBounds& bounds, HandoffRules rules) noexcept
{
    SpanResult result;
    const double s = samplesPerBeat;
    const double rs = bounds.startBeats;
    const double re = bounds.endBeats;
    // A pass shorter than one sample would wrap for ever.
    if (! (roundToSample ((re - rs) * s) >= 1))
        return result;

    int f = firstSample;
    int n = sampleCount;
    while (n > 0)
    {
        if (! cursor.active)
            return result;

        // Samples left in this pass; under half a sample rounds to 0 and restarts it. That branch
        // uses up no samples, and the length check above keeps it from repeating endlessly.
        const auto r = roundToSample ((re - cursor.cursorBeats) * s);
        if (r < 1)
        {
            // At or past the end, looping or not: the pass starts again.
            rules.resumedInPlace = rules.resumeFromValid = false;
            heldNotes.emitFlush (buffer, f);
            cursor.cursorBeats = rs;
            cursor.eventCursor = 0;
            result.tailSuppressed = false;
            continue;
        }

        // The minimum is taken in 64 bits, as the distance to the end may not fit an int.
        const int g = (int) std::min<int64_t> (r, n);
        // Note-ons are held back only if the span stops short of the pass's end. When r equals n
        // the pass completes, so its notes play. tailStartBeats tells the caller where the missing
        // notes begin.
        const bool suppress = r > n && rules.willResumeInPlace;
        if (suppress)
        {
            result.tailSuppressed = true;
            result.tailStartBeats = cursor.cursorBeats;
        }

        // Rounding may carry the segment slightly beyond the end, so its last beat is capped there
        // and events of the next pass stay out.
        emitRange (clip, buffer, cursor.cursorBeats, std::min (cursor.cursorBeats + g / s, re), f, g, s, rules, g == n, suppress);

        const bool reachedEnd = r <= n;
        f += g;
        n -= g;
        // The allowances for resuming concern only the join at the span's first sample.
        rules.resumedInPlace = rules.resumeFromValid = false;
        cursor.cursorBeats += g / s;
        if (! reachedEnd)
            continue;

        if (bounds.loop)
        {
            cursor.cursorBeats = rs;
            cursor.eventCursor = 0;
            if (n == 0)
            {
                // A wrap on the block end: its note-offs open the next block.
                cursor.flushPending = heldNotes.hasActiveNotes();
                return result;
            }
            heldNotes.emitFlush (buffer, f);
            continue;
        }

        // As with a wrap, note-offs due exactly at the span's end are left pending, because that
        // sample lies outside the span.
        if (n == 0)
            cursor.flushPending = heldNotes.hasActiveNotes();
        else
            heldNotes.emitFlush (buffer, f);
        result.ended = true;
        return result;
    }
    return result;
}

// Covers beats from fromBeats up to but not including toBeats. Suppressing note-ons still lets
// controllers, programs and note-offs through, and a skipped event is consumed like a written one.
void AuditionSpanWriter::emitRange (const AuditionClip& clip, juce::MidiBuffer& buffer, double fromBeats, double toBeats, int firstSample,
                                    int sampleCount, double samplesPerBeat, const HandoffRules& rules, bool lastSegment, bool suppressNoteOns) noexcept
{
    const auto& events = clip.events;
    // Half a sample expressed in beats, about 0.00002 at 24000 samples per beat.
    const double lateLimit = fromBeats - 0.5 / samplesPerBeat;
    // A loop region decoded from 32-bit fractions starts up to a billionth of its
    // clip after a note placed exactly on it; such a note is on time, not late.
    const double onTime = fromBeats - 1.0e-9 * std::max (1.0, clip.lengthBeats);
    const auto isProtected = [&rules] (const AuditionEvent& e) { return rules.resumeFromValid && e.beats >= rules.resumeFromBeats; };

    // Catch up after a jump, keeping the programs and banks passed over in force.
    SkippedVoice skipped;
    bool skippedAny = false;
    while (cursor.eventCursor < events.size())
    {
        const auto& e = events[(size_t) cursor.eventCursor];
        // Stops at the first event that is on time, protected, or a note-on within half a sample
        // of a resumed position; the loop below then decides on it.
        if (! (e.beats < onTime) || isProtected (e) || (rules.resumedInPlace && e.message.isNoteOn() && e.beats >= lateLimit))
            break;
        skipped.remember (e.message);
        skippedAny = true;
        ++cursor.eventCursor;
    }
    // Sent before the segment's own events, so its first note already has the right program.
    if (skippedAny)
        skipped.emit (buffer, firstSample);

    for (; cursor.eventCursor < events.size(); ++cursor.eventCursor)
    {
        const auto& e = events[(size_t) cursor.eventCursor];
        if (! (e.beats < toBeats))
            break;

        const auto offset = roundToSample ((e.beats - fromBeats) * samplesPerBeat);
        const bool noteOn = e.message.isNoteOn();
        bool late = e.beats < onTime && ! isProtected (e);
        if (noteOn && rules.resumedInPlace)
            late = late && e.beats < lateLimit;

        // An event 0.3 samples before the end of a 512-sample segment rounds to offset 512. At a
        // hand-over such a note-on is dropped; otherwise it is moved back to 511.
        const bool skip = noteOn ? (suppressNoteOns || late || (rules.cutAtHandover && lastSegment && offset >= sampleCount)) : late;
        if (skip)
            continue;

        // Protected events can lie before the segment and have negative offsets, so they are
        // raised to its first sample.
        buffer.addEvent (e.message, firstSample + (int) std::clamp<int64_t> (offset, 0, sampleCount - 1));
        heldNotes.updateActiveFlags (e.message);
    }
}

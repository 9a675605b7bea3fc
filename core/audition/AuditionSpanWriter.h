#pragma once

#include "core/audition/AuditionClip.h"
#include "core/audition/AuditionHeldNotes.h"
#include "core/audition/AuditionPlayCursor.h"

// Writes a clip's messages for a run of samples into the block's buffer at
// sample-accurate offsets, wrapping over the clip or its loop region and
// ending held notes at every wrap. Audio thread only: it reads the clip, the
// cursor and the held-note table and allocates nothing.
class AuditionSpanWriter
{
public:
    // How a span meets a clip that takes over from it or that it continues.
    struct HandoffRules
    {
        bool cutAtHandover = false;     // drop note-ons that would fall at or after the span's end
        bool willResumeInPlace = false; // the final segment, short of the loop end, starts no notes
        bool resumedInPlace = false;    // note-ons up to half a sample before the span start still play
        bool resumeFromValid = false;   // events from resumeFromBeats before the span start play at its first sample
        double resumeFromBeats = 0.0;
    };

    struct RegionBounds
    {
        double startBeats = 0.0;
        double endBeats = 0.0;
        bool hasRegion = false;
        bool loop = false;
    };

    struct SpanResult
    {
        bool tailSuppressed = false; // the final segment started no notes
        double tailStartBeats = 0.0; // where it began
        bool ended = false;          // a clip that does not loop reached its end: the caller stops
    };

    AuditionSpanWriter (AuditionPlayCursor& cursor, AuditionHeldNotes& heldNotes) noexcept : cursor (cursor), heldNotes (heldNotes) {}

    SpanResult emitClipSpan (const AuditionClip& clip, juce::MidiBuffer& buffer, int firstSample, int sampleCount, double samplesPerBeat,
                             const RegionBounds& bounds, HandoffRules rules) noexcept;

    void emitRange (const AuditionClip& clip, juce::MidiBuffer& buffer, double fromBeats, double toBeats, int firstSample, int sampleCount,
                    double samplesPerBeat, const HandoffRules& rules, bool lastSegment, bool suppressNoteOns) noexcept;

private:
    AuditionPlayCursor& cursor;
    AuditionHeldNotes& heldNotes;
};

#pragma once

#include "core/audition/AuditionClip.h"
#include "core/audition/TransformChain.h"

#include <array>
#include <cstdint>
#include <memory>

// Turns a library file into a clip: read, transformed by the chain, sorted and
// measured in whole bars. Message thread and workers, never the audio thread.
struct AuditionClipBuilder
{
    // Null when the file cannot be read, is SMPTE-timed or holds no channel
    // messages. programs (index 0 = channel 1, negative = leave alone) are put
    // into the sequence when given. With usePatternLength the clip loops over
    // the beat axis the thumbnails draw. Logs nothing: callers tell the user.
    static std::unique_ptr<AuditionClip> buildClipFromFile (const juce::String& path, const TransformChain& chain, int64_t dbId,
                                                            double startNorm, const std::array<int, 16>* programs, bool usePatternLength);

    // The clip's events from a sorted sequence whose time stamps are in ticks at ppq.
    static std::vector<AuditionEvent> eventsFromSequence (const juce::MidiMessageSequence& sequence, int ppq);
};

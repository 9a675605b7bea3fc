#pragma once

#include "core/audition/AuditionClip.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// The local-audition command file (".qlac") a Doruvu writes for its Receiver and the
// Receiver reads: magic, version, the clip's length, start and library id, the event
// count, then each event as beats, a length byte and 1 to 3 message bytes. Both
// sides use this one description of it.
struct LocalAuditionFile
{
    static constexpr uint32_t magic = 0x516c4163;
    static constexpr uint32_t version = 1;
    // What a reader accepts at most.
    static constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;
    static constexpr uint32_t maxEvents = 1000000;
};

// The file's bytes for a clip: its 1- to 3-byte events in clip order (longer
// messages are left out). Any thread.
juce::MemoryBlock localAuditionFileBytes (const AuditionClip& clip);

// Reads a file, checking every field; none when any check fails. Reads only. Any
// thread but the audio thread.
std::unique_ptr<AuditionClip> readLocalAuditionFile (const juce::File& file);

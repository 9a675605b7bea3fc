#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// When a published clip starts playing.
enum class AuditionLaunchMode : int32_t
{
    Immediate = 0,
    NextBeat = 1,
    NextBar = 2,
    TransportStart = 3
};

// One message of a clip, placed in quarter-note beats from the clip start; the
// message's own time stamp is always 0.
struct AuditionEvent
{
    double beats = 0.0;
    juce::MidiMessage message;
};

// A prepared clip: built on the message thread or a worker, owned through a
// unique pointer until AuditionEngine::playClip takes it, then only read by the
// audio thread and destroyed by the message thread.
struct AuditionClip
{
    std::vector<AuditionEvent> events; // by beats; controllers and programs first at equal beats
    double lengthBeats = 0.0;          // one pass, whole bars; 0 or less never plays
    double startNorm = 0.0;            // 0..1 of lengthBeats
    int64_t dbId = -1;                 // -1: not in the library
    uint64_t generation = 0;           // stamped by playClip
    AuditionLaunchMode launchMode = AuditionLaunchMode::Immediate;
    bool resumeInPlace = false;        // keep the position when replacing a clip of the same file and length
    bool alignToSongPosition = false;  // start from the host's song position at launch
    bool autoDrums = false;            // moved to the drum channel by the automatic instrument choice
    int32_t autoProgram = -1;          // GM program of the automatic instrument choice; -1 none
};

#pragma once

#include "core/audition/TransformChain.h"

#include <juce_core/juce_core.h>

enum class AuditionLaunchMode : int32_t;

namespace quillo::ui
{
// The verbs the audition does.
namespace command
{
// The library file's audition starts, or stops when it plays.
struct StartOrStopAudition
{
    juce::int64 fileId = 0;
};
// The running library audition restarts in place through the new chain (a key shift,
// groove or drum-map change); the transform generation rises.
struct ReAuditionAfterToolChange
{
};
// The same after a chord-fit change.
struct ReAuditionAfterChordFitChange
{
};
// A tool change the previews redraw for: the transform generation rises.
struct TransformChanged
{
};
// The transform generation the previews compare.
struct TransformGeneration
{
    using Result = int;
};
// The tool chain plus the selected file's stored shift.
struct ActiveTransform
{
    using Result = TransformChain;
};
// The drum mapping alone while its mapped preview of the selected file plays, else the active chain.
struct MappedPreviewTransform
{
    using Result = TransformChain;
};
// The loop of a file other than the selected one changed or was reset.
struct LoopChangedForFile
{
    juce::int64 fileId = 0;
    juce::String path;
    double start = 0.0, end = 1.0;
};
struct LoopResetForFile
{
    juce::int64 fileId = 0;
    juce::String path;
};
// The drum map's audition of the selected file, plain or mapped.
struct PlayOrStopDrumMapAudition
{
    bool mapped = false;
};
struct SeekDrumMapAudition
{
    juce::int64 fileId = 0;
    double position = 0.0;
    bool mapped = false;
};
// A running browser preview moves to the output just chosen.
struct RepublishAuditionForOutput
{
};
// The browser audition now plays this library file.
struct AuditionTaken
{
    juce::int64 fileId = 0;
};
// A drag leaving the list stops the audition when the settings ask it.
struct StopAuditionForDrag
{
};
// A newly selected file plays when the settings ask it, else the transport-start arm follows it.
struct AutoPlaySelection
{
    juce::int64 fileId = 0;
};

// A galaxy point was clicked: its file is selected and plays as the settings ask.
struct PickFromGalaxy
{
    juce::int64 fileId = 0;
};
// The library file's audition starts in this launch mode (a remote command).
struct StartAudition
{
    juce::int64 fileId = 0;
    AuditionLaunchMode mode {};
};
// The host transport started: the armed audition starts; true when one did.
struct CommitArmedAudition
{
    using Result = bool;
};

// A click at a fraction of the file's thumbnail axis.
struct SeekAudition
{
    juce::int64 fileId = 0;
    double position = 0.0;
};
// The tempo the audition plays at, by the processor's rule.
struct AuditionTempo
{
    using Result = double;
};
// The browser audition takes the loop region the library file plays.
struct ApplyLoopRegionForAudition
{
    juce::int64 fileId = 0;
};
} // namespace command
} // namespace quillo::ui

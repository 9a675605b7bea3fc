#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

class AuditionEngine;

namespace quillo::master
{
class AuditionController;
class AuditionStream;
class GridRows;
class MidiOutputSink;
class PreviewPath;
class SystemSynthEngine;
struct BlockStatus;

// The window's one view of the audition, and the place where the message thread
// turns the audio thread's counters into log lines (so the audio thread never logs)
// and persists a device change the output sink's worker made.
// Threads: message thread only; the counters are read without locks, taken-and-
// cleared ones by atomic exchange. The copies of what was last reported belong here.
class AuditionStateReport
{
public:
    struct AuditionState
    {
        bool playing = false;
        bool active = false;
        int64_t dbId = -1;
        int64_t fileDbId = -1;
        float progress = 0.0f;
        double lengthBeats = 0.0;
        bool launchArmed = false;
        int64_t armedDbId = -1;
        int32_t armedLaunchMode = 0;
        juce::String filePath;
        int32_t receiverMissing = 0;
        bool autoDrums = false;
        int32_t autoProgram = -1;

        // The library file it names: the playing one, else the one armed or about to start.
        bool namesFile (int64_t fileId) const noexcept
        {
            if (playing && dbId > 0)
                return dbId == fileId;
            return fileDbId > 0 && fileDbId == fileId;
        }
    };

    struct Owner
    {
        const AuditionEngine& engine;
        SystemSynthEngine& synth;
        MidiOutputSink& sink;
        GridRows& gridRows;
        const BlockStatus& status;
        PreviewPath& preview;
        const AuditionStream& stream;
        std::atomic<int32_t>& warmupHeldBlocks;
        const AuditionController& audition;
        std::function<bool()> receiverMissing; // read under the processor lock
    };

    explicit AuditionStateReport (Owner owner);

    AuditionState getAuditionState();

private:
    void drainDiagnostics();

    Owner owner;
    int32_t lastDeferred = 0, lastFlushed = 0, lastOverflow = 0, lastDroppedByNext = 0;
    bool lastLibraryClipPlaying = false;
    int32_t lastAlignCount = 0;
    int lastActiveRows = 0;
    int32_t lastClockSignature = -1;
    int lastClockFlushes = 0;
    int64_t lastPanicCount = 0;
    int64_t lastMopRuns = 0, lastMopNoteOffs = 0;
    int32_t lastStreamedNoteCount = 0;
};
} // namespace quillo::master

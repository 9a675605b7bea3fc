#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

// One diagnostic record: the audio thread sets its fields and then raises the
// counter; the heartbeat thread formats a line whenever the counter moved. Fields
// are single atomic words, so a reader never tears one value (the audio thread
// never formats text).
struct ReceiverDiagRecord
{
    static constexpr int maxFields = 17;

    std::atomic<uint32_t> counter { 0 };
    std::array<std::atomic<double>, maxFields> field {};

    void set (int index, double value) noexcept { field[(size_t) index].store (value, std::memory_order_relaxed); }
    double get (int index) const noexcept { return field[(size_t) index].load (std::memory_order_relaxed); }
    void publish() noexcept { counter.fetch_add (1, std::memory_order_release); }
};

// The audio thread's diagnostic records of a Receiver and the audio-thread state
// that decides when each is filled (once per transport run for most of them).
// Audio thread writes; the heartbeat thread reads the records only.
struct ReceiverDiagnostics
{
    enum NoteRx { rxSequence, rxStatus, rxChannel, rxNote, rxVelocity, rxRawOffset, rxAppliedOffset, rxBlockSize,
                  rxSampleRate, rxStart, rxEnd, rxDrained, rxOverflow, rxStale, rxBacklog, rxDecision };
    enum Rearm { rearmGeneration, rearmFrom, rearmTo };
    enum LocalEdge { edgeGeneration, edgeRecording, edgeBlockSize, edgeSampleRate, edgeTime, edgeStart, edgeEnd,
                     edgeBarStart, edgeBarStartGiven };
    enum LocalRec { recGeneration, recFlag, recTime, recStart, recEnd };
    enum LocalNote { noteGeneration, noteRecording, noteChannel, noteNumber, noteOffset, noteBlockSize, noteTime,
                     noteStart, noteEnd };
    enum LocalOff { offRecording, offOffset, offTime, offStart, offEnd };
    enum FirstNote { firstChannel, firstNote, firstOnPpq, firstLength, firstEndSource, firstEndVelocity,
                     firstCellPending };

    // End sources of the first local note.
    static constexpr int endByClip = 0, endByClipFlush = 1, endByStream = 2, endByPanic = 3;

    ReceiverDiagRecord noteRx, localRearm, localEdge, localRec, localNote, localOff, stackRearm, firstNoteRec;

    // Audio thread only.
    bool noteRxCaptured = false;
    bool localEdgeLogged = false, localNoteLogged = false, localOffLogged = false;
    int localNoteChannel = 0, localNoteNumber = -1;
    bool lastRecording = false;
    int64_t processedSamples = 0;
    int64_t firstNoteOnSample = -1;
    bool firstNotePending = false, firstNoteDone = false;

    // Preparing thread: forgets the one-shot guards of the local records.
    void prepare() noexcept;
    // Audio thread, when the host transport stopped: the next run captures anew.
    void transportStopped() noexcept;
    // Audio thread: a new local note stands to be followed (a re-arm forgets the old one).
    void forgetLocalNote() noexcept;
    // Audio thread: the first local note ended at `offset` in this block.
    void completeFirstNote (int offset, int source, int velocity) noexcept;
    // Audio thread: does this stream or clip message end the first local note?
    bool endsFirstLocalNote (const uint8_t* data, int length, bool controllersToo) const noexcept;
};

// Host timing of one block in quarter notes, as the diagnostics report it: -1 unknown.
struct ReceiverBlockTiming
{
    double start = -1.0, end = -1.0;
    double timeSamples = -1.0;
    bool recording = false;

    static ReceiverBlockTiming of (const juce::AudioPlayHead::PositionInfo* position, int numSamples,
                                   double sampleRate) noexcept;
};

// Heartbeat thread: turns the records whose counter moved since the last call into
// log lines, at most one per record, in a fixed order.
class ReceiverDiagnosticLog
{
public:
    struct Context
    {
        int slot = -1;
        int localLaunchMode = 0;
        int lastPanicMask = 0;
        int panicCount = 0;
        int songRealignCount = 0;
        double songExpectedPpq = 0.0, songHostPpq = 0.0;
    };

    void writeNewLines (const ReceiverDiagnostics& records, const Context& context,
                        const std::function<void (const juce::String&)>& write);

private:
    uint32_t seenNoteRx = 0, seenLocalRearm = 0, seenStackRearm = 0, seenLocalEdge = 0, seenLocalRec = 0,
             seenLocalNote = 0, seenLocalOff = 0, seenFirstNote = 0;
    int seenSongRealign = 0;
};

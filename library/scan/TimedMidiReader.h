#pragma once

#include "core/midi/MidiFileLoader.h"
#include "library/scan/ReaderPool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

// Library files are read on one process-wide reader pool under a deadline, so
// a file on a stalled volume cannot hold up a scan: 5 seconds, 10 on external
// and network volumes. A read that outlives its deadline is not waited for: it
// is told to stop, gives its pool thread back at its next look, and its result
// is dropped. Any thread may call these; each call blocks its own thread until
// its read ends or times out.

// What a timed read uses of the world; tests replace the loader and the clock.
struct TimedReadHooks
{
    // Fills the file; not ok when it cannot be read as MIDI or shouldStop said so.
    std::function<MidiFileLoader::LoadResult (const juce::File&, juce::MidiFile&, const std::function<bool()>& shouldStop)> load;
    // A steady clock in milliseconds, and the pause between two looks at the read,
    // which may end early when the read signals that it has ended.
    std::function<double()> nowMs;
    std::function<void (juce::WaitableEvent& readEnded, int milliseconds)> pause;

    // MidiFileLoader with matching note-offs, the steady clock, and a pause that
    // wakes as soon as the read ends.
    static TimedReadHooks standard();
};

// The error of a read that did not end by its deadline.
inline constexpr const char* readTimedOutError = "File read timed out";

// The parsed file, or none with error set to readTimedOutError or to
// "Invalid MIDI file format".
std::unique_ptr<juce::MidiFile> readMidiFileWithTimeout (const juce::File& file, juce::String& error);
std::unique_ptr<juce::MidiFile> readMidiFileWithTimeout (const juce::File& file, juce::String& error, const TimedReadHooks& hooks);

// 5000 ms, or 10000 ms for a file on an external or network volume.
int readTimeoutMsFor (const juce::File& file);

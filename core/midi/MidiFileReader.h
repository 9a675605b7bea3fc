#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// Reads Standard MIDI Files into the framework's MidiFile by the file format's
// own rules, where juce::MidiFile::readFrom misreads valid files: sysex (F0)
// and escape (F7) events take their declared lengths, divided sysex packets are
// joined, track counts go up to 65,535, a header's extra bytes are skipped and
// foreign chunks do not count as tracks. Note-offs are matched in one pass.
// Otherwise it takes and refuses the same files as the framework's reader
// (a file must hold every declared track and nothing after them), so the
// loader's repairs still apply. Stateless; any thread.
namespace MidiFileReader
{
// Asked now and then during a read; true stops it (the read then fails).
using StopQuery = std::function<bool()>;

struct Result
{
    bool ok = false;       // the header and every declared track read, nothing after them
    int fileType = -1;     // 0, 1 or 2 when ok
    int damagedTracks = 0; // tracks whose events stopped before their end-of-track event and the end of their chunk
    int tracks = 0;        // tracks read when ok
};

// Where the header chunk ("MThd") starts: at 0, or a few words into a RIFF (RMID)
// wrapper; none when neither holds one. The reader looks for it so, within the first
// headerSearchBytes bytes.
inline constexpr size_t headerSearchBytes = 36;
std::optional<size_t> findHeader (const void* data, size_t size);

// The header's own bytes (format, track count, division); a header that declares
// more has its extra bytes skipped, one that declares fewer is no MIDI file.
inline constexpr uint32_t minHeaderLength = 6;

Result read (const void* data, size_t size, juce::MidiFile& target, bool createMatchingNoteOffs, const StopQuery& shouldStop = {});

// Reads at most 200 MiB of the stream, like the framework's reader.
Result readFrom (juce::InputStream& stream, juce::MidiFile& target, bool createMatchingNoteOffs, const StopQuery& shouldStop = {});
// What readFrom would answer for the stream, without keeping the events.
Result checkFrom (juce::InputStream& stream);


// A new empty last track of the file, to be filled in place: adding a finished
// sequence would copy every event.
juce::MidiMessageSequence& addTrackToFill (juce::MidiFile& file);
} // namespace MidiFileReader

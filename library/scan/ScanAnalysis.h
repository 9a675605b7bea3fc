#pragma once

#include "core/genres/GenreManager.h"
#include "library/scan/MidiFileWrite.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>

struct TimedReadHooks;

namespace LibraryScan
{
class ScanRejectContext;

// Analyses one MIDI file into the record the library stores: metadata, key,
// types, instruments, genre, fingerprint and galaxy vector. Cheap tests come
// first, the full read runs on the shared reader pool under a deadline, the
// steps after it get as long again; a try that runs out of time is made once
// more, then the file is rejected as timed out. Every failure ends with no
// record and a reason in the reject context (and in "corrupted.log"). With a
// null context a private one is used, so failures still reach the log. Called
// from several parse-pool threads at once: the inputs are only read, and the
// context locks for itself.
std::optional<MidiFileWrite> createWriteRecord (const juce::File& file, const juce::File& root, std::int64_t watchedFolderId,
                                                const juce::StringArray& drumPathPrefixes,
                                                const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejectContext);
// The same, reading the file through the given hooks, whose clock also times the steps
// after the read (tests replace the loader or the clock).
std::optional<MidiFileWrite> createWriteRecord (const juce::File& file, const juce::File& root, std::int64_t watchedFolderId,
                                                const juce::StringArray& drumPathPrefixes,
                                                const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejectContext,
                                                const TimedReadHooks& readHooks);

// Runs one analysis; anything it throws becomes a reject whose path is skipped
// for the rest of the run ("Exception: " and the message, or an unknown one).
std::optional<MidiFileWrite> rejectOnException (ScanRejectContext& context, const juce::String& path,
                                                const std::function<std::optional<MidiFileWrite>()>& analysis);

// Reason texts of the rejects.
inline constexpr const char* reasonInvalidFormat = "Invalid MIDI file format";
inline constexpr const char* reasonInvalidHeader = "Invalid MIDI header (no MThd)";
// The header reject with what the header walk found in place of "no MThd" (an
// unreadable or truncated file, a header too short, chunks without a track);
// reasonInvalidHeader for an empty cause.
juce::String invalidHeaderReason (const juce::String& cause);
inline constexpr const char* reasonParseFailed = "Failed to parse MIDI data (timeout or corrupted)";
// The read's own timeout reason is readTimedOutError ("File read timed out").
inline constexpr const char* reasonAnalysisTimedOut = "File analysis timed out";
inline constexpr const char* reasonValidationFailed = "Metadata validation failed";
inline constexpr const char* reasonUnknownException = "Unknown exception during analysis";
} // namespace LibraryScan

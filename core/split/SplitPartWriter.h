#pragma once

#include "core/split/ChannelInfo.h"
#include "core/split/SplitPartOptions.h"

#include <vector>

// Stores split parts as MIDI files whose names carry a hash of the source's
// identity and the options, so the folder is a cache: an unchanged source split
// the same way again finds its files and writes nothing. Static, no state; the
// caller's thread. Several writers, in one process or several, may share the
// folder: each writes its own temporary file and moves it in one step.
struct SplitPartWriter
{
    struct SourceIdentity
    {
        juce::int64 id = 0;            // library id, or a negative number from the path
        juce::Time modificationTime;   // used as milliseconds since 1970
        juce::int64 size = 0;
    };

    struct WrittenPart
    {
        juce::String name;
        int channel = 0;
        int minNote = 127;
        int maxNote = 0;
        int noteCount = 0;
        int trackIndex = 0;
        juce::File file;
    };

    static SourceIdentity makeSourceIdentity (juce::int64 id, const juce::File& source);
    static juce::String makeCacheKey (const SourceIdentity& identity, const SplitPartOptions& options);
    static juce::String makeCacheHash (const SourceIdentity& identity, const SplitPartOptions& options);
    // h = h * 101 + code point over the text, 64-bit wrap, lower-case hex: "abc" gives "f4046".
    static juce::String hashOfKey (const juce::String& key);

    // ASCII letters, digits, "_" and "-" of a part name, spaces as "_", at most 80; "part" when none.
    static juce::String cleanPartName (const juce::String& name);

    // The part file's name for part index i (exposed for tests and callers that list the cache).
    static juce::String partFileName (const juce::String& stem, const SplitPartOptions& options, int partIndex,
                                      const ChannelInfo& part, const juce::String& hash);

    // True when every part handled is in place; on failure written holds the
    // parts handled before the failing one and error (when given) says why.
    // maxParts < 0 handles all parts.
    static bool writeParts (const juce::File& folder, const juce::String& stem, const SourceIdentity& identity,
                            const SplitPartOptions& options, const std::vector<ChannelInfo>& parts,
                            const juce::MidiMessageSequence& globalEvents, int ticksPerQuarter,
                            std::vector<WrittenPart>& written, juce::String* error, int maxParts);
};

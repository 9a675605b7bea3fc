#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

// The parts' files as parsed, kept while each file on disk is unchanged: a mute or solo
// change restarts the mix from the same parts, and parsing them again was a third of
// the restart. Message thread only.
class SplitPartFiles
{
public:
    // The parsed file, or null when it cannot be read. It stays valid across later reads
    // of other files until it is read again, kept out or cleared.
    const juce::MidiFile* read (const juce::File& file);
    // Forgets every file but these.
    void keepOnly (const std::vector<juce::File>& files);
    void clear() { entries.clear(); }

private:
    struct Entry
    {
        juce::String path;
        juce::int64 size = -1;
        juce::Time modified;
        juce::MidiFile midi;
    };
    std::vector<std::unique_ptr<Entry>> entries;
};

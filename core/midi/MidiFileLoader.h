#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// The one way MIDI files are read from disk. After a failed plain read it
// repairs, in memory only, files whose header declares more tracks than they
// hold intact or that carry bytes after their declared tracks. Stateless; any
// thread.
struct MidiFileLoader
{
    struct LoadResult
    {
        bool ok = false;       // the target holds the file's content
        bool opened = false;   // the file opened for reading at the first attempt
        bool repaired = false; // the content came from the recovery
        int tracksLoaded = 0;
        int declaredTracks = 0;
        int fileType = -1;     // SMF type 0, 1 or 2; -1 when no read succeeded
    };

    // Recovery reads no more than this much of a file.
    static constexpr size_t maxRecoveryBytes = 200u * 1024u * 1024u;

    // Reads through MidiFileReader; createMatchingNoteOffs goes unchanged to every
    // read. Tracks whose events stop before their chunk ends (a data byte with no
    // running status, an over-long length, an event cut by the chunk's end) keep
    // what came before and count as a repair, with the recovery's log line; bytes
    // after a track's end-of-track event lose no event and are no repair.
    // After any failure the target is empty.
    static LoadResult load (const juce::File& file, juce::MidiFile& target, bool createMatchingNoteOffs);
    // The same; shouldStop is asked now and then, and true ends the load as failed.
    static LoadResult load (const juce::File& file, juce::MidiFile& target, bool createMatchingNoteOffs,
                            const std::function<bool()>& shouldStop);
    // What load would answer, without the content: a file the plain read takes whole is
    // parsed and its events dropped; any other is loaded, repairs and their log lines
    // included.
    static LoadResult check (const juce::File& file);
};

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <memory>
#include <vector>

// Drum mappings: the rows of a mapping file, their text form, the playback map
// that note mapping consumes, and the note mapping itself. Static functions on
// values, no state; any thread.
struct DrumMapProcessor
{
    // One row of a mapping; several rows may share a source (1:n) or a target (n:1).
    struct DrumMapRow
    {
        int sourceNote = 0;
        juce::String sourceInst;
        int targetNote = -1; // -1: no target
        juce::String targetInst;
        juce::String comment;

        bool operator== (const DrumMapRow&) const = default;
    };

    // Source note -> distinct target notes 0-127, in row order; never an empty list.
    using PlaybackMap = std::map<int, std::vector<int>>;

    // A chosen mapping as handed around: built once by Parser::buildData and
    // never changed afterwards, so any thread may read it through the pointer.
    struct DrumMapData
    {
        std::vector<DrumMapRow> rows;
        PlaybackMap playbackMap;
    };
    using DrumMapDataPtr = std::shared_ptr<const DrumMapData>;

    struct ValidationResult
    {
        bool hasErrors = false;
        int errorCount = 0;
        int warningCount = 0;
        juce::StringArray messages; // errors, then 1:n notes, then n:1 notes
        juce::String summary = "Valid";
    };

    // The seven-column text format headed "# Quillo Drum Mapping v1.0".
    struct Parser
    {
        // Bad lines are skipped; their messages go to errors when given.
        static std::vector<DrumMapRow> parseCSV (const juce::String& text, juce::StringArray* errors);

        // LF line ends; writers store the text with CR LF. No field is escaped:
        // run checkWritable first, or a comma in a name shifts every later column.
        static juce::String toCSV (const std::vector<DrumMapRow>& rows);
        static juce::String toCSV (const std::vector<DrumMapRow>& rows, juce::Time created);

        static PlaybackMap toPlaybackMap (const std::vector<DrumMapRow>& rows);
        static ValidationResult validateRows (const std::vector<DrumMapRow>& rows);
        static DrumMapDataPtr buildData (const std::vector<DrumMapRow>& rows);

        // Empty when toCSV of the rows reads back as the same rows; otherwise the
        // first reason it would not (a comma or line break in a text, a note out of range).
        static juce::String checkWritable (const std::vector<DrumMapRow>& rows);

        // The format's integer rule: leading white space, an optional minus,
        // digits up to the first other character; no digits reads as 0.
        static int readInteger (const juce::String& field);
    };

    static juce::String getGMNoteName (int note);
    static juce::String getGMInstrumentName (int note);

    // The General MIDI drum note (35-46) of the pitch's pitch class.
    static int normalizeDrumPitchToCanonical (int pitch);

    // 0, or the multiple of 12 (up to 84) by which a drum part sits above its mapping.
    static int detectOctaveShift (const juce::MidiMessageSequence& sequence);

    // The playback-map key under which the note is mapped, or -1.
    static int resolveMappedSourceKey (int note, const PlaybackMap& playbackMap, int octaveShift, bool octaveEquivalence);

    // Replaces every mapped note-on and note-off by one event per target, in place.
    // Note pairs are not relinked; callers that need them relink.
    static void applyDrumMapping (juce::MidiMessageSequence& sequence, const PlaybackMap& playbackMap,
                                  int octaveShift, bool octaveEquivalence);
};

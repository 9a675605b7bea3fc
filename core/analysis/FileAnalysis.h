#pragma once

#include "core/grooves/GrooveTemplate.h"
#include "core/model/ChordInfo.h"
#include "core/model/NoteEvent.h"
#include "core/model/ScaleInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// The full analysis report of one MIDI file for the analysis panel, the hook
// finder and the tool program: file facts, playing statistics, harmony and
// groove. Computed on the caller's worker thread from its arguments only;
// several analyses may run at once.
struct FileAnalysis
{
    struct AnalysisReport
    {
        struct TempoPoint
        {
            int bar = 1; // from 1
            double bpm = 0.0;
        };

        struct TimeSigPoint
        {
            int bar = 1;
            int numerator = 4;
            int denominator = 4;
            int tick = 0;
        };

        struct ProgramChangeInfo
        {
            int channel = 1; // 1-16
            int program = 0;
        };

        bool valid = false; // totalNotes > 0
        int ppq = 0;        // 0 for SMPTE timing
        int smfType = 1;
        double durationSeconds = 0.0;
        double durationBars = 0.0;
        int minPitch = 127;
        int maxPitch = 0;
        std::vector<TempoPoint> tempoMap;
        std::vector<TimeSigPoint> timeSignatures;
        int totalNotes = 0;
        std::array<int, 12> pitchClassHistogram {}; // channel 10 left out
        int velMin = 0;
        int velMax = 0;
        double velMean = 0.0;
        std::array<int, 16> velocityHistogram {};
        double avgPolyphony = 0.0;
        double densityPerBar = 0.0;
        double avgNoteLengthBeats = 0.0;
        double restRatio = 0.0;
        juce::StringArray trackNames; // one entry per track
        juce::StringArray instrumentNames;
        juce::StringArray markers;
        juce::StringArray textEvents; // at most 8 and "…"
        juce::StringArray lyrics;     // likewise
        juce::StringArray cuePoints;  // likewise
        juce::String copyright;
        juce::String keySignature; // "D maj (2#)", "A min"
        bool hasSustain = false;
        bool hasMod = false;
        bool hasExpression = false;
        bool hasPitchBend = false;
        int ccSustainCount = 0;
        int ccModCount = 0;
        int ccExpressionCount = 0;
        int ccPitchBendCount = 0;
        std::vector<ProgramChangeInfo> programChanges; // first program per channel, channel order
        bool hasHarmony = false;
        int scaleRootPc = 0;
        juce::String scaleType;
        juce::String detectedStyle;
        juce::StringArray progressionRoman; // repeats merged
        juce::String knownProgressionName;  // "pop I-V-vi-IV"
        std::array<bool, 12> foreignPitchClasses {};
        bool hasGroove = false;
        GrooveTemplate groove;         // sixteenth steps
        double grooveLengthBars = 0.0;
        double grooveSwingPercent = 0.0; // 0-100
        double grooveTightness = 0.0;    // mean timing deviation in sixteenths
        bool grooveLoopFriendly = false; // the last note-off lies on a bar line
        std::vector<MidiAlgorithms::NoteEvent> melodicNotes; // ticks; by start, then pitch
    };

    // An unreadable file gives the report's start values.
    static AnalysisReport analyze (const juce::File& file);
    // A file already loaded (timestamps in ticks); the file on disk gives the header's format word.
    static AnalysisReport analyze (const juce::MidiFile& midiFile, const juce::File& file);

    // "I", "ii", "vii°", "III+", or the chord root's name when it lies outside the scale.
    static juce::String romanForChord (const MidiAlgorithms::ChordInfo& chord, const MidiAlgorithms::ScaleInfo& scale);
    // Drops trailing characters until a numeral letter, "+" or "°" ends the text ("V7" -> "V").
    static juce::String stripProgressionSuffix (const juce::String& symbol);
};

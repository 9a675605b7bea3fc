// The harmony of FileAnalysis: scale, chord numerals, a known progression and out-of-scale notes.
#include "core/analysis/FileAnalysisSteps.h"

#include "app/text/CaseMapping.h"
#include "core/theory/MusicTheory.h"
#include "core/chords/ChordFitProcessor.h"
#include "core/theory/MusicTheoryTables.h"
#include "core/theory/PitchClassName.h"

#include <algorithm>

namespace
{
using Report = FileAnalysis::AnalysisReport;

// Zero-based, so this is General MIDI channel 10.
constexpr int drumChannelIndex = 9;

const juce::String degreeSign = juce::String::fromUTF8 ("\xc2\xb0");

bool containsIgnoringCase (const juce::String& text, const char* part)
{
    // Only the text is lowered; the part must already be lower-case.
    return quillo::text::toLowerCase (text).contains (part);
}

// Zero-based scale degree of a semitone distance from the root, or -1 when the scale lacks it.
int scalePosition (int interval, const std::vector<int>& intervals)
{
    const auto found = std::find (intervals.begin(), intervals.end(), interval);
    return found == intervals.end() ? -1 : (int) (found - intervals.begin());
}

// The stored progression of the style (or "pop") that the chord symbols begin with.
juce::String knownProgression (const Report& report)
{
    const auto& table = MidiAlgorithms::INTELLIGENT_PROGRESSIONS;
    auto style = table.count (report.detectedStyle) > 0 ? report.detectedStyle : juce::String ("pop");
    const auto entry = table.find (style);
    if (entry == table.end())
        return {};

    // Every scale type other than "Major" is looked up among the minor progressions.
    const auto& progressions = report.scaleType == "Major" ? entry->second.majorProgressions : entry->second.minorProgressions;
    for (const auto& progression : progressions)
    {
        // A longer progression cannot be a prefix of the symbols found, and skipping it keeps the
        // index below in range.
        if (progression.size() > (size_t) report.progressionRoman.size())
            continue;
        bool matches = true;
        // Suffixes and case are ignored, so a stored "V7" matches a detected "V", and "vi" matches
        // "VI". The first progression that fits wins.
        for (size_t i = 0; i < progression.size() && matches; ++i)
            matches = quillo::text::equalsIgnoringCase (FileAnalysis::stripProgressionSuffix (progression[i]),
                                                         FileAnalysis::stripProgressionSuffix (report.progressionRoman[(int) i]));
        if (matches)
        {
            juce::StringArray names;
            for (const auto& symbol : progression)
                names.add (symbol);
            return style + " " + names.joinIntoString ("-");
        }
    }
    return {};
}
} // namespace

juce::String FileAnalysis::romanForChord (const MidiAlgorithms::ChordInfo& chord, const MidiAlgorithms::ScaleInfo& scale)
{
    static const std::array<const char*, 7> numerals { "I", "II", "III", "IV", "V", "VI", "VII" };

    const auto interval = MidiAlgorithms::pitchClassOf (chord.root - scale.root);
    const auto position = scalePosition (interval, scale.intervals);
    // A root outside the scale has no numeral and is shown as its note name.
    if (position < 0)
        return MidiAlgorithms::pitchClassName (chord.root);

    // Scales of more than seven notes reuse "VII" for every degree past the seventh.
    const juce::String upper (numerals[(size_t) std::min (position, 6)]);
    const auto lower = quillo::text::toLowerCase (upper);
    const auto& type = chord.type;
    // Must come before the minor test: "min7b5" would otherwise return there and lose its degree
    // sign.
    if (containsIgnoringCase (type, "dim") || containsIgnoringCase (type, "b5"))
        return lower + degreeSign;
    if (quillo::text::toLowerCase (type).startsWith ("min") || quillo::text::equalsIgnoringCase (type, "Minor"))
        return lower;
    if (containsIgnoringCase (type, "aug"))
        return upper + "+";
    return upper;
}

// Drops trailing characters until a numeral letter, "+" or the degree sign ends the text: "Imaj7"
// becomes "I" and "V7" becomes "V". A text with none of these ends up empty.
juce::String FileAnalysis::stripProgressionSuffix (const juce::String& symbol)
{
    static const juce::String numeralEnds = juce::String ("+IVXivx") + degreeSign;
    auto text = symbol;
    while (text.isNotEmpty() && ! numeralEnds.containsChar (text.getLastCharacter()))
        text = text.dropLastCharacters (1);
    return text;
}

namespace FileAnalysisSteps
{
void analyseHarmony (const juce::MidiFile& file, Report& report)
{
    auto notes = MidiAlgorithms::ChordFitProcessor::extractNoteEvents (file);
    // Drum note numbers choose sounds rather than pitches and would distort the scale and chords.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const auto& n) { return n.channel == drumChannelIndex; }), notes.end());
    if (notes.empty())
        return;

    const auto scale = MidiAlgorithms::MusicTheory::detectScale (notes);
    const auto chords = MidiAlgorithms::MusicTheory::detectChords (notes, report.ppq);
    report.detectedStyle = MidiAlgorithms::MusicTheory::detectStyle (chords, scale);
    report.scaleRootPc = MidiAlgorithms::pitchClassOf (scale.root);
    report.scaleType = scale.name;
    report.hasHarmony = ! chords.empty();

    for (const auto& chord : chords)
        if (const auto symbol = FileAnalysis::romanForChord (chord, scale); report.progressionRoman.isEmpty() || report.progressionRoman[report.progressionRoman.size() - 1] != symbol)
            report.progressionRoman.add (symbol);

    // The test uses the distance from the root, but the flag is set at the absolute pitch class:
    // in C major, pitch 61 gives 1, which the scale lacks, so entry 1 is set.
    for (const auto& note : notes)
        if (const auto pc = MidiAlgorithms::pitchClassOf (note.pitch); scalePosition (MidiAlgorithms::pitchClassOf (pc - scale.root), scale.intervals) < 0)
            report.foreignPitchClasses[(size_t) pc] = true;

    // Reads the style, scale type and numerals from the report, so all three must be filled in by
    // now.
    if (! report.progressionRoman.isEmpty())
        report.knownProgressionName = knownProgression (report);

    // Orders by start and then from the lowest pitch up; notes equal in both keep their extracted
    // order. Scale and chord detection have already run on the unsorted list.
    std::stable_sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) {
        return a.startTick != b.startTick ? a.startTick < b.startTick : a.pitch < b.pitch;
    });
    report.melodicNotes = std::move (notes);
}
} // namespace FileAnalysisSteps

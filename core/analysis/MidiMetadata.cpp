/*
 * Gathers the tempo, key, metre, bar count and note counts of a MIDI file, and can also find a
 * tempo in a file name. The stream path reads tempo and key while the time stamps are still ticks,
 * then converts the stamps to seconds in place and measures the length from them, so these steps
 * cannot be swapped. The key comes from the notes if they settle one, otherwise from a key
 * signature. No state is shared: each result is passed on as an argument or return value.
 */
#include "core/analysis/MidiMetadata.h"

#include "app/text/Utf8Text.h"

#include "core/midi/MidiTimeDivision.h"

#include "core/analysis/KeyDetector.h"
#include "core/analysis/KeyNoteScore.h"
#include "core/midi/MidiFileReader.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/rhythm/MidiContentDuration.h"
#include "core/theory/PitchClassName.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace
{
// Tempo events outside these bounds are clamped to them, while numbers in file names outside them
// are rejected.
constexpr int minBpm = 40;
constexpr int maxBpm = 220;

bool isAsciiDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// The run of digits that ends just before `end`, after stepping back over the
// given separators; empty when there is none.
juce::String digitsBefore (const juce::String& text, int end, const char* separators)
{
    // For "loop 98 bpm" with end 8, the space at 7 is stepped over, the digits at 6 and 5 are
    // taken, and the result is "98".
    auto i = end - 1;
    while (i >= 0 && juce::CharPointer_ASCII (separators).indexOf (text[i]) >= 0)
        --i;
    const auto digitsEnd = i + 1;
    while (i >= 0 && isAsciiDigit (text[i]))
        --i;
    return text.substring (i + 1, digitsEnd);
}

// The digits' value when it is a tempo; any length of digits is safe.
std::optional<int> tempoOf (const juce::String& digits)
{
    // Leading zeros go first, so "0098" is 98. The length test comes before the conversion, so a
    // long run of digits cannot overflow the int; "000" becomes empty, reads as 0 and fails the
    // range.
    const auto significant = digits.trimCharactersAtStart ("0");
    if (digits.isEmpty() || significant.length() > 3)
        return std::nullopt;
    const auto value = significant.getIntValue();
    if (value < minBpm || value > maxBpm)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<MidiMetadata::Summary> MidiMetadata::analyzeFile (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return std::nullopt;
    return analyzeStream (stream);
}

std::optional<MidiMetadata::Summary> MidiMetadata::analyzeStream (juce::InputStream& stream)
{
    juce::MidiFile file;
    if (! MidiFileReader::readFrom (stream, file, true).ok)
        return std::nullopt;

    // Must run before the conversion, because analyzeKey needs tick stamps.
    const auto bpm = detectTempo (file);
    const auto key = analyzeKey (file).name;
    if (! MidiTimeDivision::convertTicksToSeconds (file))
    {
        // The note and voice counts do not depend on the time base, so they are kept when the
        // conversion fails.
        auto summary = analyzeSecondsFile (file, bpm, key);
        summary.bars = 0.0; // the stamps are still ticks
        return summary;
    }
    return analyzeSecondsFile (file, bpm, key);
}

// Searches track by track, so an event in an earlier track wins even over one with an earlier time
// in a later track.
int MidiMetadata::detectTempo (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& message = holder->message;
            // A tempo event shorter than its three data bytes carries no tempo.
            if (! message.isTempoMetaEvent() || message.getMetaEventLength() < 3)
                continue;
            const auto secondsPerQuarter = message.getTempoSecondsPerQuarterNote();
            // Cuts off the fraction, then clamps while still a double, so the cast stays in range:
            // 0.7 seconds per quarter is 85.7 and gives 85, and 2 seconds is 30 and gives 40.
            if (secondsPerQuarter > 0.0)
                return (int) std::clamp (std::trunc (60.0 / secondsPerQuarter), (double) minBpm, (double) maxBpm);
        }
    }
    return 120;
}

juce::String MidiMetadata::detectKey (const juce::MidiFile& file)
{
    return analyzeKey (file).name;
}

MidiMetadata::KeyAnalysis MidiMetadata::analyzeKey (const juce::MidiFile& file)
{
    KeyAnalysis analysis;
    const auto stats = KeyNoteScore::collect (file);
    // The note count is reported even when the key then comes from a key signature or stays empty.
    analysis.notesAnalysed = stats.noteCount;

    const auto picked = KeyNoteScore::pick (stats);
    if (picked.found)
    {
        for (size_t i = 0; i < analysis.pitchClassWeights.size(); ++i)
            analysis.pitchClassWeights[i] = (float) stats.weights[i];
        analysis.name = MidiAlgorithms::pitchClassName (picked.root) + (picked.major ? " major" : " minor");
        analysis.fromContent = true;
        analysis.confidence = (float) picked.confidence;
        return analysis;
    }

    // Only the first key signature of each track is read; an unusable one moves on to the next track.
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& message = holder->message;
            if (! message.isKeySignatureMetaEvent())
                continue;
            // The count and the mode are its two data bytes; a shorter event has neither.
            if (message.getMetaEventLength() >= 2)
                analysis.name = keySignatureToString (message.getKeySignatureNumberOfSharpsOrFlats(), message.isKeySignatureMajorKey());
            if (analysis.name.isNotEmpty())
                return analysis;
            break;
        }
    }
    return analysis;
}

MidiMetadata::Summary MidiMetadata::analyzeSecondsFile (const juce::MidiFile& file, int bpm, const juce::String& key)
{
    Summary summary;
    summary.bpm = bpm;
    summary.key = key;
    std::tie (summary.timeSigNumerator, summary.timeSigDenominator) = midiFileTimeSignature (file);

    double soundingEnd = 0.0;
    std::set<std::pair<int, int>> voices;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto& track = *file.getTrack (t);
        soundingEnd = std::max (soundingEnd, MidiContentDuration::getSoundingEndTime (track));
        for (const auto* holder : track)
        {
            if (! holder->message.isNoteOn())
                continue;
            ++summary.noteCount;
            // The set keeps one entry per pair, so channel 1 used in two tracks makes two voices.
            voices.emplace (t, holder->message.getChannel());
        }
    }
    summary.voiceCount = (int) voices.size();

    if (soundingEnd > 0.0 && bpm > 0)
    {
        // The bar's length in quarter notes: 4 for 4/4, 3 for both 3/4 and 6/8.
        const auto beatsPerBar = summary.timeSigNumerator * 4.0 / summary.timeSigDenominator;
        // The finite test catches a zero denominator; the fallback 240 is a bar of four quarters
        // times 60.
        const auto secondsFactor = std::isfinite (beatsPerBar) && beatsPerBar > 0.0 ? beatsPerBar * 60.0 : 240.0;
        // 16 seconds at 120 bpm in 4/4 is 16 * 120 / 240 = 8 bars.
        const auto raw = soundingEnd * bpm / secondsFactor;
        const auto nearest = std::round (raw);
        // A small overhang past the bar line adds no bar: 8.03 gives 8, but 8.2 gives 9. The test
        // for nearest keeps a very short sound, such as 0.04, from becoming 0 bars.
        summary.bars = nearest >= 1.0 && std::abs (raw - nearest) <= 0.05 ? nearest : std::ceil (raw);
        if (summary.bars < 1.0 && raw > 0.01)
            summary.bars = 1.0;
    }
    return summary;
}

int MidiMetadata::extractTempoFromFilename (const juce::String& name)
{
    // A bad sequence would carry the framework's case mapping past the text's end.
    const auto fileName = quillo::text::withValidUtf8 (name);
    const auto lower = fileName.toLowerCase();

    const auto mark = lower.indexOf ("bpm");
    // A mark at 0 has no room for digits before it. A number that is no tempo does not end the
    // search; the key is tried next.
    if (mark >= 1)
        if (const auto tempo = tempoOf (digitsBefore (lower, mark, " ")))
            return *tempo;

    const auto key = KeyDetector::detectKeyFromFilename (fileName);
    if (! key.found)
        return 0;
    // Built in lower case because it is searched for in the lower-cased name: A minor becomes
    // "am", found at 4 in "124_am", and the digits before it give 124.
    auto token = key.root.toLowerCase() + key.accidental.toLowerCase();
    if (key.quality == "minor")
        token << "m";
    else if (key.quality == "major")
        token << "maj";

    const auto position = lower.indexOf (token);
    if (position < 1)
        return 0;
    const auto digits = digitsBefore (lower, position, " _");
    // Stricter than the bpm form: "098_Am" gives 0, while "098bpm" gives 98.
    if (digits.startsWithChar ('0'))
        return 0;
    return tempoOf (digits).value_or (0);
}

juce::String MidiMetadata::keySignatureToString (int sharpsOrFlats, bool isMajor)
{
    // By sharps 0-7, then 1-7 flats at 8-14.
    static constexpr const char* majorNames[] { "C", "G", "D", "A", "E", "B", "F#", "C#", "F", "Bb", "Eb", "Ab", "Db", "Gb", "Cb" };
    static constexpr const char* minorNames[] { "A", "E", "B", "F#", "C#", "G#", "D#", "A#", "D", "G", "C", "F", "Bb", "Eb", "Ab" };
    if (sharpsOrFlats < -7 || sharpsOrFlats > 7)
        return {};
    // Flats follow the eight sharp entries: -3 becomes 7 + 3 = 10, which is "Eb" in the major
    // table and "C" in the minor one.
    const auto index = (size_t) (sharpsOrFlats >= 0 ? sharpsOrFlats : 7 - sharpsOrFlats);
    return juce::String (isMajor ? majorNames[index] : minorNames[index]) + (isMajor ? " maj" : " min");
}

/*
 * Finds recurring motifs in a MIDI file and writes new files that arrange one or two of them in a
 * four-segment form. process draws settings for each variation and hands them, with the same
 * random generator, to processMotifExtractor, which merges the tracks into one list sorted by
 * start, extracts motifs, shuffles and cuts them, and publishes the arrangement. Motif occurrences
 * are positions in that sorted list, so extraction, arranging and rebuilding must all be given the
 * same unchanged list. extractDisplayMotifs is a separate path that reports where motifs lie, in
 * beats, and writes nothing.
 */
#include "core/algorithms/MotifExtractorAlgorithm.h"

#include "app/log/QuilloLog.h"
#include "core/algorithms/VariantFile.h"
#include "core/algorithms/VariantSource.h"
#include "core/hooks/MotifExtraction.h"
#include "core/midi/MidiConverter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

using MidiAlgorithms::NoteEvent;
using Notes = MotifExtractorAlgorithm::Notes;

namespace
{
// An int property when the object has it, else the default; out-of-range
// numbers are held at the int range.
int intProperty (const juce::var& params, const char* key, int fallback)
{
    if (! params.hasProperty (key))
        return fallback;
    // Read as a double so that large values can be clamped before the cast; converting an
    // out-of-range double to int is undefined. A fraction is cut towards zero, so 3.9 gives 3, and
    // NaN gives the fallback.
    const auto value = (double) params[key];
    if (std::isnan (value))
        return fallback;
    return (int) std::clamp (value, (double) INT_MIN, (double) INT_MAX);
}

// Tick sums are done in long long and narrowed here, so an extreme value sticks at the int limit
// instead of wrapping.
int clampToInt (long long value)
{
    return (int) std::clamp<long long> (value, INT_MIN, INT_MAX);
}

// The sum of the motif's gaps plus a quarter: the ticks one copy takes.
long long spanOf (const MotifExtractorAlgorithm::MotifPattern& motif, int ticksPerQuarter)
{
    // The gaps run from start to start and say nothing about how long the last note lasts, so it
    // is given a quarter. At 480 ticks per quarter, gaps of 240, 240 and 480 give 1440.
    long long span = ticksPerQuarter;
    for (const auto gap : motif.rhythm)
        span += gap;
    return span;
}

// The first notes of the sorted list as the one motif, for sources where nothing recurs.
MotifExtractorAlgorithm::MotifPattern fallbackMotif (const Notes& sorted)
{
    const auto size = (int) sorted.size();
    // Gives 4 notes for lists under 10, 6 for 12 notes, and 8 from 16 up. The list must hold at
    // least 4 notes; the caller ensures this by turning away fewer than 6.
    const auto k = size < 10 ? 4 : std::min (size / 2, 8);
    MotifExtractorAlgorithm::MotifPattern motif;
    // Starts at 1 because each entry compares a note with the one before it: k notes give k - 1
    // intervals and gaps.
    for (int i = 1; i < k; ++i)
    {
        motif.intervals.push_back (sorted[(size_t) i].pitch - sorted[(size_t) i - 1].pitch);
        motif.rhythm.push_back (sorted[(size_t) i].startTick - sorted[(size_t) i - 1].startTick);
    }
    motif.length = k;
    motif.count = 1;
    motif.coverage = k;
    motif.occurrences.push_back ({ 0, sorted.front().startTick, sorted.front().pitch });
    return motif;
}
} // namespace

// Matches words or letter forms anywhere in the text, ignoring case. The tests run in order, so a
// text naming two forms gets the first one tested, and text that matches nothing becomes
// Sequential.
MotifExtractorAlgorithm::Arrangement MotifExtractorAlgorithm::parseArrangement (const juce::String& text)
{
    if (text.containsIgnoreCase ("Alternating") || text.containsIgnoreCase ("ABAB"))
        return Arrangement::Alternating;
    if (text.containsIgnoreCase ("Call") || text.containsIgnoreCase ("AABA"))
        return Arrangement::Call;
    if (text.containsIgnoreCase ("Progressive") || text.containsIgnoreCase ("ABCD"))
        return Arrangement::Progressive;
    return Arrangement::Sequential;
}

// Copies the extraction's patterns into this class's own type, in the order they arrive. That
// order matters later, as arrangeMotifs uses the first two.
std::vector<MotifExtractorAlgorithm::MotifPattern> MotifExtractorAlgorithm::extractMotifs (const Notes& notes, int minLength, int maxLength)
{
    const auto extracted = MotifExtraction::extract (notes, { minLength, maxLength, 0, 2, 0, 480, false, false });
    std::vector<MotifPattern> motifs;
    motifs.reserve (extracted.patterns.size());
    for (const auto& pattern : extracted.patterns)
    {
        MotifPattern motif { pattern.intervals, pattern.rhythm, pattern.length, pattern.count, pattern.coverage, {} };
        for (const auto& occurrence : pattern.occurrences)
            motif.occurrences.push_back ({ occurrence.position, occurrence.startTick, occurrence.firstPitch });
        motifs.push_back (std::move (motif));
    }
    return motifs;
}

// Gives one record per occurrence, not per motif; records of the same motif share motifIndex. Bad
// limits or fewer than 6 notes give an empty list.
std::vector<DisplayMotifPattern> MotifExtractorAlgorithm::extractDisplayMotifs (const Notes& notes, int ticksPerQuarter, int minLength,
                                                                                int maxLength, int maxMotifs)
{
    std::vector<DisplayMotifPattern> shown;
    if (ticksPerQuarter <= 0 || notes.size() < 6 || maxMotifs <= 0)
        return shown;
    const auto q = (double) ticksPerQuarter;
    const auto extracted = MotifExtraction::extract (notes, { minLength, maxLength, maxMotifs, 2, 0, ticksPerQuarter, false, false });
    const auto motifs = std::min (extracted.patterns.size(), (size_t) maxMotifs);
    for (size_t i = 0; i < motifs; ++i)
    {
        const auto& pattern = extracted.patterns[i];
        for (const auto& occurrence : pattern.occurrences)
        {
            // Skips an occurrence that would run past the note list. The sum is widened first so
            // it cannot overflow int.
            if (occurrence.position < 0 || (long long) occurrence.position + pattern.length > (long long) notes.size())
                continue;
            DisplayMotifPattern record;
            const auto& first = notes[(size_t) occurrence.position];
            // Beats here are quarter notes: at 480 ticks per quarter, tick 960 is beat 2.0.
            record.startBeat = first.startTick / q;
            record.endBeat = record.startBeat;
            record.lowPitch = record.highPitch = first.pitch;
            for (int n = 0; n < pattern.length; ++n)
            {
                const auto& note = notes[(size_t) (occurrence.position + n)];
                // The latest end is tracked over all the notes because a long early note can
                // outlast the last one to start.
                record.endBeat = std::max (record.endBeat, ((double) note.startTick + note.durationTicks) / q);
                record.lowPitch = std::min (record.lowPitch, note.pitch);
                record.highPitch = std::max (record.highPitch, note.pitch);
            }
            record.motifIndex = (int) i;
            record.firstPitch = occurrence.firstPitch;
            record.position = occurrence.position;
            record.length = occurrence.length;
            shown.push_back (record);
        }
    }
    return shown;
}

// Copies the notes of the motif's first occurrence, moved so that the first one lands on the
// target pitch and tick. Durations and the spacing between notes come from the source. A motif
// without occurrences, or with a position outside the list, gives an empty copy.
Notes MotifExtractorAlgorithm::rebuildMotifEvents (const MotifPattern& motif, const Notes& notes, int targetPitch, int targetStartTick)
{
    Notes copy;
    if (motif.occurrences.empty() || motif.length <= 0)
        return copy;
    const auto position = motif.occurrences.front().position;
    if (position < 0 || (size_t) position >= notes.size())
        return copy;
    const auto& first = notes[(size_t) position];
    // For a first note at tick 960, pitch 64, and a target of pitch 60 at tick 0, the shift is
    // -960 and the transposition -4, applied alike to each note.
    const auto shift = (long long) targetStartTick - first.startTick;
    const auto transpose = (long long) targetPitch - first.pitch;
    for (int i = 0; i < motif.length && (size_t) position + (size_t) i < notes.size(); ++i)
    {
        auto note = notes[(size_t) position + (size_t) i];
        note.startTick = clampToInt (note.startTick + shift);
        // Each note is clamped by itself, so a motif pushed past 0 or 127 has its outer intervals
        // flattened instead of being moved back as a whole.
        note.pitch = (int) std::clamp<long long> (note.pitch + transpose, 0, 127);
        copy.push_back (note);
    }
    return copy;
}

// Lays out four segments from the first two motifs, repeats them if loopTicks is positive, then
// trims at the end. Later motifs in the list are ignored. loopTicks acts as a switch here; the
// length to fill is totalTicks.
Notes MotifExtractorAlgorithm::arrangeMotifs (const std::vector<MotifPattern>& motifs, const Notes& notes, Arrangement arrangement,
                                              int loopTicks, int totalTicks, int ticksPerQuarter)
{
    Notes arranged;
    if (motifs.empty())
        return arranged;

    const auto& a = motifs.front();
    const auto base = a.occurrences.empty() ? 60 : a.occurrences.front().firstPitch;
    const auto spanA = spanOf (a, ticksPerQuarter);
    const auto two = motifs.size() > 1;
    // With one motif, b is the same motif as a and spanB equals spanA, so the shared formulas
    // below need no special case and the default period is four spans.
    const auto& b = two ? motifs[1] : a;
    const auto spanB = two ? spanOf (b, ticksPerQuarter) : spanA;
    const auto pitchB = two && ! b.occurrences.empty() ? b.occurrences.front().firstPitch : base;

    // Four segments: which motif, its transposition from that motif's first pitch, its start.
    struct Segment
    {
        // True selects motif b and its first pitch, false selects a; the constants A and B below
        // are shorthand for these values.
        bool second;
        int transpose;
        long long start;
    };
    using Form = std::array<Segment, 4>;
    constexpr bool A = false, B = true;
    Form form {};
    // With spans of 1440 and 960 the period is 4800, and the Sequential segments start at 0, 1440,
    // 2880 and 3840.
    long long period = 2 * spanA + 2 * spanB;
    switch (arrangement)
    {
        case Arrangement::Sequential:
            form = two ? Form { { { A, 0, 0 }, { A, 0, spanA }, { B, 0, 2 * spanA }, { B, 0, 2 * spanA + spanB } } }
                       : Form { { { A, 0, 0 }, { A, 0, spanA }, { A, 0, 2 * spanA }, { A, 0, 3 * spanA } } };
            break;
        case Arrangement::Alternating:
            form = two ? Form { { { A, 0, 0 }, { B, 0, spanA }, { A, 0, spanA + spanB }, { B, 0, 2 * spanA + spanB } } }
                       : Form { { { A, 0, 0 }, { A, 5, spanA }, { A, 0, 2 * spanA }, { A, -5, 3 * spanA } } };
            break;
        case Arrangement::Call:
            form = two ? Form { { { A, 0, 0 }, { A, 0, spanA }, { B, 0, 2 * spanA }, { A, 0, 2 * spanA + spanB } } }
                       : Form { { { A, 0, 0 }, { A, 0, spanA }, { A, 7, 2 * spanA }, { A, 0, 3 * spanA } } };
            // The closing A counts towards the period only when there is no looping. With spans of
            // 1440 and 960 the period is 3840 when looping and 5280 otherwise.
            period = (two ? 2 * spanA + spanB : 3 * spanA) + (loopTicks <= 0 ? spanA : 0);
            break;
        case Arrangement::Progressive:
            // The returning segments are raised by 5 and 7 semitones, each measured from its own
            // motif's first pitch.
            form = two ? Form { { { A, 0, 0 }, { B, 0, spanA }, { A, 5, spanA + spanB }, { B, 7, 2 * spanA + spanB } } }
                       : Form { { { A, 0, 0 }, { A, 5, spanA }, { A, 7, 2 * spanA }, { A, 12, 3 * spanA } } };
            break;
    }
    for (const auto& segment : form)
    {
        const auto pitch = (segment.second ? pitchB : base) + segment.transpose;
        const auto copy = rebuildMotifEvents (segment.second ? b : a, notes, pitch, clampToInt (segment.start));
        arranged.insert (arranged.end(), copy.begin(), copy.end());
    }

    long long end = period;
    if (loopTicks > 0)
    {
        // A period of 0 or less would never reach the end.
        if (! arranged.empty() && period > 0 && period < totalTicks)
        {
            // A separate copy is looped over because push_back on arranged could invalidate
            // iterators into it. It also keeps each pass to the original four segments instead of
            // repeating the repeats.
            const Notes pass = arranged;
            // With a period of 4800 and a total of 7680, one more pass is added, at 4800; the part
            // beyond 7680 is trimmed below.
            for (long long offset = period; offset < totalTicks; offset += period)
                for (auto note : pass)
                {
                    note.startTick = clampToInt (note.startTick + offset);
                    arranged.push_back (note);
                }
        }
        end = totalTicks;
    }

    // Notes starting at or after the end are dropped, and those crossing it are shortened: with
    // end 4800, a note at 4700 lasting 240 keeps 100 ticks. Without looping the end is the period,
    // not totalTicks.
    Notes trimmed;
    trimmed.reserve (arranged.size());
    for (auto note : arranged)
    {
        if (note.startTick >= end)
            continue;
        if ((long long) note.startTick + note.durationTicks > end)
            note.durationTicks = (int) (end - note.startTick);
        if (note.durationTicks > 0)
            trimmed.push_back (note);
    }
    return trimmed;
}

// Produces one file from one set of parameters. Each failure returns early with its text in
// result.error, and success is set only after the file has been published.
BaseAlgorithm::Result MotifExtractorAlgorithm::processMotifExtractor (const juce::File& source, const juce::File& outputFolder,
                                                                       const MotifParams& params, MidiAlgorithms::RandomGenerator& random) const
{
    Result result;
    juce::MidiFile input;
    if (! VariantSource::load (source, input, result.error))
        return result;

    // A time format that is not ticks per quarter falls back to 480, which is then used for both
    // reading and writing.
    const auto ticksPerQuarter = input.getTimeFormat() > 0 ? (int) input.getTimeFormat() : 480;
    Notes notes;
    for (int t = 0; t < input.getNumTracks(); ++t)
    {
        const auto* track = input.getTrack (t);
        if (track == nullptr || track->getNumEvents() == 0)
            continue;
        const auto pattern = MidiAlgorithms::MidiConverter::fromJuce (*track, ticksPerQuarter);
        notes.insert (notes.end(), pattern.notes.begin(), pattern.notes.end());
    }
    if (notes.empty())
    {
        result.error = "No note events found in MIDI file";
        return result;
    }
    // Sorting is needed because notes were appended track by track, while gaps and occurrence
    // positions assume one time-ordered list. Notes that start together keep their track order.
    std::stable_sort (notes.begin(), notes.end(), [] (const NoteEvent& x, const NoteEvent& y) { return x.startTick < y.startTick; });
    if (notes.size() < 6)
    {
        result.error = "Not enough notes for motif extraction (minimum 6 required)";
        return result;
    }

    auto motifs = extractMotifs (notes, params.minMotifLength, params.maxMotifLength);
    if (motifs.empty())
        motifs.push_back (fallbackMotif (notes));

    // Shuffles up to the first five motifs so that variations can feature different ones. Two or
    // fewer are left in their extracted order and use no random draws.
    if (motifs.size() > 2)
        for (int j = (int) std::min<size_t> (motifs.size(), 5) - 1; j >= 1; --j)
            std::swap (motifs[(size_t) j], motifs[(size_t) random.nextInt (0, j)]);
    // Comes after the shuffle, so the shuffle decides which motifs survive. A negative motifCount
    // means no limit.
    if (params.motifCount >= 0 && motifs.size() > (size_t) params.motifCount)
        motifs.resize ((size_t) params.motifCount);

    if (params.numBars > kMaxBars)
    {
        result.error = "numBars must be at most " + juce::String (kMaxBars);
        return result;
    }
    // A bar is taken as four quarters: 8 bars at 480 ticks give 15360. Without a bar count, the
    // length comes from the note that starts last.
    long long total = params.numBars >= 1 ? (long long) params.numBars * 4 * ticksPerQuarter
                                          : (long long) notes.back().startTick + notes.back().durationTicks;
    if (total <= 0)
        total = 4LL * ticksPerQuarter;
    const auto totalTicks = clampToInt (total);
    // Zero tells arrangeMotifs to play the form once instead of filling the total length.
    const auto loopTicks = params.numBars >= 1 ? totalTicks : 0;

    const auto arranged = arrangeMotifs (motifs, notes, parseArrangement (params.arrangement), loopTicks, totalTicks, ticksPerQuarter);
    if (arranged.empty())
    {
        result.error = "Failed to generate arranged motifs";
        return result;
    }

    MidiAlgorithms::MidiPattern pattern;
    pattern.notes = arranged;
    pattern.lengthTicks = totalTicks;
    pattern.ticksPerQuarter = ticksPerQuarter;
    juce::MidiFile output;
    output.setTicksPerQuarterNote (ticksPerQuarter);
    output.addTrack (MidiAlgorithms::MidiConverter::toJuce (pattern));

    juce::MemoryOutputStream bytes;
    if (! output.writeTo (bytes, 1))
    {
        result.error = "Failed to write MIDI file";
        return result;
    }
    // Published whole or not at all, and never over a file already at the name.
    const auto target = createOutputFile (outputFolder, source.getFileName(), getFileTag(), "1", {});
    if (! VariantFile::publish (target, bytes.getMemoryBlock()))
    {
        result.error = "Failed to create output file";
        return result;
    }
    result.success = true;
    result.outputPath = target.getFullPathName();
    result.variantLabel = params.arrangement;
    return result;
}

// Runs the whole extraction once per variation and returns a result for each, failed ones
// included. A count of zero or less gives an empty list.
std::vector<BaseAlgorithm::Result> MotifExtractorAlgorithm::process (const juce::File& source, const juce::File& outputFolder,
                                                                     const Parameters& parameters)
{
    const auto& object = parameters.params;
    MotifParams settings;
    if (object.hasProperty ("arrangement"))
        settings.arrangement = object["arrangement"].toString();
    settings.maxMotifLength = intProperty (object, "maxMotifLength", settings.maxMotifLength);
    settings.minMotifLength = intProperty (object, "minMotifLength", settings.minMotifLength);
    if (object.hasProperty ("loopDurationSeconds"))
        settings.loopDurationSeconds = (double) object["loopDurationSeconds"];
    settings.numBars = intProperty (object, "numBars", settings.numBars);
    const auto count = std::min (intProperty (object, "count", 1), kMaxVariants);

    QuilloLog::write ("MotifExtractor: Processing " + source.getFileName() + " arrangement=" + settings.arrangement
                      + " minLength=" + juce::String (settings.minMotifLength) + " maxLength=" + juce::String (settings.maxMotifLength)
                      + " variations=" + juce::String (count));

    std::vector<Result> results;
    for (int i = 0; i < count; ++i)
    {
        // For i = 0 the mixed-in term is zero, so the first variation uses the base seed as it is.
        // A nonzero seed makes the random choices repeatable; zero asks for a time-based seed
        // instead.
        const auto seed = parameters.seed != 0
                              ? parameters.seed ^ ((uint64_t) i * 0x9E3779B97F4A7C15ull)
                              : MidiAlgorithms::makeTimeSeed (source.getFullPathName(), getFileTag()) ^ ((uint64_t) i * 0x9E3779B9ull);
        MidiAlgorithms::RandomGenerator random (seed);

        // The draws replace the motif count and both length limits of the copied settings, while
        // the log line above shows the values from before. The two length ranges do not overlap,
        // so the minimum stays below the maximum.
        auto variant = settings;
        variant.motifCount = random.nextInt (1, 2);
        variant.maxMotifLength = random.nextInt (4, 8);
        variant.minMotifLength = random.nextInt (2, 3);

        // Continues with the generator the settings were drawn from. Adding, removing or
        // reordering a draw therefore changes what a given seed produces.
        auto result = processMotifExtractor (source, outputFolder, variant, random);
        // Several variations would share the arrangement text as their label, so they are numbered
        // from Motif1 instead.
        if (count != 1)
            result.variantLabel = "Motif" + juce::String (i + 1);
        results.push_back (std::move (result));
    }
    return results;
}

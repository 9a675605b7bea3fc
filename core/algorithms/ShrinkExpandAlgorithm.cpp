/*
 * Picks a run of neighbouring factors from the fixed table and writes one scaled copy of the
 * source for each. chooseFactors() maps the request to table entries, and processWithFactor()
 * loads the source afresh for every one, so a failed variant does not stop the rest. Within a
 * track, scaleEventTiming() has to run before scaleDurations(), which measures gaps between the
 * scaled starts and reads the pattern length set there.
 */
#include "core/algorithms/ShrinkExpandAlgorithm.h"

#include "app/json/FiniteNumber.h"
#include "core/algorithms/TrackRewrite.h"
#include "core/algorithms/VariantSource.h"
#include "core/midi/MidiConverter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace
{
constexpr double defaultFactor = 1.25;
constexpr int defaultCount = 3;

// Half away from zero, held within the tick range.
int scaledTick (int tick, double factor)
{
    // 3 ticks at 0.5 give 1.5 and round to 2. The clamp comes before the cast because converting a
    // double outside the int range is undefined.
    const auto scaled = std::round ((double) tick * factor);
    return (int) std::clamp (scaled, (double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max());
}
} // namespace

double ShrinkExpandAlgorithm::parseFactor (const juce::String& text)
{
    if (text.isEmpty())
        return defaultFactor;
    auto trimmed = text.trim();
    if (trimmed.endsWithIgnoreCase ("x"))
        trimmed = trimmed.dropLastCharacters (1);

    // Sign, digits and one decimal point only: no "nan", "inf" or hexadecimal forms.
    const auto utf8 = trimmed.toStdString();
    // Scans by hand how far the number reaches, so "1.5abc" gives 1.5 and "2e3" stops at the "e"
    // and gives 2.
    size_t end = 0;
    if (end < utf8.size() && (utf8[end] == '+' || utf8[end] == '-'))
        ++end;
    const auto digitsFrom = end;
    bool point = false;
    for (; end < utf8.size(); ++end)
    {
        if (utf8[end] == '.' && ! point)
            point = true;
        else if (! std::isdigit ((unsigned char) utf8[end]))
            break;
    }
    // No digit was found: the text was empty after trimming, a bare sign or a lone point. This
    // also returns before the first character is looked at below.
    if (end == digitsFrom || (end == digitsFrom + 1 && point))
        return 0.0;
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    const auto first = utf8.data() + (utf8[0] == '+' ? 1 : 0);
    double value = 0.0;
    if (std::from_chars (first, utf8.data() + end, value).ec != std::errc())
        return 0.0;
    return value;
}

std::vector<double> ShrinkExpandAlgorithm::chooseFactors (const juce::var& params)
{
    auto requested = defaultFactor;
    int64_t count = defaultCount;
    if (params.isString())
        requested = parseFactor (params.toString());
    else if (params.isDouble() || params.isInt())
        requested = (double) params;
    else if (auto* object = params.getDynamicObject())
    {
        if (object->hasProperty ("expansionFactor"))
            requested = parseFactor (object->getProperty ("expansionFactor").toString());
        if (object->hasProperty ("count"))
            count = quillo::json::wholeNumberOr (object->getProperty ("count"), defaultCount);
    }

    // The strict comparison keeps the earlier entry on a tie: 1.0 lies 0.25 from both 0.75 and
    // 1.25 and picks 0.75.
    int nearest = -1;
    double nearestDistance = 999.0;
    for (int i = 0; i < (int) factors.size(); ++i)
    {
        const auto distance = std::abs (factors[(size_t) i] - requested);
        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    // Reached when no distance was below 999, as with NaN, which fails every comparison.
    if (nearest < 0)
        nearest = 4; // 1.25

    std::vector<double> chosen;
    if (count <= 0)
        return chosen;
    // Centres the run on the nearest entry, with the extra one of an even count below it. For 1.25
    // (index 4) a count of 3 starts at 3 and gives 0.75, 1.25 and 1.5; a count of 4 starts at 2.
    auto start = std::max<int64_t> (0, nearest - count / 2);
    // Near the top the run slides down to keep its size. For 4.0 (index 8) a count of 3 would
    // start at 7, and 3 + 7 reaches 10, so it starts at 6 and gives 2.0, 3.0 and 4.0.
    if (count + start >= 10)
        start = std::max<int64_t> (0, 9 - count);
    const auto taken = std::min<int64_t> (count, (int64_t) factors.size());
    for (auto i = start; i < start + taken && i < (int64_t) factors.size(); ++i)
        chosen.push_back (factors[(size_t) i]);
    return chosen;
}

juce::String ShrinkExpandAlgorithm::labelFor (double factor)
{
    // Six significant digits fit the buffer easily, and trailing zeros are not written: 2.0
    // becomes "2x" and 1.25 becomes "1_25x".
    char text[32] = {};
    const auto written = std::to_chars (text, text + sizeof (text) - 1, factor, std::chars_format::general, 6);
    return juce::String (text, (size_t) (written.ptr - text)).replaceCharacter ('.', '_') + "x";
}

void ShrinkExpandAlgorithm::scaleEventTiming (MidiAlgorithms::MidiPattern& pattern, double factor) const
{
    // At least 1, even for an empty pattern. Ends are summed in 64 bits because a start may
    // already sit at the int limit. The durations added here are still unscaled: a note at 960
    // lasting 480, at factor 0.5, starts at 480 and counts up to 960.
    int64_t length = 1;
    for (auto& note : pattern.notes)
    {
        note.startTick = scaledTick (note.startTick, factor);
        length = std::max (length, (int64_t) note.startTick + note.durationTicks);
    }
    for (auto& tempo : pattern.tempoEvents)
        length = std::max<int64_t> (length, tempo.tick = scaledTick (tempo.tick, factor));
    for (auto& signature : pattern.timeSignatures)
        length = std::max<int64_t> (length, signature.tick = scaledTick (signature.tick, factor));
    for (auto& control : pattern.controlChanges)
        length = std::max<int64_t> (length, control.tick = scaledTick (control.tick, factor));
    pattern.lengthTicks = (int) std::min<int64_t> (length, std::numeric_limits<int>::max());
}

void ShrinkExpandAlgorithm::scaleDurations (MidiAlgorithms::MidiPattern& pattern, double factor) const
{
    // Starts per pitch and channel, so each note finds the next one of its key
    // by a search instead of a scan of every other note.
    std::map<std::pair<int, int>, std::vector<int>> startsByKey;
    // These starts are already scaled and are not changed below, so shortening one note never
    // affects the search for another.
    for (const auto& note : pattern.notes)
        startsByKey[{ note.pitch, note.channel }].push_back (note.startTick);
    for (auto& [key, starts] : startsByKey)
        std::sort (starts.begin(), starts.end());

    for (auto& note : pattern.notes)
    {
        note.durationTicks = std::max (1, scaledTick (note.durationTicks, factor));
        // The nearest later start with a gap above 0 gives the smallest gap.
        const auto& starts = startsByKey[{ note.pitch, note.channel }];
        // Skips the note itself, others at the same tick and any start one tick later, since each
        // of those would leave a gap of 0 or less.
        const auto later = std::upper_bound (starts.begin(), starts.end(), (int64_t) note.startTick + 1,
                                             [] (int64_t value, int start) { return value < start; });
        if (later != starts.end())
        {
            // The note ends one tick before the next of its key. With starts at 100 and 130 the
            // gap is 29, so a length of 50 is cut to 29 and the note ends at 129.
            const auto gap = (int64_t) *later - note.startTick - 1;
            if (gap < note.durationTicks)
                note.durationTicks = (int) gap;
        }
        // When shrinking, no note may run past the pattern's end, though it keeps at least one
        // tick.
        if (factor < 1.0 && (int64_t) note.startTick + note.durationTicks > pattern.lengthTicks)
            note.durationTicks = std::max (1, pattern.lengthTicks - note.startTick);
    }
}

BaseAlgorithm::Result ShrinkExpandAlgorithm::processWithFactor (const juce::File& source, const juce::File& outputFolder, double factor) const
{
    Result result;
    // Set before anything can fail, so a failed result still names its variant.
    result.variantLabel = labelFor (factor);

    juce::MidiFile input;
    if (! VariantSource::load (source, input, result.error, true))
        return result;

    const auto target = createOutputFile (outputFolder, source.getFileName(), getFileTag(), result.variantLabel, {});
    // Scaling by 1 would change nothing, so the source's bytes are copied without being parsed and
    // written again.
    if (std::abs (factor - 1.0) <= 0.001)
    {
        TrackRewrite::copy (source, target, result);
        return result;
    }

    // Frame-based timing is read and written as 480 ticks per quarter note.
    const int ticksPerQuarter = input.getTimeFormat() > 0 ? input.getTimeFormat() : 480;
    juce::MidiFile output;
    output.setTicksPerQuarterNote (ticksPerQuarter);
    TrackRewrite::rewriteTracks (input, output, ticksPerQuarter, [&] (int, const juce::MidiMessageSequence&, MidiAlgorithms::MidiPattern pattern)
    {
        scaleEventTiming (pattern, factor);
        scaleDurations (pattern, factor);
        return MidiAlgorithms::MidiConverter::toJuce (pattern);
    });

    TrackRewrite::write (output, target, result);
    return result;
}

std::vector<BaseAlgorithm::Result> ShrinkExpandAlgorithm::process (const juce::File& source, const juce::File& outputFolder,
                                                                   const Parameters& parameters)
{
    std::vector<Result> results;
    // A count of 0 or less chooses no factors and returns an empty list, not an error.
    for (const auto factor : chooseFactors (parameters.params))
        results.push_back (processWithFactor (source, outputFolder, factor));
    return results;
}

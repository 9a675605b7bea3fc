/*
 * Turns one MIDI source into up to eight files of chord accompaniment. process() reads the
 * parameters, analyses the source once, then asks a single progression search for one chord
 * sequence per variant, in order, because each result influences the later ones. addChords() turns
 * a progression into MIDI: each slot's chord becomes a list of candidate voicings, one is chosen
 * against the previous chord, and the rhythm splits the slot into strikes of it. Slots must run in
 * time order, since each chosen voicing feeds the next choice.
 */
#include "core/algorithms/ChordGenAlgorithm.h"

#include "core/algorithms/StrictParameters.h"
#include "core/algorithms/VariantFile.h"
#include "core/model/RandomGenerator.h"

#include "app/log/QuilloLog.h"
#include "core/theory/MusicTheoryTables.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace
{
constexpr const auto& majorScale = MidiAlgorithms::ScaleSteps::major;
constexpr const auto& minorScale = MidiAlgorithms::ScaleSteps::naturalMinor;
constexpr uint64_t goldenRatio64 = 0x9E3779B97F4A7C15ull;
constexpr uint64_t goldenRatio32 = 0x9E3779B9ull;

// The match is exact and case-sensitive; a non-string or unlisted value gives the fallback.
juce::String oneOf (const juce::var& value, std::initializer_list<const char*> names, const char* fallback)
{
    if (value.isString())
        for (const auto* name : names)
            if (value.toString() == name)
                return name;
    return fallback;
}

// Degrees count from 0. Major leaves out 2 and 6, whose next scale note is only a semitone up and
// would give a minor ninth. Minor leaves out degree 1; its degree 4 passes here and is dropped by
// the interval check in diatonicIntervals().
bool hasNinth (int degree, bool minor)
{
    return minor ? degree != 1 : (degree == 0 || degree == 1 || degree == 3 || degree == 4 || degree == 5);
}
} // namespace

const std::array<int, 7>& ChordGenAlgorithm::scaleOf (bool minor)
{
    return minor ? minorScale : majorScale;
}

std::vector<int> ChordGenAlgorithm::diatonicIntervals (int degree, bool minor, bool raiseLeadingTone, const juce::String& chordType)
{
    const auto& scale = scaleOf (minor);
    // Everything except "triad" starts from four notes; a ninth is appended further down.
    const auto n = chordType == "triad" ? 3 : 4;
    const auto base = scale[(size_t) degree];
    std::vector<int> intervals;
    for (int i = 0; i < n; ++i)
    {
        const auto c = degree + 2 * i;
        // c counts scale steps from the key's root: c / 7 is the octaves passed, c % 7 the step
        // inside one. Major degree 4 with i = 2 gives c = 8 and 12 + 2 - 7 = 7, a perfect fifth.
        auto interval = 12 * (c / 7) + scale[(size_t) (c % 7)] - base;
        // Only the third of the minor key's fifth degree moves: 10 - 7 = 3 becomes 4.
        if (minor && raiseLeadingTone && degree == 4 && i == 1)
            ++interval;
        intervals.push_back (interval);
    }
    if (chordType == "9th" && hasNinth (degree, minor))
    {
        const auto c = degree + 8;
        const auto ninth = 12 * (c / 7) + scale[(size_t) (c % 7)] - base;
        // Minor degree 4 gives 12 + 8 - 7 = 13, a minor ninth, so that chord stays at four notes.
        // Major degree 0 gives 14 and gains a fifth note.
        if (ninth % 12 == 2)
            intervals.push_back (ninth);
    }
    return intervals;
}

namespace ChordGen
{
Request readRequest (const juce::var& parameters)
{
    Request request;
    const auto* object = parameters.getDynamicObject();
    if (object == nullptr || parameters.isArray())
        return request;
    request.rhythm = oneOf (object->getProperty ("rhythm"), { "follow", "2bar", "1bar", "halfbar", "block", "offbeat" }, "1bar");
    request.chords = oneOf (object->getProperty ("chords"), { "triad", "7th", "9th" }, "triad");
    const auto count = object->getProperty ("count");
    // An out-of-range count keeps the default of 8 instead of being clamped, so 0 also means 8.
    if (StrictParameters::isInt32 (count) && (int) count >= 1 && (int) count <= 8)
        request.count = (int) count;
    return request;
}

uint64_t variantSeed (uint64_t callerSeed, int v, const juce::File& source, const juce::String& fileTag)
{
    if (v == 0)
        return 0;
    // Unsigned overflow wraps by definition, and the odd multiplier keeps the seeds of different
    // variants apart. The same caller seed gives the same series again.
    if (callerSeed != 0)
        return callerSeed + (uint64_t) v * goldenRatio64;
    // Mixing in v separates variants even if two of them get the same time seed.
    return MidiAlgorithms::makeTimeSeed (source.getFullPathName(), fileTag) ^ ((uint64_t) v * goldenRatio32);
}

// Builds each inversion i at six octaves and keeps those whose first and last notes fit the range.
// For C major { 0, 4, 7 } with i = 1 and base 48, the notes are 52, 55 and 60: (i + k) / n lifts
// the wrapped root an octave. Order matters, as chooseVoicing() may take the first entry:
// inversion 0 comes first, lowest octave first.
std::vector<Voicing> voicings (const Chord& chord, int low, int high)
{
    const auto n = (int) chord.intervals.size();
    std::vector<Voicing> candidates;
    for (int i = 0; i < n; ++i)
        for (const auto base : { 24, 36, 48, 60, 72, 84 })
        {
            Voicing voicing;
            for (int k = 0; k < n; ++k)
                voicing.push_back (base + chord.rootPitchClass + 12 * ((i + k) / n) + chord.intervals[(size_t) ((i + k) % n)]);
            if (voicing.front() >= low && voicing.back() <= high)
                candidates.push_back (std::move (voicing));
        }
    return candidates;
}

Voicing chooseVoicing (const std::vector<Voicing>& candidates, const Voicing& previous, int lowestPitch)
{
    if (candidates.empty())
        return {};
    const auto below = [lowestPitch] (const Voicing& v) { return v.back() < lowestPitch; };
    // With no chord to follow and no melody to stay under, the first candidate will do; 127 is the
    // slot's value for no melody.
    if (previous.empty() && (lowestPitch == 127 || std::none_of (candidates.begin(), candidates.end(), below)))
        return candidates.front();

    const auto cost = [&] (const Voicing& candidate)
    {
        // For an opening chord, the candidate closest under the melody wins. The 1000 outweighs
        // any distance in the MIDI range, so one that reaches the melody is taken only when none
        // stays below.
        if (previous.empty())
            return below (candidate) ? lowestPitch - candidate.back() : candidate.back() + 1000;
        int sum = 0;
        // Total movement in semitones, voice by voice. From 60, 64, 67 to 60, 65, 69 costs 0 + 1 +
        // 2 = 3. When the chords differ in size, the extra notes cost nothing.
        for (size_t k = 0; k < std::min (previous.size(), candidate.size()); ++k)
            sum += std::abs (previous[k] - candidate[k]);
        return sum;
    };

    size_t best = 0;
    auto bestCost = cost (candidates[0]);
    for (size_t i = 1; i < candidates.size(); ++i)
    {
        const auto c = cost (candidates[i]);
        // Once there is a previous chord, movement decides and staying below the melody only
        // breaks ties; otherwise the earlier candidate stands.
        if (c < bestCost || (c == bestCost && below (candidates[i]) && ! below (candidates[best])))
        {
            best = i;
            bestCost = c;
        }
    }
    return candidates[best];
}

std::vector<Span> rhythmHits (const Slot& slot, const juce::String& rhythm, const std::vector<Note>& melody, int ticksPerQuarter, int barTicks)
{
    if (rhythm == "follow")
    {
        // The set sorts the times and merges skyline pieces that share an onset. In a slot of 0 to
        // 1920 at 480 ticks per quarter, onsets 480, 720 and 960 give strikes at 0, 480 and 960,
        // each held until the next.
        std::set<int> times { slot.start };
        for (const auto& piece : melody)
            if (piece.onset > slot.start && piece.onset < slot.end && piece.onset % ticksPerQuarter == 0)
                times.insert (piece.onset);
        std::vector<Span> spans;
        for (auto t = times.begin(); t != times.end(); ++t)
        {
            const auto next = std::next (t);
            spans.push_back ({ *t, next == times.end() ? slot.end : *next });
        }
        return spans;
    }

    const bool block = rhythm == "block";
    // The sustained rhythms need no splitting here, because analyseSource() already sized the
    // slots for them.
    if (! block && rhythm != "offbeat")
        return { { slot.start, slot.end } };

    std::vector<Span> spans;
    // 64-bit, so that stepping past a slot near INT_MAX cannot overflow.
    for (int64_t bar = slot.start; bar < slot.end; bar += barTicks)
    {
        const auto limit = (int) std::min ((int64_t) slot.end, bar + barTicks);
        for (int64_t offset = 0; offset < barTicks; offset += ticksPerQuarter)
        {
            const auto beat = bar + offset;
            if (beat >= limit)
                continue;
            const auto start = block ? beat : beat + ticksPerQuarter / 2;
            const auto length = block ? (3 * ticksPerQuarter) / 4 : ticksPerQuarter / 4;
            // Clipping can leave an empty span, which addChords() skips. In 7/8 at 480 ticks per
            // quarter a bar has 1680 ticks, so the offbeat of the last quarter falls at 1440 + 240
            // = 1680, the bar's end.
            spans.push_back ({ (int) std::min (start, (int64_t) limit), (int) std::min (start + length, (int64_t) limit) });
        }
    }
    return spans;
}

void addChords (juce::MidiMessageSequence& sequence, const std::vector<Slot>& slots, const std::vector<Note>& melody,
                const Progression& progression, const Request& request, int keyRoot, bool minor, int channel, int velocity,
                int ticksPerQuarter, int barTicks)
{
    struct OutputNote
    {
        int start, end, pitch;
    };
    struct Event
    {
        int tick;
        int isNoteOn;
        juce::MidiMessage message;
    };

    std::vector<OutputNote> notes;
    // Indices stay valid when notes grows, where pointers would not.
    std::array<int, 128> latest; // index in notes of the most recent note of each pitch
    latest.fill (-1);
    Voicing previous;
    for (size_t s = 0; s < slots.size() && s < progression.size(); ++s)
    {
        const auto chord = chordFor (progression[s], keyRoot, minor, slots[s].hasLeadingTone, request.chords);
        auto candidates = voicings (chord, 48, 72);
        // The wider range is a fallback for chords with no voicing in the middle one.
        if (candidates.empty())
            candidates = voicings (chord, 36, 84);
        previous = chooseVoicing (candidates, previous, slots[s].lowestPitch);

        for (const auto& [start, end] : rhythmHits (slots[s], request.rhythm, melody, ticksPerQuarter, barTicks))
        {
            if (start >= end)
                continue;
            for (const auto pitch : previous)
            {
                auto& last = latest[(size_t) std::clamp (pitch, 0, 127)];
                // A repeated pitch is struck again rather than overlapping itself; a
                // strike only a tick before this one lasts until it instead of to nothing.
                if (last >= 0 && notes[(size_t) last].end >= start)
                    notes[(size_t) last].end = std::max (start - 1, notes[(size_t) last].start + 1);
                last = (int) notes.size();
                notes.push_back ({ start, end, pitch });
            }
        }
    }

    std::vector<Event> events;
    for (const auto& note : notes)
    {
        events.push_back ({ note.start, 1, juce::MidiMessage::noteOn (channel, note.pitch, (juce::uint8) velocity) });
        events.push_back ({ note.end, 0, juce::MidiMessage::noteOff (channel, note.pitch, (juce::uint8) 0) });
    }
    // Note-offs go before note-ons on the same tick; otherwise an ending note could cut off the
    // same pitch struck again at that moment.
    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.tick < b.tick || (a.tick == b.tick && a.isNoteOn < b.isNoteOn); });
    for (const auto& event : events)
        sequence.addEvent (event.message.withTimeStamp (event.tick));
    sequence.updateMatchedPairs();
}
} // namespace ChordGen

std::vector<BaseAlgorithm::Result> ChordGenAlgorithm::process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters)
{
    const auto request = ChordGen::readRequest (parameters.params);
    QuilloLog::write ("ChordGen: processing " + source.getFileName() + " count=" + juce::String (request.count));

    const auto analysis = ChordGen::analyseSource (source, request.rhythm);
    const auto& context = analysis.context;
    // Shared by the whole loop, so that later variants steer away from chords already used.
    ChordGen::ProgressionSearch search (context);

    std::vector<Result> results;
    for (int v = 0; v < request.count; ++v)
    {
        Result result;
        result.variantLabel = "Chords" + juce::String (v + 1);
        result.success = true;
        // A failed analysis is reported once per requested variant, so the number of results still
        // matches the count.
        if (analysis.error.isNotEmpty())
        {
            result.success = false;
            result.error = analysis.error;
        }
        else if (context.melody.empty())
        {
            result.isNoop = true;
        }
        else
        {
            const auto seed = ChordGen::variantSeed (parameters.seed, v, source, getFileTag());
            // Variant 0 has seed 0, so the generator gets 1 instead; that variant draws no
            // numbers, so the value has no effect on it.
            MidiAlgorithms::RandomGenerator random (seed != 0 ? seed : 1);
            const auto progression = search.next (request.chords, v, random);

            juce::MidiFile file;
            file.setTicksPerQuarterNote (context.ticksPerQuarter);
            file.addTrack (analysis.conductor);
            juce::MidiMessageSequence chords;
            ChordGen::addChords (chords, context.slots, context.melody, progression, request, context.keyRoot, context.minor, context.channel,
                                 context.velocity, context.ticksPerQuarter, context.barTicks);
            file.addTrack (chords);

            const auto target = createOutputFile (outputFolder, source.getFileName(), getFileTag(), result.variantLabel,
                                                  juce::String::toHexString ((juce::uint32) (seed & 0xffffffffu)));
            // The whole file is built in memory first, and publish() runs only if that succeeded.
            juce::MemoryOutputStream bytes;
            // Never onto an existing file, even when every numbered name is taken.
            if (file.writeTo (bytes, 1) && VariantFile::publish (target, bytes.getMemoryBlock()))
            {
                result.outputPath = target.getFullPathName();
            }
            else
            {
                result.success = false;
                result.error = "Could not write output MIDI file";
            }
        }
        results.push_back (result);
    }
    return results;
}

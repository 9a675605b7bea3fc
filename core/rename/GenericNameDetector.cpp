/*
 * Finds sets of file names that tell the reader nothing, such as numbered takes.
 * findGenericNameGroups turns names into patterns in which numbers become #, gathers names with
 * the same pattern, and keeps a large enough group when its names hold no instrument word, key,
 * tempo or shared drum machine number. The folder name is tested first, since a telling folder
 * ends the search. Apart from word tables built on first use, nothing is kept between calls.
 */
#include "core/rename/GenericNameDetector.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/UnicodeText.h"

#include <algorithm>
#include <set>
#include <string>

namespace QuilloRename
{
namespace
{
    const std::set<juce::String>& informationWords()
    {
        // Built on the first call and shared after that; C++ makes this initialisation
        // thread-safe. Entries are lower case, as the lookups lower-case their words first.
        static const std::set<juce::String> words = []
        {
            std::set<juce::String> table;
            for (const auto* word : {
                     "bass", "bassline", "sub", "chord", "chords", "prog", "progression", "melody", "melodie", "mel", "lead",
                     "leads", "pad", "pads", "pluck", "plucks", "arp", "arps", "arpeggio", "drum", "drums", "kick", "kicks",
                     "snare", "snr", "hat", "hats", "hihat", "hh", "clap", "perc", "percussion", "tom", "toms", "cymbal",
                     "ride", "crash", "piano", "pno", "keys", "epiano", "rhodes", "organ", "synth", "synths", "string",
                     "strings", "violin", "cello", "brass", "horn", "horns", "sax", "flute", "guitar", "gtr", "vocal", "vox",
                     "choir", "bell", "bells", "stab", "stabs", "riff", "hook", "topline", "counter", "harmony", "harm", "fx",
                     "beat", "beats", "groove", "grooves", "fill", "fills", "intro", "outro", "verse", "chorus", "bridge",
                     "break", "breakdown", "drop", "build", "buildup", "ending", "conga", "bongo", "shaker", "tambourine",
                     "cowbell", "bar", "bars", "ths", "th", "triplet", "shuffle", "viola", "contrabass", "trumpet",
                     "trombone", "tuba", "clarinet", "oboe", "bassoon", "harp", "marimba", "vibraphone", "vibes",
                     "xylophone", "glockenspiel", "celesta", "kalimba", "mallet", "mallets", "timpani", "djembe", "tabla",
                     "sitar", "banjo", "mandolin", "ukulele", "accordion", "harmonica", "clav", "wurli", "wurlitzer",
                     "orchestra", "ensemble" })
                table.insert (word);
            return table;
        }();
        return words;
    }

    const std::set<juce::String>& drumMachineTokens()
    {
        static const std::set<juce::String> tokens { "808", "909", "303", "606", "707", "tr808", "tr909", "tb303", "tr606", "tr707" };
        return tokens;
    }

    bool isAsciiLetter (char32_t c)
    {
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }

    bool isDigit (char32_t c)
    {
        return c >= U'0' && c <= U'9';
    }

    bool isHex (char32_t c)
    {
        return isDigit (c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
    }

    bool isWhite (char32_t c)
    {
        return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
    }

    // Maximal runs of the characters that `inRun` accepts.
    template <typename InRun>
    std::vector<juce::String> runsOf (const juce::String& text, InRun inRun)
    {
        std::vector<juce::String> runs;
        std::u32string run;
        // The zero added at the end closes the last run, so no extra step is needed after the
        // loop.
        for (const auto c : UnicodeText::toCodePoints (text) + U'\0')
        {
            if (c != U'\0' && inRun (c))
            {
                run.push_back (c);
                continue;
            }
            if (! run.empty())
                runs.push_back (UnicodeText::fromCodePoints (run));
            run.clear();
        }
        return runs;
    }

    juce::String nameBase (const juce::String& name)
    {
        const auto lastDot = name.lastIndexOfChar ('.');
        if (lastDot < 0)
            return name;
        // Only a known MIDI ending is cut, so Take.MID gives Take while Take.01 keeps its number.
        static const juce::StringArray midiExtensions { "mid", "midi", "kar", "smf" };
        return midiExtensions.contains (quillo::text::toLowerCase (name.substring (lastDot + 1))) ? name.substring (0, lastDot) : name;
    }

    // Names that differ in their numbers alone share a pattern: Idea 12 and idea 7 both give idea
    // #. Case is folded and a stretch of white space shrinks to one space.
    juce::String patternOf (const juce::String& base)
    {
        const auto chars = UnicodeText::toCodePoints (base);
        std::u32string pattern;
        for (size_t i = 0; i < chars.size();)
        {
            if (isHex (chars[i]))
            {
                auto end = i;
                bool digit = false, letter = false;
                for (; end < chars.size() && isHex (chars[end]); ++end)
                    (isDigit (chars[end]) ? digit : letter) = true;
                // An id such as a1b2c3 becomes one #, or its letters would split the group. Both a
                // digit and a letter are required, so a word like facade stays and a plain number
                // is left to the digit run below.
                if (end - i >= 6 && digit && letter)
                {
                    pattern.push_back (U'#');
                    i = end;
                    continue;
                }
            }
            if (! isDigit (chars[i]))
            {
                pattern.push_back (chars[i++]);
                continue;
            }
            while (i < chars.size() && isDigit (chars[i]))
                ++i;
            pattern.push_back (U'#');
        }

        std::u32string collapsed;
        for (const auto c : UnicodeText::toCodePoints (quillo::text::toLowerCase (UnicodeText::fromCodePoints (pattern))))
        {
            if (isWhite (c))
            {
                if (collapsed.empty() || collapsed.back() != U' ')
                    collapsed.push_back (U' ');
                continue;
            }
            collapsed.push_back (c);
        }
        return UnicodeText::fromCodePoints (collapsed).trim();
    }

    // Looks at each bpm in turn for two digits next to it, spaces aside: 120 bpm and bpm 90 count,
    // bpm 9 does not.
    bool statesTempo (const juce::String& lowerBase)
    {
        for (int at = lowerBase.indexOf ("bpm"); at >= 0; at = lowerBase.indexOf (at + 1, "bpm"))
        {
            const auto before = lowerBase.substring (0, at).trimCharactersAtEnd (" ");
            const auto after = lowerBase.substring (at + 3).trimCharactersAtStart (" ");
            // The length test is needed because containsOnly accepts an empty text.
            const auto twoDigits = [] (const juce::String& text) { return text.length() >= 2 && text.containsOnly ("0123456789"); };
            if (twoDigits (before.getLastCharacters (2)) || twoDigits (after.substring (0, 2)))
                return true;
        }
        return false;
    }

    bool statesTempoOrKey (const juce::String& base)
    {
        const auto lower = quillo::text::toLowerCase (base);
        if (statesTempo (lower))
            return true;
        // The sharp sign stays in a token so that c#m is tested whole. A lone letter from a to g
        // counts as a key here.
        for (const auto& token : runsOf (lower, [] (char32_t c) { return isAsciiLetter (c) || isDigit (c) || c == U'#'; }))
            if (isKeyToken (token, true))
                return true;
        return false;
    }

    // Runs are compared whole: TR-808 splits into tr and 808 and counts, 808kick does not.
    bool hasDrumMachineToken (const juce::String& base)
    {
        for (const auto& run : runsOf (quillo::text::toLowerCase (base), [] (char32_t c) { return isAsciiLetter (c) || isDigit (c); }))
            if (drumMachineTokens().count (run) > 0)
                return true;
        return false;
    }

    // Digit runs not glued to a hexadecimal character, capped so a long run cannot overflow.
    std::vector<juce::int64> standaloneNumbers (const juce::String& base)
    {
        const auto chars = UnicodeText::toCodePoints (base);
        std::vector<juce::int64> numbers;
        for (size_t i = 0; i < chars.size();)
        {
            if (! isDigit (chars[i]))
            {
                ++i;
                continue;
            }
            auto end = i;
            juce::int64 value = 0;
            for (; end < chars.size() && isDigit (chars[end]); ++end)
                value = std::min<juce::int64> (value * 10 + (chars[end] - U'0'), 1000000000);
            // A neighbour from a to f counts as part of a hexadecimal id, so take12 gives no
            // number, while v12 gives 12.
            const bool gluedBefore = i > 0 && isHex (chars[i - 1]);
            const bool gluedAfter = end < chars.size() && isHex (chars[end]);
            if (! gluedBefore && ! gluedAfter)
                numbers.push_back (value);
            i = end;
        }
        return numbers;
    }

    bool numbersLookLikeTempos (const std::vector<juce::String>& bases)
    {
        std::vector<std::vector<juce::int64>> numbers;
        size_t fewest = SIZE_MAX;
        for (const auto& base : bases)
        {
            numbers.push_back (standaloneNumbers (base));
            fewest = std::min (fewest, numbers.back().size());
        }
        // An empty list of names leaves SIZE_MAX, and a name without numbers leaves 0. Positions
        // are compared only as far as the shortest list goes.
        if (fewest == 0 || fewest == SIZE_MAX)
            return false;

        for (size_t position = 0; position < fewest; ++position)
        {
            std::set<juce::int64> distinct;
            bool inTempoRange = true;
            for (const auto& list : numbers)
            {
                const auto value = list[position];
                inTempoRange = inTempoRange && value >= 60 && value <= 200;
                distinct.insert (value);
            }
            // Distinct values without a gap look like a counter: 101 to 105 has a span of 5 and 5
            // values. The values 90, 120, 128, 140 and 174 span 85 with 5 values, so they pass as
            // tempos. One value shared by all names passes too.
            const bool oneRun = *distinct.rbegin() - *distinct.begin() + 1 == (juce::int64) distinct.size();
            if (inTempoRange && (distinct.size() == 1 || ! oneRun))
                return true;
        }
        return false;
    }

    // names holds the names as given, for the result; bases holds them without a MIDI extension,
    // for the tests. Both are filled in step.
    struct Candidate
    {
        juce::String pattern;
        juce::StringArray names;
        std::vector<juce::String> bases;
    };

    bool isReported (const Candidate& group, int nameCount)
    {
        const auto size = group.names.size();
        // At least five names and a quarter of the batch: five of 20 names pass, five of 21 do
        // not.
        if (size < 5 || 4 * size < nameCount)
            return false;
        if (hasInformation (group.pattern, true))
            return false;
        if (std::any_of (group.bases.begin(), group.bases.end(), statesTempoOrKey))
            return false;
        // One name stating a tempo or key clears the group above, but a drum machine number must
        // be in every name, as a plain counter can also reach 808.
        if (std::all_of (group.bases.begin(), group.bases.end(), hasDrumMachineToken))
            return false;
        return ! numbersLookLikeTempos (group.bases);
    }
} // namespace

// Reads a note letter, one optional sharp or flat, then a mode: bbm is b, flat, m, and f# has the
// empty mode. The word bpm counts too. An empty token gives false, as its first character reads as
// 0 in JUCE.
bool isKeyToken (const juce::String& token, bool allowSingleLetter)
{
    const auto lower = quillo::text::toLowerCase (token);
    if (lower == "bpm")
        return true;
    const auto first = lower[0];
    const bool keyLetter = first >= 'a' && first <= 'g';
    if (lower.length() == 1)
        return allowSingleLetter && keyLetter;
    if (! keyLetter)
        return false;

    auto rest = lower.substring (1);
    if (rest.startsWithChar ('#') || rest.startsWithChar ('b'))
        rest = rest.substring (1);
    static const juce::StringArray modes { "", "m", "min", "minor", "maj", "major", "dur", "moll" };
    return modes.contains (rest);
}

// Tests words made of letters, so c# is seen as c and counts only with allowSingleLetter. A final
// s is also tried without, which lets pianos match piano.
bool hasInformation (const juce::String& text, bool allowSingleLetter)
{
    for (const auto& word : runsOf (text, isAsciiLetter))
    {
        const auto lower = quillo::text::toLowerCase (word);
        if (informationWords().count (lower) > 0 || (lower.endsWithChar ('s') && informationWords().count (lower.dropLastCharacters (1)) > 0)
            || isKeyToken (lower, allowSingleLetter))
            return true;
    }
    return false;
}

std::vector<GenericNameGroup> findGenericNameGroups (const juce::StringArray& names, const juce::String& folderName)
{
    // Single letters are not taken as keys here, so a folder called Set A is still searched.
    if (hasInformation (folderName, false))
        return {};

    std::vector<Candidate> candidates;
    for (const auto& name : names)
    {
        const auto base = nameBase (name);
        const auto pattern = patternOf (base);
        auto found = std::find_if (candidates.begin(), candidates.end(), [&] (const Candidate& c) { return c.pattern == pattern; });
        // insert hands back a fresh iterator, because the vector may have moved its elements.
        if (found == candidates.end())
            found = candidates.insert (candidates.end(), Candidate { pattern, {}, {} });
        found->names.add (name);
        found->bases.push_back (base);
    }

    std::vector<GenericNameGroup> groups;
    // The quarter is taken of all names passed in, duplicates included, and groups come out in the
    // order their first names appeared.
    for (const auto& candidate : candidates)
        if (isReported (candidate, names.size()))
            groups.push_back ({ candidate.pattern, candidate.names });
    return groups;
}
} // namespace QuilloRename

/*
 * Finds, for the sounds of one preset, the rows of another that play the same thing. Names are
 * first normalised; findTarget then looks for an equal name and, failing that, an equal key of
 * family, articulation and number. findTargets works on whole presets, because toms and staged
 * open hats may need their rank among their own kind: it collects sorted lists from both sides and
 * maps positions proportionally, leaving the other rows to findTarget. Results are row indices
 * into the target, with -1 for no match.
 */
#include "core/drummaps/DrumInstrumentMatcher.h"

#include "core/drummaps/DrumNameWords.h"

#include "app/text/CaseMapping.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace
{
using Rows = DrumInstrumentMatcher::Rows;
using DrumNameWords::mentionsAny;
using DrumNameWords::splitAtSpaces;

juce::String spacesFor (juce::String text, const char* characters)
{
    for (auto p = characters; *p != 0; ++p)
        text = text.replaceCharacter ((juce::juce_wchar) *p, ' ');
    return text;
}

// Compares whole words, so a short mark such as "hh" does not match inside a longer word.
bool wordsInclude (const juce::String& n, const char* word)
{
    return splitAtSpaces (n).contains (word);
}

// From the first decimal digit through the digits that follow; 0 without digits.
int firstNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && ! (*p >= '0' && *p <= '9'))
        ++p;
    int value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // The cap is applied after each digit, so the next step reaches about ten million at most
        // and a long digit run cannot overflow the int.
        value = std::min (value * 10 + (int) (*p - '0'), 1000000);
        ++p;
    }
    return value;
}

// Rows marked "cc" or "alternative" lose ties against plain rows.
bool isFallbackRow (const juce::String& rawName)
{
    // Works on the raw name because normaliseName removes "alternative". Parentheses become spaces
    // too, so "Crash (CC)" yields the word "cc".
    const auto words = splitAtSpaces (spacesFor (quillo::text::toLowerCase (rawName), "-/_,()"));
    return words.contains ("cc") || words.contains ("alternative");
}

// Expects a normalised name. The exclusions keep out names that mention a tom next to a kick,
// snare or hi-hat; those are matched by key instead.
bool isTomName (const juce::String& n)
{
    return n.contains ("tom")
           && ! mentionsAny (n, { "kick", "bass drum", "snare", "sidestick", "side stick", "cross stick", "rimclick", "hihat" })
           && ! wordsInclude (n, "hh");
}

bool isRimTom (const juce::String& n)
{
    for (const auto& word : splitAtSpaces (n))
        if (word.startsWith ("rim"))
            return true;
    return false;
}

// Empty words stay in, so the spacing of the name survives into the key.
juce::String tomKey (const juce::String& n)
{
    juce::StringArray kept;
    for (const auto& word : splitAtSpaces (spacesFor (n, "()")))
    {
        if (word == "alt" || word == "hit")
            continue;
        // Names that differ just in these words share a key: "tom 1 hit" and "tom 1" both give
        // "tom 1", while "tom 1 rimshot" and "tom 1 rim" both give "tom 1 rim".
        kept.add (word == "rimshot" ? juce::String ("rim") : word);
    }
    return kept.joinIntoString (" ");
}

struct TomEntry
{
    juce::String key;
    int note = 0;
    bool floor = false;
    int row = -1;
};

// Lists the toms of one kind, rim or plain, with one entry per key, so variants of the same drum
// do not take up extra ranks. The position in the returned list is the rank used for matching.
std::vector<TomEntry> collectToms (const Rows& rows, bool rim)
{
    std::vector<TomEntry> toms;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto n = DrumInstrumentMatcher::normaliseName (rows[i].sourceInst);
        if (n.isEmpty() || ! isTomName (n) || isRimTom (n) != rim)
            continue;

        const auto key = tomKey (n);
        auto existing = std::find_if (toms.begin(), toms.end(), [&key] (const TomEntry& e) { return e.key == key; });
        // The lowest note stands for the key; on equal notes the earlier row stays.
        if (existing == toms.end())
            toms.push_back ({ key, rows[i].sourceNote, n.contains ("floor"), (int) i });
        else if (rows[i].sourceNote < existing->note)
        {
            existing->note = rows[i].sourceNote;
            existing->row = (int) i;
        }
    }
    // Floor toms come first whatever their notes, then the rest from low to high. Notes 50, 45 and
    // a floor tom on 47 end up as 47, 45, 50.
    std::stable_sort (toms.begin(), toms.end(), [] (const TomEntry& a, const TomEntry& b) {
        if (a.floor != b.floor)
            return a.floor;
        return a.note < b.note;
    });
    return toms;
}

// Reads the opening stage from the word after "open" or "op", or gives -1 when there is none.
// "Hi-Hat Open B" gives 2, as does "Hi-Hat Open 2"; a plain "Hi-Hat Open" gives -1.
int openHatStage (const juce::String& name)
{
    const auto key = DrumInstrumentMatcher::makeKey (name);
    if (key.family != "hihat" || key.articulation != "open")
        return -1;

    const auto words = splitAtSpaces (DrumInstrumentMatcher::normaliseName (name));
    auto at = words.indexOf ("open");
    if (at < 0)
        at = words.indexOf ("op");
    if (at < 0)
        return -1;

    const auto next = at + 1 < words.size() ? words[at + 1] : juce::String();
    if (next.length() == 1 && next[0] >= 'a' && next[0] <= 'd')
        return 1 + (int) (next[0] - 'a');
    // The whole word must be digits, so "2nd" is no stage; zero is refused as well, which keeps
    // stages at 1 or more.
    if (next.isNotEmpty() && next.containsOnly ("0123456789"))
        if (const auto value = firstNumber (next); value > 0)
            return value;
    return -1;
}

struct OpenHatEntry
{
    int stage = 0;
    int note = 0;
    int row = -1;
    bool fallback = false;
};

std::vector<OpenHatEntry> collectOpenHats (const Rows& rows)
{
    std::vector<OpenHatEntry> hats;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto stage = openHatStage (rows[i].sourceInst);
        if (stage < 0)
            continue;

        const OpenHatEntry entry { stage, rows[i].sourceNote, (int) i, isFallbackRow (rows[i].sourceInst) };
        auto existing = std::find_if (hats.begin(), hats.end(), [stage] (const OpenHatEntry& e) { return e.stage == stage; });
        // One row stands for each stage: a plain row beats a fallback row, and between two of the
        // same sort the lower note wins.
        if (existing == hats.end())
            hats.push_back (entry);
        else if ((! entry.fallback && existing->fallback) || (entry.fallback == existing->fallback && entry.note < existing->note))
            *existing = entry;
    }
    std::stable_sort (hats.begin(), hats.end(), [] (const OpenHatEntry& a, const OpenHatEntry& b) { return a.stage < b.stage; });
    return hats;
}

// k(T - 1) / (S - 1) to the nearest whole number, halves upward; the middle entry for S = 1.
int proportionalPosition (int k, int sourceCount, int targetCount)
{
    // With four targets this gives (4 - 1) / 2 = 1, the lower of the two middle entries. The
    // target count must be at least 1; callers check for an empty list first.
    if (sourceCount <= 1)
        return (targetCount - 1) / 2;
    // For three sources and five targets, k = 1 gives (2 * 1 * 4 + 2) / 4 = 2 and k = 2 gives 18 /
    // 4 = 4, so both ends meet. With two targets, k = 1 sits at 0.5 and gives 4 / 4 = 1.
    return (2 * k * (targetCount - 1) + sourceCount - 1) / (2 * (sourceCount - 1));
}

// Candidate comparison: the first criterion that tells two rows apart decides;
// earlier rows win full ties because only a strictly better row replaces the best.
struct Candidate
{
    int row = -1;
    int indexDistance = 0;
    bool sameNote = false;
    bool fallback = false;
    int note = 0;
};

// Here a plain row beats a fallback row even if the fallback has the source's note; the key pass
// weighs those two the other way round.
bool betterInExactPass (const Candidate& a, const Candidate& b)
{
    if (a.fallback != b.fallback)
        return ! a.fallback;
    if (a.sameNote != b.sameNote)
        return a.sameNote;
    return a.note < b.note;
}

bool betterInKeyPass (const Candidate& a, const Candidate& b, bool preferSameNote)
{
    if (a.indexDistance != b.indexDistance)
        return a.indexDistance < b.indexDistance;
    if (preferSameNote && a.sameNote != b.sameNote)
        return a.sameNote;
    if (a.fallback != b.fallback)
        return ! a.fallback;
    return a.note < b.note;
}

int keyPass (const DrumInstrumentMatcher::InstrumentKey& key, const Rows& targetRows, int sourceNote, bool preferSameNote)
{
    std::optional<Candidate> best;
    for (size_t i = 0; i < targetRows.size(); ++i)
    {
        const auto& row = targetRows[i];
        if (DrumInstrumentMatcher::normaliseName (row.sourceInst).isEmpty())
            continue;
        const auto other = DrumInstrumentMatcher::makeKey (row.sourceInst);
        if (other.family != key.family || other.articulation != key.articulation)
            continue;
        // Crashes may differ in number and are then ranked by distance: "Crash 3" against "Crash
        // 1" and "Crash 2" picks "Crash 2". Other families need the same number, so "Ride 2" does
        // not land on "Ride 1".
        if (key.family != "crash" && other.index != key.index)
            continue;

        const Candidate c { (int) i, std::abs (other.index - key.index), row.sourceNote == sourceNote,
                            isFallbackRow (row.sourceInst), row.sourceNote };
        if (! best || betterInKeyPass (c, *best, preferSameNote))
            best = c;
    }
    return best ? best->row : -1;
}
} // namespace

juce::String DrumInstrumentMatcher::normaliseName (const juce::String& name)
{
    // Separators must become spaces first, so that "Hi-Hat" turns into "hi hat" and the next step
    // can join it to "hihat".
    auto n = spacesFor (quillo::text::toLowerCase (name), "-/_,");
    n = n.replace ("hi hat", "hihat").replace ("alternative", "");
    // The added spaces let the whole-word replacements match at both ends of the name: "Hi-Hat
    // Offen" becomes "hihat open". The final trim takes them off again.
    n = (" " + n + " ").replace (" hand clap ", " clap ").replace (" offen ", " open ").replace (" geschlossen ", " closed ");
    return n.trim();
}

// The order of the tests decides names that fit several families: hi-hat comes before ride and
// splash, so "Hi-Hat Splash" stays a hi-hat, and ride comes before crash. An empty key means that
// findTarget can match the name by equality alone.
DrumInstrumentMatcher::InstrumentKey DrumInstrumentMatcher::makeKey (const juce::String& name)
{
    const auto n = normaliseName (name);
    const auto words = splitAtSpaces (n);
    const auto hasOpen = n.contains ("open") || words.contains ("op");
    const auto number = firstNumber (n);
    // "Crash", "Crash 0" and "Crash 1" all get index 1, so an unnumbered cymbal matches the first
    // numbered one.
    const auto cymbalIndex = number < 2 ? 1 : number;
    const auto choked = mentionsAny (n, { "choke", "mute" });

    // The number is ignored for kicks, so "Kick 1" and "Kick 2" share a key.
    if (mentionsAny (n, { "kick", "bass drum" }))
        return { "kick", "hit", 0 };

    if (mentionsAny (n, { "snare", "sidestick", "side stick", "cross stick", "rimclick" }))
    {
        // These snare variants get no key, which keeps them from being placed on an ordinary snare
        // hit.
        if (n.contains ("brush") || words.contains ("off") || words.contains ("sticks"))
            return {};
        if (mentionsAny (n, { "sidestick", "side stick", "cross stick", "rimclick" }))
            return { "snare", "sidestick", 0 };
        return { "snare", n.contains ("rim") ? "rimshot" : "hit", 0 };
    }

    if (n.contains ("hihat") || words.contains ("hh"))
    {
        juce::String articulation;
        if (n.contains ("splash"))
            articulation = "splash";
        else if (n.contains ("bell"))
            articulation = "bell";
        else if (n.contains ("loose"))
            articulation = "loose";
        else if (words.contains ("seq"))
            articulation = "seq";
        else if (mentionsAny (n, { "pedal", "foot" }))
            articulation = hasOpen ? "pedalopen" : "pedal";
        else
            articulation = hasOpen ? "open" : "closed";
        return { "hihat", articulation, 0 };
    }

    // Toms have no key because findTargets ranks them. The test stands after snare and hi-hat, so
    // a name with both words keeps that family.
    if (n.contains ("tom"))
        return {};

    if (n.contains ("ride"))
    {
        const char* articulation = choked ? "choke" : n.contains ("bell") ? "bell" : mentionsAny (n, { "edge", "shaft" }) ? "edge" : "bow";
        return { "ride", articulation, cymbalIndex };
    }
    if (mentionsAny (n, { "china", "chinese" }))
        return { "china", choked ? "choke" : "hit", cymbalIndex };
    if (n.contains ("splash"))
        return { "splash", "hit", cymbalIndex };
    // A bare "cymbal" counts as a crash: "Cymbal 2" gives crash, hit, 2.
    if (mentionsAny (n, { "crash", "cymbal" }))
        return { "crash", choked ? "choke" : "hit", cymbalIndex };
    return {};
}

int DrumInstrumentMatcher::findTarget (const juce::String& sourceName, const Rows& targetRows, int sourceNote)
{
    const auto nn = normaliseName (sourceName);
    if (nn.isEmpty())
        return -1;

    // An equal normalised name settles the search, even if a key match elsewhere has the source's
    // own note.
    std::optional<Candidate> exact;
    for (size_t i = 0; i < targetRows.size(); ++i)
    {
        const auto& row = targetRows[i];
        if (normaliseName (row.sourceInst) != nn)
            continue;
        const Candidate c { (int) i, 0, row.sourceNote == sourceNote, isFallbackRow (row.sourceInst), row.sourceNote };
        if (! exact || betterInExactPass (c, *exact))
            exact = c;
    }
    if (exact)
        return exact->row;

    auto key = makeKey (sourceName);
    if (key.family.isEmpty())
        return -1;
    if (const auto found = keyPass (key, targetRows, sourceNote, true); found >= 0)
        return found;

    // The one retry: a rimshot falls back to the plain snare hit, whatever its note.
    if (key.family == "snare" && key.articulation == "rimshot")
    {
        key.articulation = "hit";
        // The source note belongs to the rimshot, so it is not used to choose among the plain
        // hits.
        return keyPass (key, targetRows, sourceNote, false);
    }
    return -1;
}

std::vector<int> DrumInstrumentMatcher::findTargets (const Rows& sourceRows, const Rows& targetRows)
{
    std::vector<int> results (sourceRows.size(), -1);

    const auto sourceToms = collectToms (sourceRows, false);
    const auto sourceRimToms = collectToms (sourceRows, true);
    const auto targetToms = collectToms (targetRows, false);
    const auto targetRimToms = collectToms (targetRows, true);

    const auto targetHasName = [&targetRows] (const juce::String& n) {
        return std::any_of (targetRows.begin(), targetRows.end(), [&n] (const auto& row) { return normaliseName (row.sourceInst) == n; });
    };
    // Toms are matched by name as a group or not at all. If one name is absent from the target,
    // the whole list goes by rank, since mixing both ways could put toms out of order.
    const auto allNamed = [&] (const std::vector<TomEntry>& toms) {
        return std::all_of (toms.begin(), toms.end(), [&] (const TomEntry& e) {
            return targetHasName (normaliseName (sourceRows[(size_t) e.row].sourceInst));
        });
    };
    const auto allTomsNamed = allNamed (sourceToms);
    const auto allRimTomsNamed = allNamed (sourceRimToms);

    const auto sourceHats = collectOpenHats (sourceRows);
    const auto targetHats = collectOpenHats (targetRows);

    for (size_t i = 0; i < sourceRows.size(); ++i)
    {
        const auto& row = sourceRows[i];
        const auto n = normaliseName (row.sourceInst);

        const auto stage = openHatStage (row.sourceInst);
        // Unlike toms, hats are decided row by row: one whose name exists in the target skips the
        // ranking. A single source stage has no rank to go by and is left to findTarget.
        if (stage >= 0 && sourceHats.size() >= 2 && ! targetHats.empty() && ! targetHasName (n))
        {
            // The search finds an entry because sourceHats was built from these same rows with the
            // same stage function.
            const auto at = std::find_if (sourceHats.begin(), sourceHats.end(), [stage] (const OpenHatEntry& e) { return e.stage == stage; });
            const auto k = (int) std::distance (sourceHats.begin(), at);
            // With stages A to D and two target stages, k = 0 to 3 gives 0, 0, 1, 1, so A and B
            // share the first target and C and D the second.
            const auto j = proportionalPosition (k, (int) sourceHats.size(), (int) targetHats.size());
            results[i] = targetHats[(size_t) j].row;
            continue;
        }

        if (isTomName (n))
        {
            const auto rim = isRimTom (n);
            if (! (rim ? allRimTomsNamed : allTomsNamed))
            {
                const auto& sourceList = rim ? sourceRimToms : sourceToms;
                // Rim toms use the target's plain toms if it has no rim toms; plain toms are not
                // sent to rim toms.
                const auto& targetList = rim && ! targetRimToms.empty() ? targetRimToms : targetToms;
                const auto key = tomKey (n);
                const auto at = std::find_if (sourceList.begin(), sourceList.end(), [&key] (const TomEntry& e) { return e.key == key; });
                if (at != sourceList.end() && ! targetList.empty())
                {
                    const auto k = (int) std::distance (sourceList.begin(), at);
                    const auto j = proportionalPosition (k, (int) sourceList.size(), (int) targetList.size());
                    results[i] = targetList[(size_t) j].row;
                }
                // Without target toms the result stays -1; the row is not passed on to findTarget.
                continue;
            }
        }

        results[i] = findTarget (row.sourceInst, targetRows, row.sourceNote);
    }
    return results;
}

/*
 * Turns folder names with file counts into candidate genre clusters. clusterFolderNames() splits
 * each name into words and adjacent pairs, reduces every candidate to a key with normalize() and
 * resolveAlias(), and adds the folder's count to that key's Accumulator. Keys below the minimum
 * are then dropped, the rest compared with the genres' keywords, and the result sorted by count. A
 * folder counts towards each of its keys, so clusters overlap: "Deep House" with 12 files adds 12
 * to "deep", "house" and "deephouse".
 */
#include "core/genres/FolderClusterEngine.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/UnicodeText.h"

#include <algorithm>
#include <set>

namespace
{
// Entries must be lower case, as isStopword() lowers a word before looking it up.
const std::set<juce::String>& stopwords()
{
    static const std::set<juce::String> words {
        "vol", "volume", "pack", "packs", "midi", "midis", "files", "file", "samples", "loops", "collection", "archive",
        "kit", "set", "section", "part", "wav", "mp3", "audio", "sound", "sounds", "sample", "loop", "song", "songs",
        "music", "sf2", "soundfont", "soundfonts", "karaoke", "render", "export", "stems", "bounce", "tracks",
        "instruments", "noten", "sheets", "the", "and", "for", "with", "from", "gm", "one", "bonus", "premium", "demo",
        "version", "update", "download", "ultimate", "ultra", "essential", "magic", "huge", "full", "complete",
        "bundle", "remix", "remixes", "extended", "mixed", "new", "free", "best", "intro", "outro", "bridge", "verse",
        "chorus", "beats", "grooves", "patterns", "fills", "hits", "oneshot", "melodies", "melody", "variation",
        "variations", "lead", "chords", "chord", "riff", "riffs", "lick", "licks", "piano", "bass", "strings", "brass",
        "horn", "flute", "keys", "organ", "violin", "guitar", "drums", "drum", "percussion", "cymbal", "snare", "kick",
        "superior", "drummer", "toontrack", "ezdrummer", "addictive", "vol1", "vol2", "vol3", "vol4", "vol5",
        "content", "data", "output", "input", "misc", "other", "various", "untitled", "default", "temp", "backup",
        "copy", "old"
    };
    return words;
}

// Keys must be in normalize() form. No replacement is itself a key, so a single lookup settles a
// word; new entries must keep it so.
const std::map<juce::String, juce::String>& aliases()
{
    static const std::map<juce::String, juce::String> table {
        { "dnb", "drumandbass" }, { "drumnbass", "drumandbass" }, { "rnb", "rb" },   { "r&b", "rb" },
        { "randb", "rb" },        { "rap", "hiphop" },            { "edm", "electronicdancemusic" },
    };
    return table;
}

// Empty tokens are removed so that words parted by several separators become neighbours: "Jazz -
// Blues" gives "Jazz" and "Blues", which can then form a pair. "&" is no separator, so "R&B" stays
// one word.
juce::StringArray wordsOf (const juce::String& folderName)
{
    juce::StringArray words;
    words.addTokens (folderName, " !(),-.[]_", "");
    words.removeEmptyStrings (false);
    return words;
}

// Keeps single words such as "Synth80" from becoming candidates. Pairs are not tested with it, so
// "Synth80 Trax" still can.
bool hasLetterAndDigit (const juce::String& word)
{
    bool letter = false, digit = false;
    for (auto p = word.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        letter = letter || UnicodeText::isLetter (c);
        digit = digit || UnicodeText::isAsciiDigit (c);
    }
    return letter && digit;
}

// Running totals for one key; bestCount is the file count of the folder that supplied displayName.
struct Accumulator
{
    juce::String displayName;
    int bestCount = 0;
    juce::StringArray variants;
    int fileCount = 0;
};
} // namespace

// "Hip Hop", "Hip-Hop" and "hip_hop" all become "hiphop". "&" is kept, so "R&B" becomes "r&b", a
// key of the alias table.
juce::String FolderClusterEngine::normalize (const juce::String& text)
{
    return quillo::text::toLowerCase (text).removeCharacters ("- _").trim();
}

bool FolderClusterEngine::isStopword (const juce::String& word)
{
    const auto lower = quillo::text::toLowerCase (word).trim();
    // Returning here for short words also ensures that the two characters read further down exist.
    if (lower.length() <= 2)
        return true;
    if (lower.containsOnly ("0123456789"))
        return true;
    // Two leading digits are enough, so "80s" is dropped as well.
    if (UnicodeText::isAsciiDigit (lower[0]) && UnicodeText::isAsciiDigit (lower[1]))
        return true; // a year or a track number
    return stopwords().count (lower) > 0;
}

juce::String FolderClusterEngine::sanitize (const juce::String& text, int maxLength)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c >= 0x20)
            kept += juce::String::charToString (c);
    // Trimming after the cut removes a blank the cut may leave at the end, so the result can be
    // shorter than maxLength.
    return kept.substring (0, maxLength).trim();
}

juce::String FolderClusterEngine::resolveAlias (const juce::String& normalised)
{
    const auto found = aliases().find (normalised);
    return found != aliases().end() ? found->second : normalised;
}

std::vector<FolderClusterEngine::Cluster> FolderClusterEngine::clusterFolderNames (const std::map<juce::String, int>& filesPerFolderName,
                                                                                   const std::vector<GenreDefinition>& genres,
                                                                                   int minimumFiles)
{
    std::map<juce::String, Accumulator> byKey;

    for (const auto& [folderName, count] : filesPerFolderName)
    {
        const auto words = wordsOf (folderName);
        juce::StringArray candidates;
        // Single words need at least four characters; shorter ones such as "Hip" can still enter
        // through the pairs below.
        for (const auto& word : words)
            if (word.length() > 3 && ! hasLetterAndDigit (word) && ! isStopword (word))
                candidates.add (word);
        for (int i = 0; i + 1 < words.size(); ++i)
        {
            const auto& a = words[i];
            const auto& b = words[i + 1];
            // One stopword in a pair is accepted, two are not: "Jazz Piano" stays, "Piano Bass"
            // goes.
            if ((isStopword (a) && isStopword (b)) || a.length() < 3 || b.length() < 3)
                continue;
            candidates.add (a + " " + b);
        }

        std::set<juce::String> keysOfThisFolder; // a folder counts once per key
        for (const auto& candidate : candidates)
        {
            const auto normalised = normalize (candidate);
            if (normalised.isEmpty())
                continue;
            // "Hip Hop" arrives as a pair and "HipHop" as a single word, and both reach the key
            // "hiphop".
            const auto key = resolveAlias (normalised);
            auto& accumulator = byKey[key];
            // A folder "Hip Hop HipHop" with 10 files yields the key "hiphop" twice but adds 10,
            // not 20.
            if (keysOfThisFolder.insert (key).second)
                accumulator.fileCount += count;
            accumulator.variants.addIfNotAlreadyThere (normalised);
            // Strictly greater, so on equal counts the folder earlier in map order keeps its
            // spelling, and a count of 0 sets no name.
            if (count > accumulator.bestCount)
            {
                accumulator.displayName = sanitize (candidate, 64);
                accumulator.bestCount = count;
            }
        }
    }

    std::vector<Cluster> clusters;
    for (const auto& [key, accumulator] : byKey)
    {
        if (accumulator.fileCount < minimumFiles)
            continue;

        Cluster cluster;
        cluster.name = accumulator.displayName;
        cluster.variants = accumulator.variants;
        cluster.fileCount = accumulator.fileCount;
        // The first genre in list order with a matching keyword wins.
        for (const auto& genre : genres)
        {
            for (const auto& keyword : genre.keywords)
            {
                const auto k = normalize (keyword);
                // Keywords are folded like folder words: "dnb" resolves to "drumandbass" and so
                // covers a cluster built from "DrumnBass" folders. An empty keyword matches
                // nothing, since empty candidates were skipped above.
                if (resolveAlias (k) == key || accumulator.variants.contains (k))
                {
                    cluster.matched = true;
                    cluster.matchedGenre = genre.name;
                    break;
                }
            }
            if (cluster.matched)
                break;
        }
        clusters.push_back (std::move (cluster));
    }

    // byKey is walked in key order and the sort is stable, so clusters of equal size stay in key
    // order.
    std::stable_sort (clusters.begin(), clusters.end(), [] (const Cluster& a, const Cluster& b) { return a.fileCount > b.fileCount; });
    return clusters;
}

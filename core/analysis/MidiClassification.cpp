/*
 * Produces the type text a library file is stored with and finds the display data for such a text.
 * classifyForLibrary starts from MidiClassifier's types, and each later step takes a list and
 * returns an adjusted copy: keywords add types, the veto may take "drums" back, and the drum lock
 * removes types that drums exclude. The steps share constant tables and keep no other state, but
 * their order matters.
 */
#include "core/analysis/MidiClassification.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/FileNameWords.h"
#include "core/analysis/MidiClassifier.h"

#include <string>

const std::vector<MidiClassification::TypeInfo>& MidiClassification::getAllTypes()
{
    // The display names and badges are shown translated; the ids are stored.
    static const std::vector<TypeInfo> types {
        { "drums", NEEDS_TRANS ("Drums"), NEEDS_TRANS ("DRUMS"), 0xFF2A2025, 0xFFCC2222, 1 },
        { "bass", NEEDS_TRANS ("Bass"), NEEDS_TRANS ("BASS"), 0xFF202530, 0xFF3498DB, 2 },
        { "chord", NEEDS_TRANS ("Chord"), NEEDS_TRANS ("CHORDS"), 0xFF282030, 0xFFF39C12, 3 },
        { "pad", NEEDS_TRANS ("Pad"), NEEDS_TRANS ("PAD"), 0xFF252828, 0xFF9B59B6, 4 },
        { "melody", NEEDS_TRANS ("Melody"), NEEDS_TRANS ("MELODY"), 0xFF203028, 0xFF2ECC71, 5 },
        { "plucks", NEEDS_TRANS ("Plucks"), NEEDS_TRANS ("PLUCKS"), 0xFF252530, 0xFFFF6B9D, 6 },
        { "arpeggios", NEEDS_TRANS ("Arp"), NEEDS_TRANS ("ARP"), 0xFF282828, 0xFF1ABC9C, 7 },
        { "song", NEEDS_TRANS ("Song"), NEEDS_TRANS ("SONG"), 0xFF2A2530, 0xFFC8B8D8, 8 },
    };
    return types;
}

const MidiClassification::TypeInfo* MidiClassification::getHighestPriorityType (const juce::String& classification)
{
    const TypeInfo* best = nullptr;
    for (const auto& token : juce::StringArray::fromTokens (classification, ";", ""))
    {
        const auto trimmed = token.trim();
        // Comparing priorities makes the order of the tokens irrelevant: "melody; Bass" gives
        // bass, 2 against 5. Unknown or empty tokens match nothing.
        for (const auto& type : getAllTypes())
            if (quillo::text::equalsIgnoringCase (trimmed, type.name) && (best == nullptr || type.priority < best->priority))
                best = &type;
    }
    return best;
}

juce::String MidiClassification::classifyForLibrary (const juce::MidiFile& file, double tempo, const juce::String& fileNameWithoutExtension)
{
    const auto classifierTypes = juce::StringArray::fromTokens (MidiClassifier::analyzeMidiFile (file, tempo), ";", "");
    // The classifier's own list is kept apart because the veto must tell "drums" it heard from
    // "drums" the name added.
    auto types = applyFilenameKeywords (classifierTypes, fileNameWithoutExtension);
    // The veto has to run before the lock. For a "melody" file named "lead fill", "fill" adds
    // "drums"; locking first would remove "melody", and the veto would then leave nothing.
    types = applyTuneWordVeto (classifierTypes, types, fileNameWithoutExtension);
    return applyDrumLock (types).joinIntoString (";");
}

juce::StringArray MidiClassification::applyFilenameKeywords (const juce::StringArray& types, const juce::String& fileName)
{
    // Callers pass the name without its extension; a dot still in it ends the name once more,
    // unless it is the first character, which starts a name rather than an extension.
    const auto lastDot = fileName.lastIndexOfChar ('.');
    // "groove.v2" is searched as "groove", while ".kick" is searched whole.
    const auto name = quillo::text::toLowerCase (lastDot > 0 ? fileName.substring (0, lastDot) : fileName);

    // Byte search: a UTF-8 word found in UTF-8 text always starts at a character, so it
    // finds what a search by characters finds, at a fraction of the cost for every file.
    const std::string nameBytes = name.toStdString();
    auto occursIn = [&nameBytes] (const juce::StringArray& words) {
        // A word may sit inside a longer one: "drumloop" contains "drum".
        for (const auto& word : words)
            if (nameBytes.find (word.toRawUTF8()) != std::string::npos)
                return true;
        return false;
    };

    auto result = types;
    // Added types follow the classifier's in table order: "melody" with the name "bass 808 arp"
    // becomes melody, bass, arpeggios, the two bass words adding one type.
    for (const auto& set : getFilenameKeywords())
        if (occursIn (set.words) && ! result.contains (set.type))
            result.add (set.type);
    return result;
}

juce::StringArray MidiClassification::applyTuneWordVeto (const juce::StringArray& classifierTypes, const juce::StringArray& keywordTypes, const juce::String& fileName)
{
    auto result = keywordTypes;
    if (! classifierTypes.contains ("drums") && keywordTypes.contains ("drums") && fileNameHasTuneWord (fileName))
        result.removeString ("drums");
    return result;
}

juce::StringArray MidiClassification::applyDrumLock (const juce::StringArray& types)
{
    auto result = types;
    // "bass", "plucks" and "song" stay: drums, bass, chord becomes drums, bass.
    if (result.contains ("drums"))
        for (const auto* type : { "chord", "pad", "melody", "arpeggios" })
            result.removeString (type);
    return result;
}

bool MidiClassification::fileNameHasTuneWord (const juce::String& fileName)
{
    // Unlike the substring search for keywords, a word here has to equal a list entry.
    for (const auto& word : fileNameWords (fileName, true))
        if (tuneFilenameWords().contains (word))
            return true;
    return false;
}

const std::vector<MidiClassification::KeywordSet>& MidiClassification::getFilenameKeywords()
{
    // The types must be spelled like the ids in getAllTypes, which stored texts are matched
    // against. "song" has no words here, so it comes from the classifier alone.
    static const std::vector<KeywordSet> sets {
        { "drums",
          { "drum", "perc", "kick", "snare", "hihat", "hat", "clap", "cymbal", "tom", "shaker", "conga", "bongo",
            "beat", "break", "fill", "ride", "crash", "shuffle", "kit", "groove", "roll", "cowbell", "tambourine",
            "timbale", "woodblock", "clave", "agogo", "guiro", "cabasa", "maracas", "djembe", "cajon", "taiko",
            "surdo", "cuica" } },
        { "bass", { "bass", "sub", "808", "acid", "303", "wobble", "reese" } },
        { "chord", { "chord", "keys", "piano", "organ", "string" } },
        { "pad", { "pad", "ambient", "atmosphere", "drone" } },
        { "melody", { "melody", "lead", "synth", "hook", "riff", "topline" } },
        { "plucks", { "pluck", "stab", "pizz" } },
        { "arpeggios", { "arp", "arpegg", "sequence" } },
    };
    return sets;
}

const juce::StringArray& MidiClassification::tuneFilenameWords()
{
    // "melodic" is not a keyword: "melodic fill" loses the "drums" that "fill" added without
    // gaining "melody".
    static const juce::StringArray words { "melody", "melodic", "lead", "hook", "topline" };
    return words;
}

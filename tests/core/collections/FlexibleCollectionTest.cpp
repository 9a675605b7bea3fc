/*
 * Checks how one collection decides whether a file belongs to it, and how it is stored. A file can
 * match through search terms, through its classification tokens, or, for the "drums" id, through a
 * drum folder. A disabled collection matches nothing, and drum exclusion can still reject a file
 * whose terms match. Further tests cover the file name tokenizers behind the drum and melody
 * words, and the round trip through the stored form.
 */
#include "core/collections/FlexibleCollection.h"

#include <gtest/gtest.h>

namespace
{
// The id is deliberately not "drums" and no types are set, so the terms decide unless a test adds
// more.
FlexibleCollection withTerms (juce::StringArray terms, bool useAnd = false)
{
    FlexibleCollection collection ("loops_user_defined", "Loops", "L", std::move (terms));
    collection.searchTermsUseAnd = useAnd;
    return collection;
}

// Derives the file name from the path, so "/m/Kick 1.mid" is passed on together with "Kick 1.mid".
// The two cannot disagree in a test.
bool matches (const FlexibleCollection& c, const juce::String& filePath, const char* instruments = "", const char* classification = "")
{
    return c.matchesFile (filePath, filePath.fromLastOccurrenceOf ("/", false, false), instruments, classification);
}
} // namespace

TEST (FlexibleCollection, SearchTerms)
{
    const auto both = withTerms ({ "kick", "loop" }, true);
    const auto either = withTerms ({ "kick", "loop" });
    EXPECT_TRUE (matches (both, "/m/Kick Loop 1.mid"));
    EXPECT_FALSE (matches (both, "/m/Kick 1.mid"));
    EXPECT_TRUE (matches (either, "/m/Kick 1.mid"));
    // Terms match inside words: "whatever" contains "hat".
    EXPECT_TRUE (matches (withTerms ({ "hat" }), "/m/whatever.mid"));
    EXPECT_TRUE (matches (withTerms ({ "bass" }), "/m/slapbassline.mid"));
    EXPECT_TRUE (matches (withTerms ({ "" }), "/m/anything.mid")); // an empty stored term is in every text

    // The instrument text is always searched, the folders only on request.
    const auto rhodes = withTerms ({ "rhodes" });
    EXPECT_TRUE (matches (rhodes, "/m/a.mid", "Rhodes; Bass"));
    // The term occurs in the folder alone, which does not count until searchInFilePath is set.
    EXPECT_FALSE (matches (rhodes, "/rhodes/a.mid"));
    auto inPath = rhodes;
    inPath.searchInFilePath = true;
    EXPECT_TRUE (matches (inPath, "/Rhodes/a.mid"));

    // Non-ASCII names are lower-cased the same in every host.
    EXPECT_TRUE (matches (withTerms ({ juce::String::fromUTF8 ("\xc3\x89t\xc3\xa9") }), juce::String::fromUTF8 ("/m/\xc3\x89T\xc3\x89 Pad.mid")));
}

TEST (FlexibleCollection, DisabledAndTermsSwitchedOff)
{
    auto disabled = withTerms ({ "kick" });
    disabled.enabled = false;
    EXPECT_FALSE (matches (disabled, "/m/kick.mid"));

    FlexibleCollection drums ("drums", "Drums", "D", { "kick" });
    drums.aiClassificationTypes = { "drums" };
    // Keeps the term "kick" but switches it off, so the files below can match through their type
    // or folder and not through their name.
    drums.useSearchTerms = false;
    drums.drumFolderPaths = { "/m/drums" };
    EXPECT_FALSE (matches (drums, "/m/kick.mid"));
    EXPECT_TRUE (matches (drums, "/m/a.mid", "", "bass;drums"));
    EXPECT_TRUE (matches (drums, "/m/drums/a.mid")); // the folder alone suffices for "drums"

    // Differs from drums in its id alone, which shows that the folder rule hangs on the id and not
    // on the types or folders.
    auto other = drums;
    other.id = "percussion_user_defined";
    EXPECT_FALSE (matches (other, "/m/drums/a.mid"));
}

TEST (FlexibleCollection, TypeTests)
{
    FlexibleCollection bass ("bass", "Bass", "B", {});
    bass.aiClassificationTypes = { "bass" };
    EXPECT_TRUE (matches (bass, "/m/a.mid", "", "chord;bass"));
    EXPECT_FALSE (matches (bass, "/m/a.mid", "", "Bass"));     // tokens are compared exactly
    EXPECT_FALSE (matches (bass, "/m/a.mid", "", "chord; bass")); // and not trimmed

    FlexibleCollection user ("keys_user_defined", "Keys", "K", {});
    // One of the listed types is enough: the file has "chord" but not "pad".
    user.aiClassificationTypes = { "pad", "chord" };
    EXPECT_TRUE (matches (user, "/m/a.mid", "", "drums;chord"));
    EXPECT_FALSE (matches (user, "/m/a.mid", "", "melody"));
}

TEST (FlexibleCollection, DrumExclusion)
{
    // An empty term is in every text, so each path matches and the result depends on the exclusion
    // alone.
    auto c = withTerms ({ "" });
    c.excludeDrums = true;
    c.drumFolderPaths = { "/m/drums" };
    struct Case
    {
        const char* path;
        const char* classification;
        bool passes;
    };
    // A drum word in the name excludes a file unless a melodic word is there too. The token
    // "Drums" is recognised despite its capital, whereas the type test compares exactly. The
    // folder must match as a whole path part, so "/m/drumsets" is not inside "/m/drums".
    const Case cases[] {
        { "/m/Kick_Loop.mid", "", false },
        { "/m/808_Bass.mid", "", true },   // bass is a melodic word
        { "/m/HiHatGroove.mid", "", true }, // no split at case changes here
        { "/m/a.mid", "bass;Drums", false },
        { "/m/drums/a.mid", "", false },
        { "/m/drumsets/a.mid", "", true },
    };
    for (const auto& k : cases)
        EXPECT_EQ (matches (c, k.path, "", k.classification), k.passes) << k.path;
}

TEST (FlexibleCollection, Tokenizers)
{
    // Splits at punctuation and also between digits and letters, so "808Loud" gives two tokens.
    EXPECT_EQ (FlexibleCollection::tokenizeFileName ("Kick_808Loud-take.mid"), (juce::StringArray { "kick", "808", "loud", "take", "mid" }));
    EXPECT_EQ (FlexibleCollection::tokenizeFileName ("HiHatGroove.mid"), (juce::StringArray { "hihatgroove", "mid" }));
    EXPECT_EQ (FlexibleCollection::tokenizeFileNameSplittingCase ("HiHatGroove.mid"), (juce::StringArray { "hi", "hat", "groove", "mid" }));
    // The split needs a lower-case letter followed by a capital. A run of capitals has no such
    // place, so "EDMKick" stays in one piece.
    EXPECT_EQ (FlexibleCollection::tokenizeFileNameSplittingCase ("EDMKick"), juce::StringArray { "edmkick" });
    EXPECT_EQ (FlexibleCollection::tokenizeFileNameSplittingCase ("808Kick"), (juce::StringArray { "808", "kick" }));
    EXPECT_EQ (FlexibleCollection::tokenizeFileNameSplittingCase (juce::String::fromUTF8 ("\xc3\xa9tudeBass")),
               (juce::StringArray { juce::String::fromUTF8 ("\xc3\xa9tude"), "bass" }));
    EXPECT_EQ (FlexibleCollection::tokenizeFileName (juce::String::fromUTF8 ("\xc3\x84RGER")), juce::StringArray { juce::String::fromUTF8 ("\xc3\xa4rger") });
    // These word tests split at case changes, so "HiHatGroove" is found while "Hihatgroove"
    // remains one unknown token. The drum exclusion above does not split this way and lets
    // "HiHatGroove" through.
    EXPECT_TRUE (FlexibleCollection::fileNameHasDrumWord ("HiHatGroove"));
    EXPECT_FALSE (FlexibleCollection::fileNameHasDrumWord ("Hihatgroove"));
    EXPECT_TRUE (FlexibleCollection::fileNameHasMelodicWord ("BassLine"));
    EXPECT_EQ (FlexibleCollection::drumFilenameWords().size(), 64);
    EXPECT_EQ (FlexibleCollection::melodicFilenameWords().size(), 9);
}

TEST (FlexibleCollection, StoredForm)
{
    // A value that is not an object still gives a collection, with the colour taken from the id;
    // "Chord" shows that this ignores case.
    EXPECT_EQ (FlexibleCollection::fromVar ("Chord", juce::var (3)).colour, 0xfff39c12u);
    EXPECT_EQ (FlexibleCollection::fromVar ("mine_user_defined", {}).colour, FlexibleCollection::defaultColour);
    EXPECT_EQ (FlexibleCollection ("drums", "", "", {}).colour, 0xffcc2222u);

    // With use_midi_classification set and no type list, the type comes from the id, here "bass".
    // The key ending in "_x" is not the type list and is ignored.
    const auto parsed = FlexibleCollection::fromVar ("bass", juce::JSON::parse (R"({"color":"#3498db","name":"B","use_midi_classification":true,
        "search_terms":["Sub","808"],"ai_classification_types_x":1})"));
    // The stored colour is read as it stands, so six digits leave the alpha byte at zero.
    EXPECT_EQ (parsed.colour, 0x003498dbu);
    EXPECT_EQ (parsed.aiClassificationTypes, juce::StringArray { "bass" });
    EXPECT_EQ (parsed.searchTermsLower, (juce::StringArray { "sub", "808" }));
    EXPECT_TRUE (parsed.enabled);

    // Values of the wrong type count as missing: a plain string does not become a list with one
    // entry.
    const auto wrongTypes = FlexibleCollection::fromVar ("x", juce::JSON::parse (R"({"ai_classification_types":"bass","search_terms":"kick","enabled":false})"));
    EXPECT_TRUE (wrongTypes.aiClassificationTypes.isEmpty());
    EXPECT_TRUE (wrongTypes.searchTerms.isEmpty());
    EXPECT_FALSE (wrongTypes.enabled);

    FlexibleCollection original ("grooves_user_defined", "Grooves", "G", { "Groove", "Swing" });
    // The leading zero digit is on purpose. The colour is written without padding, as "a0b0c0d",
    // and must still read back as the same number.
    original.colour = 0x0a0b0c0d;
    original.useSearchTerms = false;
    original.excludeDrums = true;
    original.searchTermsUseAnd = true;
    original.aiClassificationTypes = { "drums", "bass" };
    original.drumFolderPaths = { "/m/drums" };

    const auto stored = original.toVar();
    // The order of the fields is pinned as well. The path search flag is absent while it is false,
    // and drum folders are not written, which is why they come back empty at the end.
    EXPECT_EQ (juce::JSON::toString (stored, true),
               R"({"name": "Grooves", "icon": "G", "color": "a0b0c0d", "enabled": true, "use_search_terms": false, "exclude_drums": true, )"
               R"("search_terms_use_and": true, "ai_classification_types": ["drums", "bass"], "search_terms": ["Groove", "Swing"]})");

    // Set only now, so that the text above shows the form without the flag and the round trip
    // below shows that it survives when true.
    original.searchInFilePath = true;
    const auto back = FlexibleCollection::fromVar (original.id, original.toVar());
    EXPECT_EQ (back.name, original.name);
    EXPECT_EQ (back.icon, original.icon);
    EXPECT_EQ (back.colour, original.colour);
    EXPECT_EQ (back.enabled, original.enabled);
    EXPECT_EQ (back.useSearchTerms, original.useSearchTerms);
    EXPECT_EQ (back.excludeDrums, original.excludeDrums);
    EXPECT_EQ (back.searchTermsUseAnd, original.searchTermsUseAnd);
    EXPECT_EQ (back.searchInFilePath, true);
    EXPECT_EQ (back.aiClassificationTypes, original.aiClassificationTypes);
    EXPECT_EQ (back.searchTerms, original.searchTerms);
    EXPECT_EQ (back.searchTermsLower, (juce::StringArray { "groove", "swing" }));
    EXPECT_TRUE (back.drumFolderPaths.empty());
}

/*
 * Checks the id that ties a list of changes to the definitions it was made for. The current
 * definitions and the changes are written as single-line JSON, joined by a separator byte and
 * hashed as UTF-8 into 16 hex digits. The tests go from the hash and the JSON writer up to the
 * full ids, and then show which differences must alter an id and which must not.
 */
#include "core/collections/DefinitionPlanId.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "core/collections/SingleLineJson.h"

#include <gtest/gtest.h>

namespace
{
// Decodes explicitly as UTF-8, since the juce::String constructor for plain char pointers is meant
// for ASCII.
const juce::String u (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}

juce::var changes (const char* json)
{
    return juce::JSON::parse (u (json));
}
} // namespace

TEST (DefinitionPlanId, HashesWithFnv1a)
{
    // With no bytes to mix in, FNV-1a returns its 64-bit start value unchanged.
    EXPECT_EQ (planIdOfBytes (""), "cbf29ce484222325");
    EXPECT_EQ (planIdOfBytes ("a"), "af63dc4c8601ec8c");
}

TEST (DefinitionPlanId, WritesTheSingleLineJsonWithPlainUtf8)
{
    const auto value = changes (R"({"a": [1, true, null, 1.5, "x\"\\\n\u0001"], "b": {}, "c": []})");
    // The var refers to a shared object, so this alters the parsed value in place. Properties keep
    // their insertion order, which puts "d" last in the text below. Control character 1 is written
    // as an escape there, while the umlaut and the emoji stay plain UTF-8.
    value.getDynamicObject()->setProperty ("d", u ("Sch\xc3\xb6n \xf0\x9f\x8e\xb9"));
    EXPECT_EQ (SingleLineJson::toText (value),
               u ("{\"a\": [1, true, null, 1.5, \"x\\\"\\\\\\n\\u0001\"], \"b\": {}, \"c\": [], \"d\": \"Sch\xc3\xb6n \xf0\x9f\x8e\xb9\"}"));
}

TEST (DefinitionPlanId, HashesTheExactBytesOfDefinitionsAndChanges)
{
    GenreDefinition genre;
    genre.name = u ("Sch\xc3\xb6n");
    genre.keywords = { "a\"b", juce::String::charToString (1) };
    // The name is escaped in this text but parses to the same umlaut as genre.name. The id covers
    // parsed values, so the way the input spelled a character has no effect.
    const auto list = changes (R"([{"operation": "delete", "name": "Sch\u00f6n", "n": 1.5}])");

    // FNV-1a of [{"name": "Schön", ...}] 0x1E [{"operation": "delete", ...}] in UTF-8, computed independently.
    EXPECT_EQ (computeGenrePlanId ({ genre }, list), "00e966f72e05fae8");
}

TEST (DefinitionPlanId, ChangesWithAnySavedFieldOrderOrCharacter)
{
    GenreDefinition rock, pop;
    rock.name = "Rock";
    rock.keywords = { "rock" };
    pop.name = "Pop";
    const auto list = changes (R"([{"operation": "update", "name": "Rock", "enabled": false}])");
    const auto base = computeGenrePlanId ({ rock, pop }, list);

    // Parsing the same text again makes new objects with equal content, and the id must not depend
    // on which objects hold it.
    EXPECT_EQ (base, computeGenrePlanId ({ rock, pop }, changes (R"([{"operation": "update", "name": "Rock", "enabled": false}])")));
    EXPECT_EQ (base.length(), 16);
    EXPECT_TRUE (base.containsOnly ("0123456789abcdef"));

    EXPECT_NE (base, computeGenrePlanId ({ pop, rock }, list));
    // The changes are hashed as given, so another case in a name gives another id.
    EXPECT_NE (base, computeGenrePlanId ({ rock, pop }, changes (R"([{"operation": "update", "name": "rock", "enabled": false}])")));
    for (int field = 0; field < 4; ++field)
    {
        // A new copy in each round, so that exactly one field differs from the base.
        auto changed = rock;
        if (field == 0) changed.colour = 0xff000001;
        if (field == 1) changed.enabled = false;
        if (field == 2) changed.keywords.add ("punk");
        if (field == 3) changed.pinnedFolders.add ("/m");
        EXPECT_NE (base, computeGenrePlanId ({ changed, pop }, list)) << field;
    }
}

TEST (DefinitionPlanId, CoversCollectionsWithTheirIdsButNotDrumFolders)
{
    FlexibleCollectionManager manager;
    auto collections = manager.getAllCollections();
    const auto list = changes (R"([{"operation": "update", "name": "drums", "enabled": false}])");
    const auto base = computeCollectionPlanId (collections, list);

    // The stored form of a collection does not contain its id, so the id goes in front of it as a
    // separate entry. Without that, changing an id would go unnoticed.
    juce::Array<juce::var> expectedCurrent;
    for (const auto& c : collections)
    {
        expectedCurrent.add (c.id);
        expectedCurrent.add (c.toVar());
    }
    EXPECT_EQ (base, computeDefinitionPlanId (expectedCurrent, list));

    auto withFolders = collections;
    // Index 3 is drums. The folders are not part of the stored form, so they cannot affect the id.
    withFolders[3].drumFolderPaths = { "/m/drums" };
    EXPECT_EQ (base, computeCollectionPlanId (withFolders, list));

    auto renamed = collections;
    renamed[0].id = "arp";
    EXPECT_NE (base, computeCollectionPlanId (renamed, list));
    auto recoloured = collections;
    recoloured[6].colour = 0xff000000;
    EXPECT_NE (base, computeCollectionPlanId (recoloured, list));
    auto reordered = collections;
    std::swap (reordered[1], reordered[2]);
    EXPECT_NE (base, computeCollectionPlanId (reordered, list));
    auto nonAscii = collections;
    nonAscii[2].name = u ("Akkord\xc3\xa9");
    EXPECT_NE (base, computeCollectionPlanId (nonAscii, list));
    EXPECT_NE (base, computeCollectionPlanId (collections, changes (R"([{"operation": "update", "name": "drums", "enabled": true}])")));
}

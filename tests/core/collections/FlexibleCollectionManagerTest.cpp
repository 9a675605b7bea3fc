/*
 * Checks the manager that keeps collections under their ids, starting with seven built-ins. The
 * tests cover validation, loading stored settings over the built-ins, a save and load through the
 * settings, and lookup, replacement and bulk changes. Lists come back in id order, and lookups
 * return a pointer into the manager, or null when nothing is found.
 */
#include "core/collections/FlexibleCollectionManager.h"

#include "app/settings/QuilloSettings.h"
#include "tests/core/collections/CollectionIdList.h"

#include <gtest/gtest.h>

using quillo::test::idsOf;

TEST (FlexibleCollectionManager, HoldsTheSevenBuiltInsInIdOrder)
{
    const FlexibleCollectionManager manager;
    const auto all = manager.getAllCollections();
    EXPECT_EQ (idsOf (all), juce::StringArray ({ "arpeggios", "bass", "chord", "drums", "melody", "pad", "plucks" }));

    const auto* drums = manager.getCollection ("drums");
    ASSERT_NE (drums, nullptr);
    EXPECT_EQ (drums->name, "Drums & Percussion");
    EXPECT_EQ (drums->icon, "*");
    EXPECT_EQ (drums->colour, 0xffcc2222u);
    EXPECT_FALSE (drums->excludeDrums);
    EXPECT_EQ (drums->searchTerms.size(), 36);
    EXPECT_EQ (drums->aiClassificationTypes, juce::StringArray ({ "drums" }));

    // In the same id order as the list above, so drums with its 36 terms stands at index 3.
    const int termCounts[] = { 16, 8, 13, 36, 35, 22, 24 };
    for (size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_EQ (all[i].searchTerms.size(), termCounts[i]) << all[i].id;
        EXPECT_EQ (all[i].excludeDrums, all[i].id != "drums") << all[i].id;
        EXPECT_TRUE (all[i].searchTermsLower.isEmpty()) << "filled only by a load or a change list";
    }
    EXPECT_EQ (manager.getCollection ("bass")->colour, 0xff3498dbu);
    // Ids are compared exactly here, unlike names and ids in a change list.
    EXPECT_EQ (manager.getCollection ("Drums"), nullptr);
}

TEST (FlexibleCollectionManager, ValidatesWithTheFirstFailingRule)
{
    const FlexibleCollectionManager manager;
    // Each row breaks a single rule and is valid otherwise, so the message can come from that rule
    // alone.
    const std::pair<FlexibleCollection, const char*> rows[] = {
        { FlexibleCollection ("", "N", "x", { "t" }), "Collection ID cannot be empty" },
        { FlexibleCollection ("id", "", "x", { "t" }), "Collection name cannot be empty" },
        { FlexibleCollection ("id", "N", "", { "t" }), "Collection icon must be a single character" },
        { FlexibleCollection ("id", "N", "xy", { "t" }), "Collection icon must be a single character" },
        { FlexibleCollection ("id", "N", "x"), "Collection must have search terms or AI classification types" },
    };
    for (const auto& [collection, expected] : rows)
    {
        // Starts with some text to prove that a failure replaces it; the success case below proves
        // that the text is then left alone.
        juce::String error = "before";
        EXPECT_FALSE (manager.validateCollection (collection, error));
        EXPECT_EQ (error, expected);
    }

    juce::String error = "untouched";
    EXPECT_TRUE (manager.validateCollection (FlexibleCollection ("id", "N", juce::String::fromUTF8 ("\xe2\x99\xab"), { "t" }), error))
        << "one character, whatever its bytes";
    EXPECT_EQ (error, "untouched");
}

TEST (FlexibleCollectionManager, LoadsValidEntriesOverFreshBuiltIns)
{
    FlexibleCollectionManager manager;
    // Removed first to show that a load brings it back instead of building on the present state.
    manager.removeCollection ("pad");
    // Three entries are invalid: bass has neither icon nor terms, melody has a two-character icon,
    // and "broken" is not an object. They are skipped one by one, and the valid entries beside
    // them still load.
    manager.loadFromConfiguration (juce::JSON::parse (R"({
        "bass": {"name": "Only a name"},
        "chord": {"name": "Chords", "icon": "+", "search_terms": ["Stab"]},
        "melody": {"name": "Two", "icon": "ab", "search_terms": ["x"]},
        "zz_user_defined": {"name": "Mine", "icon": "M", "ai_classification_types": ["bass"], "color": "#112233"},
        "broken": 5
    })"));

    EXPECT_EQ (idsOf (manager.getAllCollections()),
               juce::StringArray ({ "arpeggios", "bass", "chord", "drums", "melody", "pad", "plucks", "zz_user_defined" }))
        << "a load starts from all seven built-ins";
    EXPECT_EQ (manager.getCollection ("bass")->name, "Bass") << "an invalid stored entry is skipped";
    EXPECT_EQ (manager.getCollection ("melody")->name, "Melody");

    const auto* chord = manager.getCollection ("chord");
    EXPECT_EQ (chord->name, "Chords");
    // A valid entry replaces the built-in as a whole. It is not merged with it, so types missing
    // from the stored entry end up empty.
    EXPECT_TRUE (chord->aiClassificationTypes.isEmpty());
    EXPECT_EQ (chord->colour, 0xfff39c12u) << "no stored colour: the type colour";
    EXPECT_EQ (chord->searchTermsLower, juce::StringArray ({ "stab" }));
    // Six digits carry no alpha, so the alpha byte is zero.
    EXPECT_EQ (manager.getCollection ("zz_user_defined")->colour, 0x00112233u);

    // Anything but an object still resets the manager: the user collection from the load before is
    // gone and the seven built-ins remain.
    manager.loadFromConfiguration (juce::var ("not an object"));
    EXPECT_EQ (manager.getAllCollections().size(), 7u);
}

TEST (FlexibleCollectionManager, RoundTripsThroughTheSettingsFile)
{
    FlexibleCollectionManager manager;
    FlexibleCollection mine ("lo_fi_user_defined", juce::String::fromUTF8 ("L\xc3\xb6 Fi"), "L", { "Lofi", "dusty" });
    mine.searchInFilePath = true;
    mine.searchTermsUseAnd = true;
    mine.enabled = false;
    mine.colour = 0xff010203;
    manager.addCollection (mine);
    // Edits the manager's own entry through the pointer, so the change is part of what gets saved.
    manager.getCollection ("bass")->excludeDrums = false;

    // Separate QuilloSettings objects write and read, so nothing held in the first object can
    // stand in for the stored value.
    QuilloSettings().setFlexibleCollections (manager.saveToConfiguration());
    FlexibleCollectionManager loaded;
    loaded.loadFromConfiguration (QuilloSettings().getFlexibleCollections());

    ASSERT_EQ (loaded.getAllCollections().size(), 8u);
    const auto* back = loaded.getCollection ("lo_fi_user_defined");
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->name, mine.name);
    // Compares the JSON text because two vars holding different objects are unequal even when
    // their contents match.
    EXPECT_EQ (juce::JSON::toString (back->toVar()), juce::JSON::toString (mine.toVar()));
    EXPECT_FALSE (loaded.getCollection ("bass")->excludeDrums) << "a stored built-in overrides the default";
    // Eight collections less the disabled one.
    EXPECT_EQ (loaded.getEnabledCollections().size(), 7u);
}

TEST (FlexibleCollectionManager, LooksUpReplacesAndSpreadsDrumFolders)
{
    FlexibleCollectionManager manager;
    // Shares its name with the built-in "bass", and its id sorts first.
    manager.addCollection (FlexibleCollection ("a_user_defined", "Bass", "B", { "x" }));
    ASSERT_NE (manager.getCollectionByName ("Bass"), nullptr);
    EXPECT_EQ (manager.getCollectionByName ("Bass")->id, "a_user_defined") << "the smallest id wins";
    EXPECT_EQ (manager.getCollectionByName ("bass"), nullptr);

    // An update for an unknown id is ignored and does not add the collection.
    manager.updateCollection ("missing", FlexibleCollection ("missing", "M", "m", { "x" }));
    EXPECT_EQ (manager.getCollection ("missing"), nullptr);
    // The new value carries another id, yet it is stored and found under "pad". The key and the id
    // inside can therefore differ after an update.
    manager.updateCollection ("pad", FlexibleCollection ("other", "Other", "o", { "x" }));
    EXPECT_EQ (manager.getCollection ("pad")->id, "other") << "the key stays";

    manager.setDrumFolderPaths ({ "/m/drums" });
    for (const auto& c : manager.getAllCollections())
        EXPECT_EQ (c.drumFolderPaths, std::vector<juce::String> { "/m/drums" });

    // Replaces the whole content, built-ins included. Of two entries with the same id the later
    // one stays, and folders set earlier are not carried over to the new entries.
    manager.setCollections ({ FlexibleCollection ("x", "X", "x", { "1" }), FlexibleCollection ("x", "Y", "y", { "2" }) });
    ASSERT_EQ (manager.getAllCollections().size(), 1u);
    EXPECT_EQ (manager.getCollection ("x")->name, "Y");
    EXPECT_TRUE (manager.getCollection ("x")->drumFolderPaths.empty());
}

/*
 * Checks how a JSON list of create, update and delete changes is applied to a list of collections.
 * The JSON text is parsed and applied to a list built anew on each call, so no case sees the
 * result of another. A result carries either an error text or the new collections with the ids
 * that were created, updated and deleted. The tests compare the exact error texts, then the order
 * and fields of the new list, reached by fixed positions that follow from the id order of the
 * starting list.
 */
#include "core/collections/CollectionChangeSet.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "tests/core/collections/CollectionIdList.h"

#include <gtest/gtest.h>

using quillo::test::idsOf;

namespace
{
// The built-ins plus "Lo Fi" and "Old", in id order as the manager gives them.
std::vector<FlexibleCollection> current()
{
    // A new manager already holds the seven built-ins. With the two added ids the order is
    // arpeggios, bass, chord, drums, lo_fi, melody, old, pad, plucks, so drums sits at index 3 and
    // "Lo Fi" at index 4, which the tests below rely on.
    FlexibleCollectionManager manager;
    manager.addCollection (FlexibleCollection ("lo_fi_user_defined", "Lo Fi", "L", { "lofi" }));
    manager.addCollection (FlexibleCollection ("old_user_defined", "Old", "O", { "old" }));
    return manager.getAllCollections();
}

CollectionChangeSet applyJson (const juce::String& json)
{
    return CollectionChangeSet::apply (current(), juce::JSON::parse (json));
}

// Gives a JSON array of distinct strings: a count of 3 gives ["t0", "t1", "t2"]. The terms must
// differ, because duplicates are dropped from a term list and would blur the limit of 20.
juce::String termsJson (int count)
{
    juce::StringArray terms;
    for (int i = 0; i < count; ++i)
        terms.add ("\"t" + juce::String (i) + "\"");
    return "[" + terms.joinIntoString (", ") + "]";
}
} // namespace

// One row per error text; each list fails whole and returns nothing else.
TEST (CollectionChangeSet, ErrorTable)
{
    // Left without braces so that rows can put it into a list once or twice, append further
    // changes, or swap its term array for a plain string.
    const juce::String create = R"("operation": "create", "name": "Keys", "search_terms": ["keys"])";
    // Some rows break two rules and so pin the order of the checks. The 51 strings fail on the
    // count before anyone asks for objects, "Name" fails as an unknown field before the missing
    // name is noticed, and "Create" without a name fails on the name before the operation. Names
    // are looked up ignoring case, and a built-in is also found by its id, as "drums" shows.
    // Changes see the effect of earlier ones, so the second "Keys" already exists.
    const std::pair<juce::String, juce::String> rows[] = {
        { R"({"operation": "create", "name": "Keys"})", "changes must be an array of 1..50 objects" },
        { "[]", "changes must be an array of 1..50 objects" },
        { termsJson (51), "changes must be an array of 1..50 objects" },
        { "[5]", "every change must be an object" },
        { R"([{"operation": "create", "Name": "Keys"}])",
          "unknown field 'Name' (known: operation, name, new_name, search_terms, ai_types, use_search_terms, match_all, "
          "search_in_path, exclude_drums, enabled, icon, color)" },
        { R"([{"operation": true, "name": "Keys"}])", "operation must be a string" },
        { R"([{"operation": "Create"}])", "collection name cannot be empty" },
        { R"([{"operation": "Create", "name": "Keys"}])", "operation must be create, update or delete" },
        { R"([{"operation": "create", "name": "BASS"}])", "collection 'BASS' already exists" },
        { R"([{"operation": "create", "name": "drums & percussion"}])", "collection 'drums & percussion' already exists" },
        { "[{" + create + "}, {" + create + "}]", "collection 'Keys' already exists" },
        { R"([{"operation": "create", "name": "Keys", "new_name": "K"}])", "create takes name, not new_name" },
        { R"([{"operation": "update", "name": "Nope"}])", "unknown collection 'Nope'" },
        { "[{" + create + R"(}, {"operation": "update", "name": "keys"}])", "'keys' is touched twice; use one change per collection" },
        { R"([{"operation": "delete", "name": "drums"}])", "built-in collections cannot be deleted; set enabled to false instead" },
        { R"([{"operation": "update", "name": "drums", "new_name": "Beats"}])", "built-in collections cannot be renamed" },
        { R"([{"operation": "update", "name": "Lo Fi", "new_name": " "}])", "collection name cannot be empty" },
        { R"([{"operation": "update", "name": "Lo Fi", "new_name": "bass"}])", "collection 'bass' already exists" },
        { R"([{"operation": "update", "name": "drums", "ai_types": ["drums"]}])", "the detected types of a built-in collection cannot be changed" },
        { "[{" + create.replace (R"(["keys"])", R"("keys")") + "}]", "search_terms must be an array of strings" },
        { R"([{"operation": "create", "name": "Keys", "ai_types": [1]}])", "ai_types must be an array of strings" },
        { R"([{"operation": "create", "name": "Keys", "use_search_terms": "yes"}])", "use_search_terms must be true or false" },
        { R"([{"operation": "update", "name": "Lo Fi", "match_all": 1}])", "match_all must be true or false" },
        { R"([{"operation": "update", "name": "Lo Fi", "icon": 5}])", "icon must be a string" },
        { R"([{"operation": "update", "name": "Lo Fi", "color": "#fff"}])", "color must look like \"#3498db\"" },
        { R"([{"operation": "create", "name": "Keys", "ai_types": ["BASS", "Song"]}])",
          "unknown ai type 'song' (known: bass, chord, drums, pad, melody, plucks, arpeggios)" },
        { R"([{"operation": "update", "name": "Lo Fi", "search_terms": ["a:b"]}])",
          "search term 'a:b' contains a character the editor does not allow" },
        { R"([{"operation": "update", "name": "Lo Fi", "search_terms": )" + termsJson (21) + "}]",
          "a collection takes at most 20 search terms" },
        { R"([{"operation": "update", "name": "Lo Fi", "icon": "ab"}])", "icon must be exactly one character" },
        { R"([{"operation": "create", "name": "Keys"}])", "'Keys' needs search_terms (with use_search_terms) or ai_types" },
        { R"([{"operation": "update", "name": "lo fi", "use_search_terms": false}])",
          "'Lo Fi' needs search_terms (with use_search_terms) or ai_types" },
    };
    for (const auto& [json, expected] : rows)
    {
        const auto result = applyJson (json);
        EXPECT_EQ (result.error, expected) << json;
        // Rows whose first change is valid, such as the two creates of "Keys", matter most here:
        // the first create must not show up in the result when the second one fails.
        EXPECT_TRUE (result.collections.empty() && result.created.isEmpty() && result.updated.isEmpty() && result.deleted.isEmpty());
    }

    for (const auto* term : { "\"", "\\", "{", "}", "[", "]", ",", ":" })
    {
        // JSON::toString quotes and escapes the term, so a quote or backslash reaches the check as
        // part of the term instead of breaking the JSON around it.
        const auto json = R"([{"operation": "update", "name": "Lo Fi", "search_terms": [)" + juce::JSON::toString (juce::String ("a") + term) + "]}]";
        EXPECT_TRUE (applyJson (json).error.contains ("contains a character the editor does not allow")) << json;
    }
    // Twenty terms are the last accepted count; the table above has the row with 21.
    EXPECT_TRUE (applyJson (R"([{"operation": "update", "name": "Lo Fi", "search_terms": )" + termsJson (20) + "}]").error.isEmpty());
}

TEST (CollectionChangeSet, AppliesAMixedList)
{
    // The order matters: "OLD" is deleted before "Old" is created, otherwise the name would still
    // be in use. The delete also carries a numeric icon, which an update would reject but a delete
    // does not look at. The last change gives a built-in its present name, which does not count as
    // a rename.
    const auto result = applyJson (R"([
        {"operation": "update", "name": "drums", "enabled": false},
        {"operation": "update", "name": "lo fi", "new_name": "Lo-Fi", "search_terms": ["Dusty ", "dusty", ""], "match_all": true},
        {"operation": "delete", "name": "OLD", "icon": 5},
        {"operation": "create", "name": "Old", "ai_types": ["chord"]},
        {"operation": "create", "name": "Keys", "ai_types": ["MELODY"], "color": "#3498DB", "icon": "k", "use_search_terms": false},
        {"operation": "update", "name": "bass", "new_name": "Bass"}
    ])");
    // Must stop the test on failure, because a failed list returns no collections and the fixed
    // indexes below would run past the end.
    ASSERT_TRUE (result.error.isEmpty()) << result.error;

    // Surviving collections keep their places and their ids, even when renamed. New ones are
    // appended in the order of their changes and not sorted in by id, so "old_user_defined_2"
    // comes after "plucks" and before "keys_user_defined".
    EXPECT_EQ (idsOf (result.collections),
               juce::StringArray ({ "arpeggios", "bass", "chord", "drums", "lo_fi_user_defined", "melody", "pad", "plucks",
                                    "old_user_defined_2", "keys_user_defined" }));
    EXPECT_EQ (result.created, juce::StringArray ({ "old_user_defined_2", "keys_user_defined" })) << "a deleted id stays taken";
    EXPECT_EQ (result.updated, juce::StringArray ({ "drums", "lo_fi_user_defined", "bass" })) << "an update that changes nothing is listed";
    EXPECT_EQ (result.deleted, juce::StringArray ({ "old_user_defined" }));

    EXPECT_FALSE (result.collections[3].enabled);
    const auto& loFi = result.collections[4];
    EXPECT_EQ (loFi.name, "Lo-Fi");
    // "Dusty " is trimmed, "dusty" is then a duplicate when case is ignored, and the empty term is
    // dropped. The first spelling is the one that stays.
    EXPECT_EQ (loFi.searchTerms, juce::StringArray ({ "Dusty" }));
    EXPECT_EQ (loFi.searchTermsLower, juce::StringArray ({ "dusty" }));
    EXPECT_TRUE (loFi.searchTermsUseAnd);

    const auto& old = result.collections[8];
    // A create that names no icon or colour gets "+" and the default colour.
    EXPECT_EQ (old.icon, "+");
    EXPECT_EQ (old.colour, FlexibleCollection::defaultColour);
    EXPECT_EQ (old.aiClassificationTypes, juce::StringArray ({ "chord" }));

    const auto& keys = result.collections[9];
    // Types are accepted in any case but stored in lower case, which matters because matching
    // compares them exactly.
    EXPECT_EQ (keys.aiClassificationTypes, juce::StringArray ({ "melody" }));
    // A change list adds the opaque alpha byte to the six digits. Loading a stored "#3498db" does
    // not and gives 0x003498db.
    EXPECT_EQ (keys.colour, 0xff3498dbu);
    EXPECT_EQ (keys.icon, "k");
    EXPECT_FALSE (keys.useSearchTerms);
}

TEST (CollectionChangeSet, AllowsACaseOnlyRenameOfAUserCollection)
{
    // The new name equals the collection's own name when case is ignored, so the duplicate check
    // has to leave out the collection being renamed.
    const auto result = applyJson (R"([{"operation": "update", "name": "Lo Fi", "new_name": "LO FI"}])");
    ASSERT_TRUE (result.error.isEmpty()) << result.error;
    EXPECT_EQ (result.collections[4].name, "LO FI");
    // For a built-in even a change of case counts as a rename, while repeating "Bass" exactly is
    // accepted in the mixed list above.
    EXPECT_EQ (applyJson (R"([{"operation": "update", "name": "bass", "new_name": "BASS"}])").error, "built-in collections cannot be renamed");
}

TEST (CollectionChangeSet, BuiltInsWithMoreThanTwentyTermsCanStillBeUpdated)
{
    // Drums holds 36 terms and melody 35, both above the limit of 20. The limit applies to terms
    // given in a change, not to those already stored, so other fields of these collections stay
    // editable.
    const auto disabled = applyJson (R"([{"operation": "update", "name": "drums", "enabled": false},
                                         {"operation": "update", "name": "Melody", "exclude_drums": false}])");
    ASSERT_TRUE (disabled.error.isEmpty()) << disabled.error;
    EXPECT_EQ (disabled.collections[3].searchTerms.size(), 36) << "the stored terms stay";
    // The built-ins start without lower-cased terms, so these 36 were filled in by the update,
    // although it did not touch the terms.
    EXPECT_EQ (disabled.collections[3].searchTermsLower.size(), 36);

    EXPECT_EQ (applyJson (R"([{"operation": "update", "name": "drums", "search_terms": )" + termsJson (21) + "}]").error,
               "a collection takes at most 20 search terms");
}

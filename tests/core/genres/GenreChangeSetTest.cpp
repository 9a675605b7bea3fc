/*
 * Checks how a list of genre edits, given as JSON, is applied to the current genres. apply
 * validates the changes and returns either an error text alone or the new genre list with the
 * renames, removals and creations it made. genreAfterSave then uses that result, together with a
 * match snapshot of the new genres, to work out which genre text a file should carry. The tests
 * rely on the order of the five default genres, with Rock at index 4.
 */
#include "core/genres/GenreChangeSet.h"

#include <gtest/gtest.h>

namespace
{
std::vector<GenreDefinition> defaults()
{
    return GenreManager().getAllGenres(); // Dance/EDM, Hip-Hop, Pop, R&B/Soul, Rock
}

GenreChangeSet applyJson (const char* json, const std::vector<GenreDefinition>& current = defaults())
{
    return GenreChangeSet::apply (current, juce::JSON::parse (juce::String::fromUTF8 (json)));
}

// The var takes shared ownership of the new object, so nothing has to be deleted here. The
// numbered names keep the changes from clashing, which leaves the list length as the only thing
// that can fail.
juce::var manyCreates (int count)
{
    juce::Array<juce::var> changes;
    for (int i = 0; i < count; ++i)
    {
        auto* change = new juce::DynamicObject();
        change->setProperty ("operation", "create");
        change->setProperty ("name", "G" + juce::String (i));
        changes.add (juce::var (change));
    }
    return changes;
}

juce::StringArray namesOf (const std::vector<GenreDefinition>& genres)
{
    juce::StringArray names;
    for (const auto& g : genres)
        names.add (g.name);
    return names;
}
} // namespace

// One row per error text; each list fails whole and returns nothing else.
TEST (GenreChangeSet, ErrorTable)
{
    // Each row pairs a change list with its exact message. Names are compared without regard to
    // case or outer spaces, and messages quote the trimmed name, so \" rock \" is reported as
    // 'rock'. A new name counts as touched as well: renaming Rock to B and then updating B is
    // refused.
    const std::pair<const char*, const char*> rows[] = {
        { R"({"operation": "create", "name": "X"})", "changes must be an array of 1..50 objects" },
        { "[]", "changes must be an array of 1..50 objects" },
        { R"(["create"])", "every change must be an object" },
        { R"([{"operation": "create", "Name": "X"}])",
          "unknown field 'Name' (known: operation, name, new_name, keywords, pinned_folders, color, enabled)" },
        { R"([{"operation": 1, "name": "X"}])", "operation must be a string" },
        { R"([{"operation": "create", "name": 5}])", "name must be a string" },
        { R"([{"operation": "update", "name": "Rock", "new_name": null}])", "new_name must be a string" },
        { R"([{"operation": "create", "name": "  "}])", "genre name cannot be empty" },
        { R"([{"operation": "create"}])", "genre name cannot be empty" },
        { R"([{"operation": "create", "name": "a;b"}])", "genre name cannot contain ';'" },
        { R"([{"operation": "delete", "name": "Rock"}, {"operation": "create", "name": " rock "}])",
          "'rock' is touched twice; use one change per genre" },
        { R"([{"operation": "update", "name": "Rock", "new_name": "B"}, {"operation": "update", "name": "B"}])",
          "'B' is touched twice; use one change per genre" },
        { R"([{"operation": "delete", "name": "Pop"}, {"operation": "update", "name": "Rock", "new_name": "pop"}])",
          "'pop' is touched twice; use one change per genre" },
        { R"([{"operation": "create", "name": "pop"}])", "genre 'pop' already exists" },
        { R"([{"operation": "create", "name": "X", "new_name": ""}])", "create takes name, not new_name" },
        { R"([{"operation": "create", "name": "X", "keywords": "jazz"}])", "keywords must be an array of strings" },
        { R"([{"operation": "create", "name": "X", "pinned_folders": ["/a", 1]}])", "pinned_folders must be an array of strings" },
        { R"([{"operation": "create", "name": "X", "color": "#fff"}])", "color must look like \"#3498db\"" },
        { R"([{"operation": "create", "name": "X", "enabled": 1}])", "enabled must be true or false" },
        { R"([{"operation": "create", "name": "X", "pinned_folders": ["music/x"]}])", "pinned_folders must be absolute folder paths" },
        { R"([{"name": "Rock"}])", "operation must be create, update or delete" },
        { R"([{"operation": "Create", "name": "X"}])", "operation must be create, update or delete" },
        { R"([{"operation": "update", "name": "Jazz"}])", "unknown genre 'Jazz'" },
        { R"([{"operation": "update", "name": "Rock", "color": "3498db"}])", "color must look like \"#3498db\"" },
        { R"([{"operation": "update", "name": "Rock", "pinned_folders": ["~/x"]}])", "pinned_folders must be absolute folder paths" },
        { R"([{"operation": "update", "name": "Rock", "new_name": " "}])", "genre name cannot be empty" },
        { R"([{"operation": "update", "name": "Rock", "new_name": "A;B"}])", "genre name cannot contain ';'" },
        { R"([{"operation": "update", "name": "Rock", "new_name": "POP"}])", "genre 'POP' already exists" },
    };
    for (const auto& [json, expected] : rows)
    {
        const auto result = applyJson (json);
        EXPECT_EQ (result.error, juce::String (expected)) << json;
        // A failed list leaves no partial result behind, even where an earlier change in it was
        // valid, as with the delete of Rock before the second touch.
        EXPECT_TRUE (result.genres.empty() && result.renames.empty() && result.removedNames.isEmpty() && result.createdNames.isEmpty());
    }

    // 51 is the first length refused and 50 the last accepted; the 50 new genres join the 5
    // defaults.
    EXPECT_EQ (GenreChangeSet::apply (defaults(), manyCreates (51)).error, "changes must be an array of 1..50 objects");
    const auto fifty = GenreChangeSet::apply (defaults(), manyCreates (50));
    EXPECT_TRUE (fifty.error.isEmpty());
    EXPECT_EQ (fifty.genres.size(), 55u);
}

TEST (GenreChangeSet, AppliesAMixedList)
{
    // The list mixes spellings, since stored genres are found regardless of case. The delete
    // carries a keywords value of the wrong type, which is not checked for that operation, and the
    // last update names no field and changes nothing.
    const auto result = applyJson (R"([
        {"operation": "update", "name": "rock", "new_name": "Classic Rock", "keywords": [" classic rock ", "Classic Rock", ""]},
        {"operation": "delete", "name": "POP", "keywords": 5},
        {"operation": "create", "name": " Jazz ", "pinned_folders": ["/m/Jazz/", "/M/JAZZ/"], "enabled": false},
        {"operation": "create", "name": "Blues", "color": "#3498DB"},
        {"operation": "update", "name": "hip-hop"}
    ])");
    ASSERT_TRUE (result.error.isEmpty()) << result.error;

    // A renamed genre keeps its place. With Pop gone, Classic Rock moves from index 4 to 3, and
    // the created genres follow at 4 and 5.
    EXPECT_EQ (namesOf (result.genres), juce::StringArray ({ "Dance/EDM", "Hip-Hop", "R&B/Soul", "Classic Rock", "Jazz", "Blues" }))
        << "deleted genres leave the others in order; created ones come last";
    ASSERT_EQ (result.renames.size(), 1u);
    EXPECT_EQ (result.renames[0].first, "Rock") << "the stored spelling";
    EXPECT_EQ (result.renames[0].second, "Classic Rock");
    EXPECT_EQ (result.removedNames, juce::StringArray ({ "Pop" }));
    EXPECT_EQ (result.createdNames, juce::StringArray ({ "Jazz", "Blues" }));

    // Keywords are trimmed, empty ones dropped and repeats removed regardless of case, so three
    // entries become one in the first spelling.
    EXPECT_EQ (result.genres[3].keywords, juce::StringArray ({ "classic rock" }));
    EXPECT_EQ (result.genres[3].colour, 0xFFEF5350u) << "an update keeps the stored colour";
    // The two paths differ only in case and count as the same folder; the first spelling is kept.
    EXPECT_EQ (result.genres[4].pinnedFolders, juce::StringArray ({ "/m/Jazz" })) << "trailing '/' removed, repeats dropped";
    EXPECT_FALSE (result.genres[4].enabled);
    // The position is counted from the genres before the change, so deleting Pop in the same list
    // does not shift the colour to index 4.
    EXPECT_EQ (result.genres[4].colour, GenreChangeSet::palette[5]) << "five current genres";
    // The six digits are read as RGB and full opacity is added in front.
    EXPECT_EQ (result.genres[5].colour, 0xFF3498DBu);
}

TEST (GenreChangeSet, GivesNewGenresThePaletteColoursByPosition)
{
    std::vector<GenreDefinition> eleven;
    for (int i = 0; i < 11; ++i)
    {
        GenreDefinition genre;
        genre.name = "Genre " + juce::String (i);
        eleven.push_back (genre);
    }

    // None of the changes gives a colour. Each creation moves the position on by one, so the three
    // genres at 11, 12 and 13 get different palette entries.
    const auto result = applyJson (R"([{"operation": "create", "name": "A"}, {"operation": "create", "name": "B"},
                                       {"operation": "create", "name": "C"}])",
                                   eleven);
    ASSERT_TRUE (result.error.isEmpty());
    EXPECT_EQ (result.genres[11].colour, 0xFF26A69Au);
    EXPECT_EQ (result.genres[12].colour, 0xFF66BB6Au);
    EXPECT_EQ (result.genres[13].colour, 0xFFFFA726u);
}

TEST (GenreChangeSet, RecordsRenamesOnlyWhenTheNameChanges)
{
    // The new name differs from the stored one in case alone. That still counts as a rename, and
    // the genre does not clash with itself.
    const auto caseOnly = applyJson (R"([{"operation": "update", "name": "rock", "new_name": "ROCK"}])");
    ASSERT_TRUE (caseOnly.error.isEmpty());
    ASSERT_EQ (caseOnly.renames.size(), 1u);
    EXPECT_EQ (caseOnly.renames[0], std::make_pair (juce::String ("Rock"), juce::String ("ROCK")));

    // Rock and ROCK are now both stored, so the requested name is already taken letter for letter.
    auto twoSpellings = defaults();
    twoSpellings.push_back (GenreDefinition::fromVar (juce::JSON::parse (R"({"name": "ROCK"})")));
    EXPECT_EQ (applyJson (R"([{"operation": "update", "name": "Rock", "new_name": "ROCK"}])", twoSpellings).error,
               "genre 'ROCK' already exists")
        << "a change of case must not make two genres of one name";

    // Here the other genre is spelled rock, which is not identical to ROCK, so the change goes
    // through and leaves that entry alone.
    auto otherCase = defaults();
    otherCase.push_back (GenreDefinition::fromVar (juce::JSON::parse (R"({"name": "rock"})")));
    const auto besideOtherCase = applyJson (R"([{"operation": "update", "name": "Rock", "new_name": "ROCK"}])", otherCase);
    ASSERT_TRUE (besideOtherCase.error.isEmpty()) << "a change of case is not checked against names that differ in case only";
    ASSERT_EQ (besideOtherCase.renames.size(), 1u);
    EXPECT_EQ (besideOtherCase.renames[0], std::make_pair (juce::String ("Rock"), juce::String ("ROCK")));
    EXPECT_EQ (besideOtherCase.genres[4].name, "ROCK");
    EXPECT_EQ (besideOtherCase.genres[5].name, "rock");

    // The new name is compared with the stored spelling, not with the one used to look the genre
    // up. Rock stays Rock, and no rename is recorded.
    const auto same = applyJson (R"([{"operation": "update", "name": "rock", "new_name": "Rock"}])");
    ASSERT_TRUE (same.error.isEmpty());
    EXPECT_TRUE (same.renames.empty());

    // Finding a genre by another spelling does not rewrite its name.
    const auto noNewName = applyJson (R"([{"operation": "update", "name": "ROCK", "enabled": false}])");
    ASSERT_TRUE (noNewName.error.isEmpty());
    EXPECT_EQ (noNewName.genres[4].name, "Rock");
    EXPECT_FALSE (noNewName.genres[4].enabled);
}

TEST (GenreChangeSet, GenreAfterSave)
{
    const auto rename = applyJson (R"([{"operation": "update", "name": "Rock", "new_name": "Classic Rock"}])");
    // The snapshot is built from the changed genres, so detection can only answer with names that
    // exist after the save.
    const auto snapshot = GenreManager::buildMatchSnapshot (rename.genres);
    // The third argument tells whether the list was set by hand. Such a list is split at ';', the
    // renamed genre is replaced despite its case and spaces, and empty items are dropped.
    EXPECT_EQ (rename.genreAfterSave ("/x/a.mid", " rock ;Pop;;", true, snapshot), "Classic Rock;Pop");
    EXPECT_EQ (rename.genreAfterSave ("/x/house.mid", "Rock", false, snapshot), "Dance/EDM") << "automatic lists are detected again";
    // The old text plays no part in an automatic list: the path suggests no genre, so Rock gives
    // an empty result instead of its new name.
    EXPECT_EQ (rename.genreAfterSave ("/x/a.mid", "Rock", false, snapshot), "");

    const auto removeBoth = applyJson (R"([{"operation": "delete", "name": "Pop"}, {"operation": "delete", "name": "Rock"}])");
    const auto afterRemoval = GenreManager::buildMatchSnapshot (removeBoth.genres);
    // Both items are removed, which leaves nothing of the user's choice, so the Trap folder in the
    // path decides.
    EXPECT_EQ (removeBoth.genreAfterSave ("/x/Trap/a.mid", "Rock;Pop", true, afterRemoval), "Hip-Hop")
        << "a hand-set list whose genres were all deleted falls back to detection";
    EXPECT_EQ (removeBoth.genreAfterSave ("/x/a.mid", "Rock;Pop", true, afterRemoval), "");
    // The path is the same as in the fallback case. The difference is that this list was empty
    // before the save and did not become so through deletions.
    EXPECT_EQ (removeBoth.genreAfterSave ("/x/Trap/a.mid", "", true, afterRemoval), "") << "an empty hand-set list stays empty";

    const auto removePop = applyJson (R"([{"operation": "delete", "name": "Pop"}])");
    // pop is removed despite its spaces and lower case. Jazz is not among the current genres, yet
    // it stays, along with its trailing space.
    EXPECT_EQ (removePop.genreAfterSave ("/x/a.mid", "Rock; pop ;Jazz ", true, GenreManager::buildMatchSnapshot (removePop.genres)),
               "Rock;Jazz ")
        << "items other than the renamed ones stay untrimmed";
}

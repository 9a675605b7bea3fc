/*
 * Exercises a manager's collection of genres: the built-in defaults, loading and saving the stored
 * array, and the calls made to listeners. Each test starts from a fresh manager, which already
 * holds five genres, so the expected names and counts build on those.
 */
#include "core/genres/GenreManager.h"

#include "app/settings/QuilloSettings.h"

#include <gtest/gtest.h>

namespace
{
GenreDefinition genreNamed (const juce::String& name, juce::StringArray keywords = {})
{
    GenreDefinition genre;
    genre.name = name;
    genre.keywords = keywords;
    return genre;
}

struct CountingListener : GenreManager::Listener
{
    void genresChanged() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST (GenreManager, StartsWithTheFiveDefaultsInCodePointOrder)
{
    GenreManager manager;
    // "R&B/Soul" comes before "Rock" because the order goes by character code: "&" is 0x26 and "o"
    // is 0x6f.
    EXPECT_EQ (manager.getGenreNames(), juce::StringArray ({ "Dance/EDM", "Hip-Hop", "Pop", "R&B/Soul", "Rock" }));
    EXPECT_EQ (manager.getGenre ("Hip-Hop")->colour, 0xFF9C27B0u);
    EXPECT_EQ (manager.getGenre ("Dance/EDM")->keywords.size(), 32);
    EXPECT_FALSE (manager.getGenre ("Jazz").has_value());

    // The seed list is separate from the starting set, 14 entries against five, and its order
    // matters because entries are checked by index.
    const auto seeds = GenreManager::getDefaultGenreSeeds();
    ASSERT_EQ (seeds.size(), 14u);
    EXPECT_EQ (seeds[3].name, "Metal");
    EXPECT_EQ (seeds[3].colour, GenreDefinition::defaultColour);
    EXPECT_EQ (seeds[13].keywords.size(), 11);
}

TEST (GenreManager, LoadsTheStoredArray)
{
    GenreManager manager;
    manager.loadFromConfiguration (juce::var ("not an array"));
    EXPECT_EQ (manager.getAllGenres().size(), 5u) << "first run: the defaults stay";

    // An empty array is a valid stored state, unlike a value that is no array: it clears the
    // defaults, so a user who removed every genre does not get them back.
    manager.loadFromConfiguration (juce::JSON::parse ("[]"));
    EXPECT_TRUE (manager.getAllGenres().empty());

    // Elements with a missing or empty name are skipped, so five elements leave one "a" and one
    // "b".
    manager.loadFromConfiguration (juce::JSON::parse (
        R"([{"name": "b", "keywords": ["one"]}, {"keywords": ["x"]}, {"name": ""}, {"name": "a"}, {"name": "b", "keywords": ["two"]}])"));
    EXPECT_EQ (manager.getGenreNames(), juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (manager.getGenre ("b")->keywords, juce::StringArray ({ "two" })) << "the later element wins";
}

TEST (GenreManager, RoundTripsThroughTheSettingsFile)
{
    GenreManager manager;
    auto genre = genreNamed (juce::String::fromUTF8 ("Sch\xc3\xb6ne Musik"), { "walzer" });
    genre.enabled = false;
    genre.pinnedFolders = { "/m/Walzer" };
    manager.addGenre (genre);

    QuilloSettings settings;
    settings.setGenres (manager.saveToConfiguration());

    GenreManager loaded;
    // Reading through a second settings object means the value cannot come from members of the
    // first one.
    loaded.loadFromConfiguration (QuilloSettings().getGenres());
    ASSERT_EQ (loaded.getGenreNames(), manager.getGenreNames());
    const auto back = loaded.getGenre (genre.name);
    ASSERT_TRUE (back.has_value());
    EXPECT_FALSE (back->enabled);
    EXPECT_EQ (back->pinnedFolders, genre.pinnedFolders);
    // Six genres were stored, the five defaults and the disabled one, so five count as enabled.
    EXPECT_EQ (loaded.getEnabledGenres().size(), 5u);
}

TEST (GenreManager, ChangesNotifyOnceEachAndRenamesReplace)
{
    GenreManager manager;
    CountingListener first, second;
    manager.addListener (&first);
    manager.addListener (&first);
    manager.addListener (nullptr);
    manager.addListener (&second);

    manager.addGenre (genreNamed ("Jazz"));
    manager.removeGenre ("No such genre");
    EXPECT_EQ (first.calls, 2) << "added once; an unknown removal still notifies";

    manager.updateGenre ("Jazz", genreNamed ("Rock", { "new" }));
    EXPECT_FALSE (manager.isGenre ("Jazz"));
    EXPECT_EQ (manager.getGenre ("Rock")->keywords, juce::StringArray ({ "new" })) << "a rename onto a name overwrites it";
    EXPECT_TRUE (manager.isGenre ("Pop"));
    EXPECT_FALSE (manager.isGenre ("pop"));

    manager.removeListener (&second);
    manager.removeGenre ("Rock");
    // Two calls so far, one for the rename and one for the removal make four; `second` left before
    // the removal and stays at three.
    EXPECT_EQ (first.calls, 4);
    EXPECT_EQ (second.calls, 3);

    manager.loadFromConfiguration ({});
    manager.setupDefaults();
    EXPECT_EQ (first.calls, 4) << "loading does not notify";
}

TEST (GenreManager, NotificationSurvivesAListenerRemovingItself)
{
    GenreManager manager;
    // Unregisters itself inside the callback, which changes the set of listeners while the manager
    // is still notifying.
    struct SelfRemoving : GenreManager::Listener
    {
        GenreManager* owner = nullptr;
        int calls = 0;
        void genresChanged() override
        {
            ++calls;
            owner->removeListener (this);
        }
    } selfRemoving;
    selfRemoving.owner = &manager;
    CountingListener after;
    manager.addListener (&selfRemoving);
    // Registered behind the self-removing listener, so it is the one that would be skipped if the
    // removal shifted the list under the loop.
    manager.addListener (&after);

    manager.addGenre (genreNamed ("Jazz"));
    manager.addGenre (genreNamed ("Blues"));
    EXPECT_EQ (selfRemoving.calls, 1);
    EXPECT_EQ (after.calls, 2);
}

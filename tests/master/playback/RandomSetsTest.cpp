// Random sets on a seeded library: the key match takes the enharmonic spelling
// and compares prefixes (no key character acts as a pattern), drum-classified
// files never reach the melodic rows, and no file is placed twice nor the seed.
#include "app/paths/PathProvider.h"
#include "library/browse/RandomSetQueries.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/RandomSets.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
struct RandomSetsTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
        folder = quillo::test::addFolder (db, "/music");
    }

    // Adds a library row with the given key and classification. No MIDI file is written, since
    // these tests work on the library's rows alone.
    std::int64_t file (const juce::String& name, const juce::String& key, const juce::String& classification)
    {
        const auto id = quillo::test::addFile (db, folder, "/music/" + name + ".mid");
        LibraryStatement update (db.connection(), "UPDATE midi_files SET key = ?, midi_classification = ? WHERE id = ?");
        update.bind (1, key);
        update.bind (2, classification);
        update.bind (3, id);
        EXPECT_TRUE (update.stepDone());
        return id;
    }

    // The processor gets its own connection to the database file the fixture has open, so rows
    // added through the fixture are visible to it.
    std::unique_ptr<QuilloMasterProcessor> processorOnLibrary()
    {
        auto processor = std::make_unique<QuilloMasterProcessor>();
        EXPECT_TRUE (processor->getLibraryOperations().openConnection (PathProvider::forUser().getDatabaseFile()));
        return processor;
    }

    // Drops the scores and the order, so the comparisons below are about which files match and not
    // how they rank.
    static std::set<std::int64_t> idsOf (const std::vector<QuilloMasterProcessor::ScoredId>& scored)
    {
        std::set<std::int64_t> ids;
        for (const auto& entry : scored)
            ids.insert (entry.id);
        return ids;
    }

    QuilloDatabase db;
    std::int64_t folder = 0;
};

TEST_F (RandomSetsTest, KeysMatchByPrefixWithTheirEnharmonicSpelling)
{
    const auto seed = file ("seed", "C# minor", "melody");
    const auto sharp = file ("sharp", "C# minor", "bass");
    // The enharmonic spelling of "C# minor" is the bare root "Db", used as a prefix. That is why a
    // major key matches here although the key asked for is minor.
    const auto flatMajor = file ("flat", "Db major", "bass");
    file ("other", "D minor", "bass");
    // Key and bass class both fit, but the drums entry in the same classification is enough to
    // keep the file out.
    file ("drumsToo", "C# minor", "bass;drums");
    const auto pattern = file ("pattern", "C%", "bass");
    auto processor = processorOnLibrary();

    EXPECT_EQ (idsOf (processor->findSimilarByKeyAndClassification (seed, "C# minor", "bass", 10, {})),
               (std::set<std::int64_t> { sharp, flatMajor }));
    // The last argument lists ids to leave out. Excluding one match must not disturb the other,
    // which was found through the other spelling.
    EXPECT_EQ (idsOf (processor->findSimilarByKeyAndClassification (seed, "C# minor", "bass", 10, { sharp })),
               (std::set<std::int64_t> { flatMajor }));
    // A key text is never a LIKE pattern: "C%" matches only keys that begin with it.
    EXPECT_EQ (idsOf (processor->findSimilarByKeyAndClassification (seed, "C%", "bass", 10, {})),
               (std::set<std::int64_t> { pattern }));
    // As a LIKE pattern the underscore would stand for any one character and find "C# minor"; as
    // plain text it matches nothing.
    EXPECT_TRUE (processor->findSimilarByKeyAndClassification (seed, "C_ minor", "bass", 10, {}).empty());
    // Two files fit this key, so a single result shows that the limit is kept.
    EXPECT_EQ (processor->findSimilarByKeyAndClassification (seed, "C# minor", "bass", 1, {}).size(), 1u);
}

TEST_F (RandomSetsTest, AKeyMatchesOnlyKeysThatBeginWithItWhateverItsLastCharacter)
{
    const auto seed = file ("seed", "E major", "melody");
    std::map<juce::String, std::int64_t> byKey;
    // The keys lie close to the edges of a prefix comparison: "$" directly follows "#" in
    // character order, and U+2670 directly follows the sharp sign U+266F. A range whose upper end
    // was included or set too far would let them in. The UTF-8 wrapper is needed because a plain
    // char pointer is not read as UTF-8 by juce::String.
    for (const auto* key : { "C#", "C# minor", "C#m", "C$ minor", "C", "c# minor", "C\u266f minor", "C\u2670 minor", "B minor" })
        byKey[juce::CharPointer_UTF8 (key)] = file ("k" + juce::String ((int) byKey.size()), juce::CharPointer_UTF8 (key), "bass");
    auto processor = processorOnLibrary();

    // "C#" must leave out both "C$ minor" and the lower-case "c# minor". "C" takes all keys
    // beginning with a capital C, sharps included. "C#mi" finds nothing, as "C#m" is shorter than
    // it and "C# minor" has a space in third place.
    const std::vector<std::pair<const char*, std::vector<const char*>>> cases = {
        { "C#", { "C#", "C# minor", "C#m" } },
        { "C# minor", { "C# minor" } },
        { "C\u266f", { "C\u266f minor" } },
        { "C", { "C#", "C# minor", "C#m", "C$ minor", "C", "C\u266f minor", "C\u2670 minor" } },
        { "C#mi", {} },
    };
    for (const auto& [key, keys] : cases)
    {
        std::set<std::int64_t> expected;
        for (const auto* k : keys)
            expected.insert (byKey.at (juce::CharPointer_UTF8 (k)));
        // The limit of 100 is far above the number of files, so no match can be missing because
        // the list was cut short.
        EXPECT_EQ (idsOf (processor->findSimilarByKeyAndClassification (seed, juce::CharPointer_UTF8 (key), "bass", 100, {})),
                   expected)
            << key;
    }
}

TEST_F (RandomSetsTest, EveryFileThatMayBeTheSeedIsPickedAndNoOther)
{
    // Deletes the row itself, which leaves a gap in the ids that the seed choice has to cope with.
    auto remove = [this] (std::int64_t id)
    {
        LibraryStatement statement (db.connection(), "DELETE FROM midi_files WHERE id = ?");
        statement.bind (1, id);
        EXPECT_TRUE (statement.stepDone());
    };
    // Collects the seeds of 300 draws. The largest group of candidates here has four files, so
    // with an even choice the chance of missing one is about 4 * 0.75^300, practically zero, and
    // the sets can be compared exactly.
    auto seedsPicked = [this]
    {
        std::set<std::int64_t> picked;
        for (int round = 0; round < 300; ++round)
            picked.insert (RandomSetQueries::pickSeedId (db));
        return picked;
    };
    // With no file to choose, the pick is 0, which therefore has to be understood as "no seed".
    EXPECT_EQ (seedsPicked(), (std::set<std::int64_t> { 0 })) << "an empty library";

    // Without a key anywhere, any file.
    const std::set<std::int64_t> unkeyed { file ("u1", "", "drums"), file ("u2", "", "bass"), file ("u3", "", "") };
    EXPECT_EQ (seedsPicked(), unkeyed);

    // Keyed files that are not drums, with gaps between the ids.
    std::set<std::int64_t> melodic;
    // Keeps i = 0, 3, 6 and 9, two melody and two chord files, and deletes the two rows after
    // each. A draw that hits a gap must still end at a valid file.
    for (int i = 0; i < 12; ++i)
    {
        const auto id = file ("m" + juce::String (i), "A minor", i % 2 == 0 ? "melody" : "chord");
        if (i % 3 == 0)
            melodic.insert (id);
        else
            remove (id);
    }
    file ("keyedDrums", "A minor", "bass;drums");
    // Once a keyed file without drums exists, the three files without a key no longer qualify, and
    // neither does the keyed drum file.
    EXPECT_EQ (seedsPicked(), melodic);

    // One among hundreds that may not be the seed.
    for (const auto id : melodic)
        remove (id);
    // Puts 400 drum files before the one valid seed. A method that guesses ids and gives up after
    // a few tries would miss it in some of the 300 rounds.
    for (int i = 0; i < 400; ++i)
        file ("d" + juce::String (i), "A minor", "drums");
    const auto only = file ("lead", "A minor", "melody");
    EXPECT_EQ (seedsPicked(), (std::set<std::int64_t> { only }));
}

TEST (RandomSetKeys, EnharmonicAlternatives)
{
    using quillo::master::RandomSets;
    // Only the root is translated and the mode is dropped, so "Ebm" gives "D#", ready to be used
    // as a prefix.
    EXPECT_EQ (RandomSets::enharmonicAlternative ("Ebm"), "D#");
    EXPECT_EQ (RandomSets::enharmonicAlternative ("C# minor"), "Db");
    // An empty result means there is no second spelling to search for. That holds for naturals and
    // also for B# and Fb, which are not translated to C and E.
    EXPECT_EQ (RandomSets::enharmonicAlternative ("C major"), "");
    EXPECT_EQ (RandomSets::enharmonicAlternative ("B# minor"), "");
    EXPECT_EQ (RandomSets::enharmonicAlternative ("Fb"), "");
    EXPECT_EQ (RandomSets::enharmonicAlternative ("A#"), "Bb");
}

TEST_F (RandomSetsTest, AGridSetPlacesEachFileOnceNeverTheSeedAndNoDrumsAboveTheDrumRow)
{
    std::set<std::int64_t> drumClassed;
    // Two kinds of drum files go in, some without a key and some that also count as bass in A
    // minor. The second kind would fit the bass row by key and class, so it is the one that tests
    // the exclusion.
    for (int i = 0; i < 6; ++i)
        drumClassed.insert (file ("beat" + juce::String (i), "", "drums"));
    for (int i = 0; i < 6; ++i)
        drumClassed.insert (file ("bassdrum" + juce::String (i), "A minor", "bass;drums"));
    for (const char* rowClass : { "bass", "chord", "melody" })
        for (int i = 0; i < 5; ++i)
            file (juce::String (rowClass) + juce::String (i), i % 2 == 0 ? "A minor" : "E major", rowClass);
    auto processor = processorOnLibrary();

    // The set is drawn at random, so the rules are checked over several rounds.
    for (int round = 0; round < 5; ++round)
    {
        const quillo::test::ScopedLogCapture log;
        const auto placements = processor->buildRandomSetForGrid (false);
        ASSERT_FALSE (placements.empty());
        std::set<std::int64_t> placed;
        for (const auto& p : placements)
        {
            // Inserting into the set reports false for an id that is already there, which exposes
            // a file placed twice.
            EXPECT_TRUE (placed.insert (p.dbId).second) << "placed twice: " << p.dbId;
            // Row 0 is the drum row, where such files belong, so the check starts at row 1.
            if (p.row > 0)
            {
                EXPECT_EQ (drumClassed.count (p.dbId), 0u) << "row " << p.row;
            }
        }
        const auto line = log.lines().joinIntoString ("\n");
        // The placements do not name the seed, so it is read from the log as the text between
        // "seed=" and the next space. Changing that log line's format would break this check.
        const auto seed = line.fromFirstOccurrenceOf ("seed=", false, false).upToFirstOccurrenceOf (" ", false, false);
        ASSERT_TRUE (seed.isNotEmpty()) << line;
        EXPECT_EQ (placed.count (seed.getLargeIntValue()), 0u) << "the seed is never placed";
        // Twelve drum files are available, more than the four columns need, so the drum row must
        // come out full.
        EXPECT_EQ (std::count_if (placements.begin(), placements.end(), [] (const auto& p) { return p.row == 0; }), 4);
    }
}

TEST_F (RandomSetsTest, AnEmptyLibraryAndAFullGrid)
{
    auto processor = processorOnLibrary();
    // The capture has to exist before the call, because it is the log line that tells an empty
    // library from other reasons for an empty result.
    const quillo::test::ScopedLogCapture log;
    EXPECT_TRUE (processor->buildRandomSetForGrid (false).empty());
    EXPECT_TRUE (log.contains ("Random Set to Grid: library has no files"));
}
} // namespace

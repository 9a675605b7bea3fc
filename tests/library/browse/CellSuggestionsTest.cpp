/*
 * Tests how SimilarFileReads picks files for a cell: suggestions ranked by fingerprint, the fill
 * by tempo and key, and random drums and keys. Each test starts with an empty library that has one
 * drum folder, adds files through the fixture's helpers and compares the returned ids. Files join
 * the ranking once melodyPrint has stored a fingerprint for them; without one they can still
 * appear through the fill, which the last argument of findSuggestionsForCell turns on. Where the
 * order is random or not under test, ids are sorted before they are compared.
 */
#include "library/browse/SimilarFileReads.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/library/browse/SuggestionIds.h"

#include <gtest/gtest.h>

#include <algorithm>

using quillo::test::addFileRow;
using quillo::test::idsOf;

namespace
{
struct CellSuggestions : ::testing::Test
{
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a closed database.
        ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("cells")));
        drumFolder = WatchedFolderRows::upsertWatchedFolder (db, "/lib/Drums", "Drums", true);
        ASSERT_GT (drumFolder, 0);
    }

    // Adds a file with a fixed duration and note count but a size of its own: the static counter
    // gives 101, 102 and so on, across tests too. An empty key is stored as "" and not as NULL,
    // and folder 0 leaves the file without a watched folder.
    std::int64_t file (const char* path, const char* type, int tempo = 120, const char* key = "C major", std::int64_t folder = 0)
    {
        static std::int64_t size = 100;
        const auto id = addFileRow (db, { .path = path, .folderId = folder, .key = key, .duration = 4, .tempo = tempo,
                                          .classification = type, .noteCount = 64, .fileSize = ++size });
        EXPECT_GT (id, 0);
        return id;
    }

    // Each file gets the same fingerprint values, so differences in a result come from the file
    // rows. The assertion ends just this helper; the calling test goes on.
    void melodyPrint (std::int64_t id)
    {
        ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { id, 2, { 2, 2, -4, 1 }, { 1, 2, 1, 2 }, {}, 0, 128 }));
    }

    QuilloDatabase db;
    std::int64_t drumFolder = 0;
};
} // namespace

TEST_F (CellSuggestions, RowTypesTakeTheirOwnClassifications)
{
    const auto source = file ("/lib/source.mid", "bass");
    const auto bassMelody = file ("/lib/a.mid", "bass;melody");
    const auto melodyBass = file ("/lib/b.mid", "melody;bass");
    const auto bassDrums = file ("/lib/c.mid", "bass;drums");
    const auto plainBass = file ("/lib/d.mid", "bass");
    const auto drums = file ("/lib/e.mid", "drums");
    const auto excluded = file ("/lib/f.mid", "bass");
    // All seven files get a fingerprint, so one that is missing below was dropped for its type,
    // for being the source or for being excluded.
    for (const auto id : { source, bassMelody, melodyBass, bassDrums, plainBass, drums, excluded })
        melodyPrint (id);

    // With the fill off, just ranked files can appear. "bass;melody" counts as bass but
    // "melody;bass" does not, and a drums entry keeps "bass;drums" out.
    auto ids = idsOf (SimilarFileReads::findSuggestionsForCell (db, "bass", 120, "C major", source, 50, { excluded }, false));
    std::sort (ids.begin(), ids.end());
    EXPECT_EQ (ids, (std::vector<std::int64_t> { bassMelody, plainBass }));
    // The drums row takes the plain "drums" file and leaves "bass;drums" out as well.
    EXPECT_EQ (idsOf (SimilarFileReads::findSuggestionsForCell (db, "drums", 120, "C major", source, 50, {}, false)), (std::vector<std::int64_t> { drums }));
    // Nothing is excluded this time, so three files qualify and the limit cuts them to one.
    EXPECT_EQ (SimilarFileReads::findSuggestionsForCell (db, "bass", 120, "C major", source, 1, {}, false).size(), 1u);
}

TEST_F (CellSuggestions, MetadataFillByTempoAndKeyDistance)
{
    const auto exact = file ("/lib/exact.mid", "bass", 120, "A minor");
    const auto slower = file ("/lib/slower.mid", "bass;chord", 106, "A minor");  // 0.1
    const auto otherKey = file ("/lib/other.mid", "bass", 120, "D major");       // 0.5
    file ("/lib/Drums/bass groove.mid", "bass", 120, "A minor", drumFolder);    // in a drum folder
    file ("/lib/drumbass.mid", "bass;drums", 120, "A minor");
    file ("/lib/lead.mid", "lead bass", 120, "A minor");
    // Goes past the file helper, which would set a tempo; here the column stays NULL.
    const auto unknownTempo = addFileRow (db, { .path = "/lib/untimed.mid", .key = "A minor", .classification = "bass" });

    // Source 0 and no stored fingerprints mean that the whole result comes from the fill. "lead
    // bass" is left out because a list entry has to equal the row type as a whole.
    const auto filled = SimilarFileReads::findSuggestionsForCell (db, "bass", 120, "A minor", 0, 50, {}, true);
    EXPECT_EQ (idsOf (filled), (std::vector<std::int64_t> { exact, slower, otherKey, unknownTempo }))
        << "no drums, nothing from drum folders, and an unknown tempo last";
    EXPECT_EQ (filled[0].lastModified, 0) << "the fill reads ten columns";

    // The excluded file doesn't use up a place: the limit of 2 is filled by the next two in
    // distance.
    EXPECT_EQ (idsOf (SimilarFileReads::findSuggestionsForCell (db, "bass", 120, "A minor", 0, 2, { exact }, true)),
               (std::vector<std::int64_t> { slower, otherKey }));

    // A row type is a literal, never a pattern.
    file ("/lib/pct.mid", "b%;x", 120, "A minor");
    // Read as a LIKE pattern, "b%" would also match the "bass" files above and give more than one
    // result.
    EXPECT_EQ (SimilarFileReads::findSuggestionsForCell (db, "b%", 120, "A minor", 0, 50, {}, true).size(), 1u);
}

TEST_F (CellSuggestions, RankedFirstThenFilledWithoutRepeats)
{
    const auto source = file ("/lib/source.mid", "melody");
    // Its tempo of 150 is further from 120 than the others, so its first place has to come from
    // the ranking and not from the fill.
    const auto ranked = file ("/lib/ranked.mid", "melody", 150);
    const auto other = file ("/lib/other.mid", "melody", 121);
    melodyPrint (source);
    melodyPrint (ranked);

    std::vector<std::int64_t> manyExcluded;
    for (std::int64_t id = 1000; id < 2000; ++id)
        manyExcluded.push_back (id); // above 900 ids the list binds as one array
    // The excluded ids match none of the three files; their number alone is what matters, as it
    // selects the other way of binding.
    const auto cell = SimilarFileReads::findSuggestionsForCell (db, "melody", 120, "C major", source, 3, manyExcluded, true);
    EXPECT_EQ (idsOf (cell), (std::vector<std::int64_t> { ranked, source, other }))
        << "the ranked file is not filled in again; the source itself may fill";
    EXPECT_GT (cell[0].melodySimilarity, 0.0f);
    // A similarity of -1 marks an entry that came from the fill.
    EXPECT_EQ (cell[1].melodySimilarity, -1.0f);

    manyExcluded.push_back (other);
    // Two results for a limit of 3: the list stays short once the candidates run out.
    EXPECT_EQ (idsOf (SimilarFileReads::findSuggestionsForCell (db, "melody", 120, "C major", source, 3, manyExcluded, true)),
               (std::vector<std::int64_t> { ranked, source }));
}

TEST_F (CellSuggestions, RandomDrumsAndKeys)
{
    EXPECT_EQ (SimilarFileReads::getRandomKeyWeighted (db), "");
    const auto loopA = file ("/lib/Drums/loop a.mid", "", 120, "", drumFolder);
    const auto loopB = file ("/lib/Drums/loop b.mid", "", 120, "", drumFolder);
    const auto kick = file ("/lib/kick one.mid", "drums", 120, "");
    const auto groove = file ("/lib/groove.mid", "drums", 120, "E minor");
    file ("/lib/melody.mid", "melody", 120, "");

    // Just one file has a key, which makes the random pick predictable.
    EXPECT_EQ (SimilarFileReads::getRandomKeyWeighted (db), "E minor") << "files without a key are never picked";

    const auto three = SimilarFileReads::getRandomDrumIds (db, 3, {});
    // Fatal, because the iterators and three[2] below need three elements.
    ASSERT_EQ (three.size(), 3u);
    std::vector<std::int64_t> firstTwo (three.begin(), three.begin() + 2);
    std::sort (firstTwo.begin(), firstTwo.end());
    EXPECT_EQ (firstTwo, (std::vector<std::int64_t> { loopA, loopB })) << "drum-folder files come first";
    EXPECT_EQ (three[2], groove) << "a single-hit name sorts after loops";

    // Five are asked for and two are left, as "melody.mid" is no drum file and isn't used to make
    // up the number.
    EXPECT_EQ (SimilarFileReads::getRandomDrumIds (db, 5, { loopA, groove }), (std::vector<std::int64_t> { loopB, kick }));
    EXPECT_TRUE (SimilarFileReads::getRandomDrumIds (db, 0, {}).empty());
    EXPECT_TRUE (SimilarFileReads::getRandomDrumIds (db, -1, {}).empty()) << "a negative count is not SQLite's unlimited";

    // Never opened: each read has to give its empty answer instead of failing.
    QuilloDatabase closed;
    EXPECT_TRUE (SimilarFileReads::getRandomDrumIds (closed, 3, {}).empty());
    EXPECT_EQ (SimilarFileReads::getRandomKeyWeighted (closed), "");
    EXPECT_TRUE (SimilarFileReads::findSuggestionsForCell (closed, "bass", 120, "", 0, 5, {}, true).empty());
    EXPECT_TRUE (SimilarFileReads::findSimilarWithFingerprints (closed, 1, 5, LibraryBrowse::SimilarityMode::Combined).empty());
    EXPECT_EQ (SimilarFileReads::getFingerprint (closed, 1), nullptr);
}

TEST_F (CellSuggestions, DrumSubfoldersHoldTheirWholeFoldersAndHitNamesInAnyCaseComeLast)
{
    const auto mixed = WatchedFolderRows::upsertWatchedFolder (db, "/lib/Mixed", "Mixed", false);
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, mixed, "/lib/Mixed/Kits"));
    // The escapes are the UTF-8 bytes of "ä". A hex escape runs on through any hex digits after
    // it; the "t" ends this one.
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, mixed, "/lib/Mixed/B\xc3\xa4tter"));
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, drumFolder, "/lib/Drums/Sub")); // inside a drum folder as well
    // List elements are evaluated left to right, so the ids rise and can be compared with a sorted
    // result.
    std::vector<std::int64_t> loops {
        file ("/lib/Mixed/Kits/loop.mid", "", 120, "", mixed),
        file ("/lib/Mixed/Kits/deep/fill.mid", "", 120, "", mixed),
        file ("/lib/Mixed/B\xc3\xa4tter/groove.mid", "", 120, "", mixed),
        file ("/lib/Drums/Sub/beat.mid", "", 120, "", drumFolder),
    };
    std::vector<std::int64_t> hits { file ("/lib/Mixed/Kits/KICK 1.mid", "", 120, "", mixed),
                                     file ("/lib/Drums/Hi-Hat Open.mid", "", 120, "", drumFolder) };
    // Beside the subfolders, not in them; unclassified, so no fallback picks them either.
    for (const char* path : { "/lib/Mixed/Kits2/a.mid", "/lib/Mixed/Kits.mid", "/lib/Mixed/kits/b.mid", "/lib/Mixed/Kit/c.mid",
                              "/lib/Mixed/B\xc3\xa4tter0/d.mid", "/lib/Mixed/Bat/e.mid", "/lib/Other/Kits/f.mid" })
        file (path, "", 120, "", mixed);

    // The order is random, so a single draw could pass by luck; twenty make that unlikely.
    for (int round = 0; round < 20; ++round)
    {
        auto picked = SimilarFileReads::getRandomDrumIds (db, 50, {});
        // Six files are expected, four loops and two hits. A near miss or a file listed twice
        // would change the size, and a shorter list would make the split below run past the end.
        ASSERT_EQ (picked.size(), loops.size() + hits.size());
        std::vector<std::int64_t> first (picked.begin(), picked.begin() + (std::ptrdiff_t) loops.size());
        std::vector<std::int64_t> last (picked.begin() + (std::ptrdiff_t) loops.size(), picked.end());
        std::sort (first.begin(), first.end());
        std::sort (last.begin(), last.end());
        EXPECT_EQ (first, loops) << "each file of a drum folder or subfolder once, loops first";
        EXPECT_EQ (last, hits) << "single-hit names, in any case, after the loops";
    }
    // One loop and one hit are excluded, which leaves four of the six.
    EXPECT_EQ (SimilarFileReads::getRandomDrumIds (db, 50, { loops[0], hits[1] }).size(), loops.size() + hits.size() - 2);
}

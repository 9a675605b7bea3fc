/*
 * Checks the search for files that look like copies of a given one, judged by size, note count,
 * duration and, at one setting, the key. The strictness decides how far the size may differ and
 * whether the key counts. Results come in file name order, stop at the limit and leave out the
 * file asked about.
 */
#include "library/browse/SimilarFileReads.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/library/browse/SuggestionIds.h"

#include <gtest/gtest.h>

using quillo::test::addFileRow;
using quillo::test::idsOf;
using Strictness = LibraryBrowse::DuplicateStrictness;

namespace
{
struct ContentDuplicates : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("duplicates"))); }

    // The defaults describe one and the same content, so a test spells out just the property in
    // which a copy differs.
    std::int64_t file (const juce::String& name, std::int64_t size, const char* key = "C major", int notes = 100, double bars = 8.0)
    {
        return addFileRow (db, { .path = "/lib/" + name, .key = key, .duration = bars, .noteCount = notes, .fileSize = size });
    }

    QuilloDatabase db;
};
} // namespace

TEST_F (ContentDuplicates, SizeNotesDurationAndKeyByStrictness)
{
    // Two percent of 10000 is 200, so 9800 and 10200 are the outermost sizes accepted, and 9799
    // and 10201 are refused. The prefixes a to i make name order equal creation order.
    const auto source = file ("source.mid", 10000);
    const auto exact = file ("a exact.mid", 10000);
    const auto low = file ("b low.mid", 9800);
    const auto tooLow = file ("c too low.mid", 9799);
    const auto high = file ("d high.mid", 10200);
    const auto tooHigh = file ("e too high.mid", 10201);
    const auto otherNotes = file ("f notes.mid", 10000, "C major", 101);
    // This is 8 + 1/128 and the next one 8 + 1/64. Both are exact in binary, so rounding cannot
    // blur which side of the tolerance they fall on.
    const auto nearDuration = file ("g near.mid", 10000, "C major", 100, 8.0078125);
    const auto farDuration = file ("h far.mid", 10000, "C major", 100, 8.015625);
    const auto otherKey = file ("i key.mid", 10000, "A minor");
    (void) tooLow, (void) tooHigh, (void) otherNotes, (void) farDuration;

    struct Case
    {
        Strictness strictness;
        std::vector<std::int64_t> expected;
    };
    // The other note count and the far duration are refused at each setting, while the other key
    // is refused at SameSizeAndKey alone. The value 7, cast from a plain number, gives the
    // SameSize result.
    const std::vector<Case> cases {
        { Strictness::SameSize, { exact, nearDuration, otherKey } },
        { Strictness::SizeWithin2Percent, { exact, low, high, nearDuration, otherKey } },
        { Strictness::SameSizeAndKey, { exact, nearDuration } },
        { (Strictness) 7, { exact, nearDuration, otherKey } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (idsOf (SimilarFileReads::findContentDuplicates (db, source, 20, c.strictness)), c.expected) << (int) c.strictness;
    EXPECT_TRUE (SimilarFileReads::findContentDuplicates (db, 999, 20, Strictness::SameSize).empty()) << "not in the library";
}

TEST_F (ContentDuplicates, AnEmptyOrNullKeyMatchesOnlyEmptyOrNullKeys)
{
    // In SQL a comparison of NULL with NULL is not true, so a plain equality test would lose
    // none.mid.
    const auto source = file ("source.mid", 500, nullptr);
    const auto empty = file ("empty.mid", 500, "");
    const auto none = file ("none.mid", 500, nullptr);
    file ("keyed.mid", 500, "D major");
    EXPECT_EQ (idsOf (SimilarFileReads::findContentDuplicates (db, source, 20, Strictness::SameSizeAndKey)), (std::vector<std::int64_t> { empty, none }));
}

TEST_F (ContentDuplicates, TwentyOfTwentyFiveCopiesByName)
{
    const auto source = file ("copy 00.mid", 700);
    std::vector<std::int64_t> copies;
    // Files are created from 25 down to 1, so id order is the reverse of name order; inserting at
    // the front keeps the expected list sorted by name. Two digits keep "02" before "10".
    for (int i = 25; i >= 1; --i)
        copies.insert (copies.begin(), file ("copy " + juce::String (i).paddedLeft ('0', 2) + ".mid", 700));
    const auto found = SimilarFileReads::findContentDuplicates (db, source, 20, Strictness::SameSize);
    EXPECT_EQ (idsOf (found), std::vector<std::int64_t> (copies.begin(), copies.begin() + 20));
    // "copy 00" would come first by name, and if it were counted it would take one of the twenty
    // places.
    for (const auto& r : found)
        EXPECT_NE (r.id, source);
}

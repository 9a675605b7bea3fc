// The plan check of a remote rename on a real library and real files: its messages in
// order, the plan id against a hash computed here, and a plan made stale by a change
// of size or of modification time within one second.
#include "master/rename/McpRenamePlanCheck.h"

#include "app/platform/FileTimes.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
using quillo::test::TestHome;

// 64-bit FNV-1a over the plan rows' bytes, written from the rows' definition.
juce::String independentPlanId (const std::vector<std::tuple<std::int64_t, juce::String, juce::String, std::int64_t, std::int64_t>>& rows)
{
    // Fields are joined by 0x1f and rows by 0x1e, with no separator after the last row. A row with
    // id 7, path /a/x.mid, name y.mid, size 12 and time 500 becomes those five texts with four
    // 0x1f bytes between them. Row order is part of the hash.
    std::string bytes;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& [id, path, name, size, ms] = rows[i];
        if (i > 0)
            bytes += '\x1e';
        bytes += std::to_string (id) + '\x1f' + path.toStdString() + '\x1f' + name.toStdString() + '\x1f' + std::to_string (size)
                 + '\x1f' + std::to_string (ms);
    }
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // The byte must be unsigned: a signed one from 0x80 up, as in UTF-8 names, would be
    // sign-extended and flip the high bits of the hash. XOR before multiplication is what makes
    // this FNV-1a, and the product wraps at 64 bits by design.
    for (const unsigned char byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3ULL;
    // Sixteen hex digits and the terminator. Zero padding keeps the length fixed when the hash
    // starts with zeros.
    char text[17];
    std::snprintf (text, sizeof (text), "%016" PRIx64, hash);
    return text;
}

class McpRenamePlanCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("plan-check")));
        folder = TestHome::folder().getChildFile ("Plan");
        ASSERT_TRUE (folder.createDirectory());
        // The order fixes the ids: ids[0] is a.mid, ids[1] is b.mid and ids[2] is other.mid.
        for (const auto* name : { "a.mid", "b.mid", "other.mid" })
        {
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText (juce::String ("bytes of ") + name));
            ids.push_back (quillo::test::addFile (db, 0, path (name)));
        }
    }

    juce::String path (const juce::String& name) const { return folder.getChildFile (name).getFullPathName(); }

    // Reads size and time from disk at the moment of the call, so a test has to call it before it
    // changes the file. `rowIds` runs parallel to `rows` and needs an entry for each.
    juce::String planIdOf (const std::vector<McpRenameRow>& rows, const std::vector<std::int64_t>& rowIds) const
    {
        std::vector<std::tuple<std::int64_t, juce::String, juce::String, std::int64_t, std::int64_t>> planRows;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const juce::File file (rows[i].path);
            planRows.emplace_back (rowIds[i], rows[i].path, rows[i].newName, file.getSize(), quillo::platform::modificationTimeMs (file));
        }
        return independentPlanId (planRows);
    }

    QuilloDatabase db;
    juce::File folder;
    std::vector<std::int64_t> ids;
};
} // namespace

TEST_F (McpRenamePlanCheckTest, TheFirstFailingCheckGivesItsMessage)
{
    const auto a = path ("a.mid"), b = path ("b.mid");
    std::vector<McpRenameRow> fiftyOne;
    // One row over the limit. None of these paths is in the library, so the expected message also
    // shows that the count is checked before the lookup.
    for (int i = 0; i < 51; ++i)
        fiftyOne.push_back ({ path ("x" + juce::String (i) + ".mid"), "y.mid" });
    struct Case
    {
        std::vector<McpRenameRow> rows;
        int expected;
        juce::String message;
    };
    // Some rows break two rules to show which is reported: the missing file wins over the empty
    // name in the row after it. Two rows with one target are reported for the first of them. The
    // extension must stay, in the same case, so A1 and A1.MID are refused. The bytes c2 85 are the
    // control character U+0085, and the literal is split after them because the hex escape would
    // otherwise take in the digit 1.
    const std::vector<Case> cases {
        { {}, 0, "rows must contain 1..50 files" },
        { fiftyOne, 51, "rows must contain 1..50 files" },
        { { { a, "A1.mid" } }, 2, "expected_count does not match rows" },
        { { { path ("gone.mid"), "G.mid" }, { a, "" } }, 2, "not in library: " + path ("gone.mid") },
        { { { a, "" } }, 1, "name not allowed: empty name" },
        { { { a, "A1.mid" }, { a, "A1.mid" } }, 2, "duplicate path: " + a },
        { { { a, " A1.mid" } }, 1, "name not allowed:  A1.mid" },
        { { { a, "A1" } }, 1, "name not allowed: A1" },
        { { { a, "A1.MID" } }, 1, "name not allowed: A1.MID" },
        { { { a, "a.mid" } }, 1, "name unchanged: " + a },
        { { { a, "other.mid" } }, 1, "conflict: exists for " + a },
        { { { a, "B1.mid" }, { b, "B1.mid" } }, 2, "conflict: duplicate for " + a },
        { { { a, "...mid" } }, 1, "conflict: hidden for " + a },
        { { { a, ".._x.mid" } }, 1, "conflict: hidden for " + a },
        { { { a, juce::String::fromUTF8 ("A\xc2\x85" "1.mid") } }, 1, "conflict: unshowable for " + a },
        { { { a, "A1.mid" } }, 1, "preview is stale, run rename_preview again" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        const auto check = checkMcpRenamePlan (db, c.rows, "0000000000000000", c.expected, true);
        EXPECT_EQ (check.error, c.message);
        // On an error the items stay empty, so a caller has no part of a refused plan to run.
        EXPECT_TRUE (check.items.empty());
    }
}

TEST_F (McpRenamePlanCheckTest, AMatchingPlanIdPassesAndOnlyTheExactIdDoes)
{
    // The rows run against the order in which the files were added, which shows that the items and
    // the plan id follow the caller's order.
    const std::vector<McpRenameRow> rows { { path ("b.mid"), "B1.mid" }, { path ("a.mid"), "A1.mid" } };
    const auto planId = planIdOf (rows, { ids[1], ids[0] });

    const auto check = checkMcpRenamePlan (db, rows, planId, 2, true);
    EXPECT_TRUE (check.error.isEmpty()) << check.error;
    ASSERT_EQ (check.items.size(), 2u);
    EXPECT_EQ (check.items[0].id, ids[1]);
    EXPECT_EQ (check.items[0].path, path ("b.mid"));
    EXPECT_EQ (check.items[1].newName, "A1.mid");

    // The id is compared as text, so the same hex digits in upper case do not match.
    EXPECT_EQ (checkMcpRenamePlan (db, rows, planId.toUpperCase(), 2, true).error, "preview is stale, run rename_preview again");
    EXPECT_TRUE (checkMcpRenamePlan (db, rows, {}, 2, false).error.isEmpty()) << "the undo never checks the plan id";
}

TEST_F (McpRenamePlanCheckTest, ASizeOrTimeChangeSincePreviewMakesThePlanStale)
{
    const std::vector<McpRenameRow> rows { { path ("a.mid"), "A1.mid" } };
    const auto file = folder.getChildFile ("a.mid");
    for (const bool timeOnly : { true, false })
    {
        SCOPED_TRACE (timeOnly ? "time moved within its second" : "size changed");
        // Computed anew in each round, because the first round has already moved the file's time.
        // The check after it must pass, so that the later refusal can come only from the change in
        // between.
        const auto planId = planIdOf (rows, { ids[0] });
        ASSERT_TRUE (checkMcpRenamePlan (db, rows, planId, 1, true).error.isEmpty());
        if (timeOnly)
        {
            // Same whole second, another millisecond: only a millisecond clock sees it.
            const auto ms = quillo::platform::modificationTimeMs (file);
            // Shifts the time by half a second and stays in the same second: 5300 becomes 5800,
            // and 5700 becomes 5200.
            const auto moved = (ms / 1000) * 1000 + ((ms % 1000) + 500) % 1000;
            // The first entry is the access time, left as it is; the second is the modification
            // time, its milliseconds turned into nanoseconds.
            const timespec times[2] = { { 0, UTIME_OMIT }, { (time_t) (moved / 1000), (long) (moved % 1000) * 1000000L } };
            ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
        }
        else
            ASSERT_TRUE (file.replaceWithText ("longer bytes of a.mid"));
        // In the second round the content has grown from 14 to 21 bytes.
        EXPECT_EQ (checkMcpRenamePlan (db, rows, planId, 1, true).error, "preview is stale, run rename_preview again");
    }
}

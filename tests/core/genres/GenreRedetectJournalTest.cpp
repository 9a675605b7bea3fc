/*
 * Sends a journal record to its file and back, and checks the exact text, damaged contents,
 * numbers out of range and folders that cannot be made. Each test works in its own subfolder,
 * emptied at the start, so leftovers of an earlier run do not count. Reading keeps two states
 * apart: no file gives no value, while a file with unreadable contents still gives a record,
 * filled with zeros.
 */
#include "core/genres/GenreRedetectJournal.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
// Deletes the folder but does not make it again: a test that puts text into the file directly has
// to create it first, while write() is expected to do so itself.
juce::File redetectJournalFolder (const juce::String& name)
{
    auto folder = quillo::test::TestHome::folder().getChildFile ("genre-journal").getChildFile (name);
    folder.deleteRecursively();
    return folder;
}
} // namespace

TEST (GenreRedetectJournal, RoundTripsThroughItsFile)
{
    const auto folder = redetectJournalFolder ("round-trip").getChildFile ("not yet there");
    const GenreRedetectJournalFile file (folder);
    EXPECT_FALSE (file.read().has_value()) << "no file: nothing pending";

    GenreRedetectJournal journal;
    // Larger than 4294967295, the highest unsigned 32-bit value, so a revision cut to 32 bits on
    // the way out or back would show.
    journal.revision = 5000000000LL;
    journal.processed = 7;
    journal.total = 12;
    journal.steps = { { "Rock", "Classic Rock" }, { juce::String::fromUTF8 ("Sch\xc3\xb6n"), "" } };
    ASSERT_TRUE (file.write (journal)) << "the folder is created when needed";
    EXPECT_EQ (file.getFile().getFileName(), "genre_redetect_pending.json");

    const auto text = file.getFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("{\r\n  \"revision\": 5000000000,\r\n  \"processed\": 7,\r\n  \"total\": 12,\r\n  \"steps\": ["))
        << text;
    EXPECT_FALSE (text.contains ("\n\n"));
    // Once the CR LF pairs are gone, a line feed is left only where one stood without its CR, so
    // -1 means there was none.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line break is CR LF";

    const auto back = file.read();
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->revision, journal.revision);
    EXPECT_EQ (back->processed, 7);
    EXPECT_EQ (back->total, 12);
    ASSERT_EQ (back->steps.size(), 2u);
    EXPECT_EQ (back->steps[0].from, "Rock");
    EXPECT_EQ (back->steps[0].to, "Classic Rock");
    EXPECT_EQ (back->steps[1].from, journal.steps[1].from);
    EXPECT_TRUE (back->steps[1].to.isEmpty());

    EXPECT_TRUE (file.remove());
    EXPECT_FALSE (file.getFile().exists());
    EXPECT_TRUE (file.remove()) << "a missing file is gone already";
}

TEST (GenreRedetectJournal, WritesAnEmptyStepsArray)
{
    const GenreRedetectJournalFile file (redetectJournalFolder ("empty"));
    // The braces pass a default journal; its empty list must still appear in the text and not be
    // left out.
    ASSERT_TRUE (file.write ({}));
    EXPECT_TRUE (file.getFile().loadFileAsString().contains ("\"steps\": []"));
    const auto back = file.read();
    ASSERT_TRUE (back.has_value());
    EXPECT_TRUE (back->steps.empty());
}

TEST (GenreRedetectJournal, ReadsGarbageAsTheZeroRecord)
{
    const auto folder = redetectJournalFolder ("garbage");
    const GenreRedetectJournalFile file (folder);
    for (const auto* content : { "not json at all {", "[1, 2]", "" })
    {
        // createDirectory also succeeds when the folder exists, so it can be repeated on every
        // pass.
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (file.getFile().replaceWithText (content));
        const auto journal = file.read();
        ASSERT_TRUE (journal.has_value()) << content;
        EXPECT_EQ (journal->revision, 0);
        EXPECT_EQ (journal->processed, 0);
        EXPECT_EQ (journal->total, 0);
        EXPECT_TRUE (journal->steps.empty());
        EXPECT_TRUE (file.getFile().existsAsFile()) << "reading never removes the file";
    }

    // A step that is no object keeps its place, so two elements in the file give two steps and
    // later indexes do not shift. A revision given as text is read as a number.
    ASSERT_TRUE (file.getFile().replaceWithText (R"({"revision": "3", "steps": [{"from": "Pop"}, 5], "total": 2})"));
    const auto partial = file.read();
    ASSERT_TRUE (partial.has_value());
    EXPECT_EQ (partial->revision, 3);
    EXPECT_EQ (partial->total, 2);
    ASSERT_EQ (partial->steps.size(), 2u);
    EXPECT_EQ (partial->steps[0].from, "Pop");
    EXPECT_TRUE (partial->steps[0].to.isEmpty());
}

TEST (GenreRedetectJournal, ReadsANumberItsMemberCannotHoldAsMissing)
{
    struct Case
    {
        // Kept as text so that it enters the JSON exactly as spelled here.
        const char* number;
        juce::int64 revision;
        int count;
    };
    // 4294967297 is 2^32 + 1: it fits the 64-bit revision but not a count, where cutting it to 32
    // bits would give 1 in place of the expected 0. 1e300 fits neither. 9.5 is in range and only
    // loses its fraction.
    const Case cases[] { { "1e300", 0, 0 }, { "-1e300", 0, 0 }, { "4294967297", 4294967297, 0 }, { "9.5", 9, 9 } };
    const auto folder = redetectJournalFolder ("huge");
    ASSERT_TRUE (folder.createDirectory());
    const GenreRedetectJournalFile file (folder);
    for (const auto& c : cases)
    {
        const juce::String n (c.number);
        ASSERT_TRUE (file.getFile().replaceWithText ("{\"revision\": " + n + ", \"processed\": " + n + ", \"total\": " + n + "}"));
        const auto journal = file.read();
        ASSERT_TRUE (journal.has_value()) << c.number;
        EXPECT_EQ (journal->revision, c.revision) << c.number;
        EXPECT_EQ (journal->processed, c.count) << c.number;
        EXPECT_EQ (journal->total, c.count) << c.number;
    }
}

TEST (GenreRedetectJournal, FailsWhenItsFolderCannotBeMade)
{
    const auto blocker = redetectJournalFolder ("blocked");
    // The parent may not exist yet when this test runs alone.
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.create()); // a file where the folder should be
    // The first call meets the file at the place of the folder itself, the second one level
    // higher, so making the parent folders has to fail as well.
    EXPECT_FALSE (GenreRedetectJournalFile (blocker).write ({}));
    EXPECT_FALSE (GenreRedetectJournalFile (blocker.getChildFile ("deeper")).write ({}));
}

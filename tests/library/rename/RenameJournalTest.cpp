// The rename journal's file naming, line form and pruning.
#include "library/rename/RenameJournal.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
// Hands back a path with nothing at it. Each test then decides what stands there: a folder it
// creates, a plain file, or nothing, so that open() has to create the folder.
juce::File renameJournalFolder (const juce::String& name)
{
    auto folder = quillo::test::TestHome::folder().getChildFile ("journals-" + name);
    folder.deleteRecursively();
    return folder;
}

// Builds one journal line as a JSON object. The properties keep the order they are set in, which
// the byte comparisons rely on. The returned var holds a counted reference to the object, so
// nothing has to delete it.
juce::var record (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        object->setProperty (key, value);
    return juce::var (object);
}
} // namespace

TEST (RenameJournalTest, LinesAreCompactJsonWithPlainUtf8)
{
    const auto folder = renameJournalFolder ("lines");
    RenameJournal journal;
    // Neither "deep" nor the folder in it exists yet, so open() has to create both levels.
    ASSERT_TRUE (journal.open (folder.getChildFile ("deep/rename_journal")));
    EXPECT_TRUE (journal.file.getFileName().matchesWildcard ("*.jsonl", false));
    // Thirteen digits is the length of a present-day time in milliseconds since 1970, such as
    // 1700000000000.
    EXPECT_EQ (journal.file.getFileNameWithoutExtension().length(), 13);
    EXPECT_TRUE (journal.writeLine (record ({ { "id", (juce::int64) 5000000000LL },
                                              { "old", juce::String::fromUTF8 ("/m/K\xc3\xa4se \"a\".mid") },
                                              { "block", 1 } })));
    EXPECT_TRUE (journal.writeLine (record ({ { "done", true } })));
    // Copied before close(), so the checks below don't depend on what close() leaves in the
    // member.
    const auto file = journal.file;
    journal.close();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 ("{\"id\":5000000000,\"old\":\"/m/K\xc3\xa4se \\\"a\\\".mid\",\"block\":1}\n"
                                                         "{\"done\":true}\n"));
    EXPECT_TRUE (RenameJournal::isFinished (file.loadFileAsString()));
}

// A clock set back can name the new journal like an older one: the run must not
// append to that journal, whose records the repair would then mix with its own.
TEST (RenameJournalTest, ATakenNameTakesTheNextFreeNumber)
{
    // The files take every millisecond name from now to now + 2999. If open() runs 400 ms after
    // the clock was read, its first choice now + 400 is taken, and so is each number up to now +
    // 2999, which leaves now + 3000 as the first free one.
    const auto folder = renameJournalFolder ("taken");
    ASSERT_TRUE (folder.createDirectory());
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE (folder.getChildFile (juce::String (now + i) + ".jsonl").replaceWithText ("{\"done\":true}\n", false, false, "\n"));

    RenameJournal journal;
    ASSERT_TRUE (journal.open (folder));
    EXPECT_TRUE (journal.writeLine (record ({ { "final", 1 } })));
    const auto own = journal.file;
    journal.close();

    EXPECT_EQ (own.loadFileAsString(), "{\"final\":1}\n");
    // At least, not equal: if writing the 3000 files takes longer than three seconds, the clock
    // itself is already past the taken names.
    EXPECT_GE (own.getFileNameWithoutExtension().getLargeIntValue(), now + 3000);
    int others = 0;
    // An untouched journal counts 1 and a changed one 100, so a single changed file among the 3000
    // would give 3099.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.jsonl"))
        if (file != own)
            others += file.loadFileAsString() == "{\"done\":true}\n" ? 1 : 100;
    EXPECT_EQ (others, 3000) << "every older journal kept its bytes";
}

// With a plain file in the folder's place, open() fails, a write to the unopened journal fails as
// well, and the file keeps its text.
TEST (RenameJournalTest, AFolderPathThatIsAFileDoesNotOpen)
{
    const auto folder = renameJournalFolder ("file");
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    RenameJournal journal;
    EXPECT_FALSE (journal.open (folder));
    EXPECT_FALSE (journal.writeLine (record ({ { "done", true } })));
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
}

// The 25 finished journals are ten apart, so the twenty newest are i = 5 to 24. The unfinished
// ones sit at base + 31, 121 and 301. The first is older than the cut at base + 50 and must stay
// all the same, and the other two must not use up places among the twenty.
TEST (RenameJournalTest, PruningKeepsTwentyNewestFinishedAndEveryUnfinished)
{
    const auto folder = renameJournalFolder ("prune");
    ASSERT_TRUE (folder.createDirectory());
    const juce::int64 base = 1700000000000LL;
    // Finished at 0..24, unfinished at 3, 12 and 30 (oldest among them kept too).
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE (folder.getChildFile (juce::String (base + i * 10) + ".jsonl").replaceWithText ("{\"id\":1}\n{\"done\":true}\n"));
    // The text stops inside the marker, as a write cut short would leave it, so these count as
    // unfinished.
    for (const int i : { 3, 12, 30 })
        ASSERT_TRUE (folder.getChildFile (juce::String (base + i * 10 + 1) + ".jsonl").replaceWithText ("{\"id\":1}\n{\"done\":tr"));
    // Holds the marker but lacks the .jsonl extension, so pruning must leave it alone.
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("{\"done\":true}"));

    RenameJournal::pruneFinished (folder);

    for (int i = 0; i < 25; ++i)
        EXPECT_EQ (folder.getChildFile (juce::String (base + i * 10) + ".jsonl").existsAsFile(), i >= 5) << i;
    for (const int i : { 3, 12, 30 })
        EXPECT_TRUE (folder.getChildFile (juce::String (base + i * 10 + 1) + ".jsonl").existsAsFile()) << i;
    EXPECT_TRUE (folder.getChildFile ("notes.txt").existsAsFile());
}

// A journal file is finished exactly when its text holds the done marker, wherever it
// is: the look at its end only saves reading a long finished one whole.
TEST (RenameJournalTest, AFileIsFinishedWhereverItsTextHoldsTheMarker)
{
    const juce::String record = "{\"id\":1,\"old\":\"/m/\xc3\xa9t\xc3\xa9.mid\",\"new\":\"/m/b.mid\",\"temp\":\"/m/t\",\"block\":1}\n";
    juce::String many;
    for (int i = 0; i < 50; ++i)
        many << record;
    // The cut-line case has the marker on the same line as a broken record, so parsing line by
    // line as JSON would miss it. In the early case some 3.5 KB of records follow the marker, and
    // only a search beyond the end finds it.
    const struct
    {
        const char* name;
        juce::String text;
        bool finished;
    } cases[] = {
        { "short finished", "{\"done\":true}\n", true },
        { "long, marker last", many + "{\"final\":1}\n{\"committed\":1}\n{\"done\":true}\n", true },
        { "long, marker after a cut line", many + "{\"id\":2,\"ol{\"done\":true}\n", true },
        { "long, marker early", "{\"done\":true}\n" + many, true },
        { "long unfinished", many + "{\"final\":1}\n", false },
        { "empty", {}, false },
    };
    const auto folder = quillo::test::TestHome::folder().getChildFile ("finished-files");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Emptied for each case, so anyUnfinished() sees just this one journal and must give the
        // exact opposite of isFinishedFile().
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("1700000000000.jsonl");
        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_EQ (RenameJournal::isFinishedFile (file), c.finished);
        EXPECT_EQ (RenameJournal::anyUnfinished (folder), ! c.finished);
    }
}

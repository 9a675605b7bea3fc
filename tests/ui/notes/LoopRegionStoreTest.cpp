/*
 * Exercises a store that remembers one loop region per file path and keeps them in a JSON file. An
 * edit changes memory at once, marks the store dirty and starts a delayed save, which the tests
 * trigger by hand through timerCallback or saveNow instead of waiting. A save merges the keys this
 * store touched into what is on disk, and memory then takes the merged result, so several stores
 * can share one file. The fixture writes and parses that file without going through the store,
 * which lets both directions be checked on their own.
 */
#include "ui/notes/LoopRegionStore.h"

#include "app/text/Utf8Text.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using quillo::ui::LoopRegionStore;
using Moves = juce::Array<std::pair<juce::String, juce::String>>;

Moves moves (std::initializer_list<std::pair<const char*, const char*>> list)
{
    Moves result;
    for (const auto& [from, to] : list)
        result.add ({ from, to });
    return result;
}

class LoopRegionStoreTest : public ::testing::Test
{
protected:
    // The "data" folder is not created up front, so a store that saves without an earlier write()
    // has to make it.
    juce::File file() const { return folder.getChildFile ("data").getChildFile ("loop_regions.json"); }
    void write (const juce::String& text) const
    {
        file().getParentDirectory().createDirectory();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE (file().replaceWithText (text));
    }
    juce::var onDisk() const { return juce::JSON::parse (quillo::text::loadTextFile (file())); }

    juce::TemporaryFile scratch;
    // Must be declared after scratch, because members are initialised in order of declaration and
    // this one takes its name from scratch.
    juce::File folder = scratch.getFile();
    // Runs after the test body, when its local stores are already destroyed, so a last save from a
    // destructor cannot bring the folder back.
    void TearDown() override { folder.deleteRecursively(); }
};

TEST_F (LoopRegionStoreTest, LoadingSkipsEveryMemberThatIsNotARegion)
{
    // Only a, b and g survive. The time of a loses its fraction, and the ends of g are clamped
    // from -1 and 2 to 0 and 1, while the reversed ends of f drop it.
    write ("{\r\n \"/a.mid\": [0.25, 0.75, 1700000000.9],\r\n \"/b.mid\": [0.1, 0.2],\r\n \"/c.mid\": {\"x\": 1},\r\n"
           " \"/d.mid\": \"text\",\r\n \"/e.mid\": [0.5],\r\n \"/f.mid\": [0.6, 0.4, 3],\r\n \"/g.mid\": [-1, 2, 5]\r\n}\r\n");
    const LoopRegionStore store (file());
    ASSERT_EQ (store.size(), 3u);
    EXPECT_FLOAT_EQ (store.findRegion ("/a.mid")->start, 0.25f);
    EXPECT_EQ (store.findRegion ("/a.mid")->lastUsedSec, 1700000000);
    EXPECT_EQ (store.findRegion ("/b.mid")->lastUsedSec, 0) << "two numbers: no last-use time";
    EXPECT_FALSE (store.findRegion ("/f.mid").has_value()) << "start not below end";
    EXPECT_FLOAT_EQ (store.findRegion ("/g.mid")->start, 0.0f);
    EXPECT_FLOAT_EQ (store.findRegion ("/g.mid")->end, 1.0f);

    // Text that does not parse, or whose root is not an object, gives an empty store and no error.
    for (const auto* text : { "{ not json", "[1, 2, 3]", "42", "" })
    {
        write (text);
        EXPECT_EQ (LoopRegionStore (file()).size(), 0u) << text;
    }
}

TEST_F (LoopRegionStoreTest, ALastUseTimeThatIsNoFiniteNumberReadsAsNone)
{
    // An unusable time costs an entry only its time, which reads as 0, but an unusable start or
    // end costs the whole entry. 1e999 overflows a double, and 1e300 is finite but far above the
    // 64-bit limit of about 9.2e18.
    write ("{\"/h.mid\": [0.1, 0.9, \"nan\"], \"/i.mid\": [0.1, 0.9, 1e999], \"/j.mid\": [\"nan\", 0.5],"
           " \"/k.mid\": [0.1, 0.9, 1e300], \"/l.mid\": [\"1e2147483648\", 0.5], \"/m.mid\": [0.2, 0.8, 1700000000]}");
    const LoopRegionStore store (file());
    ASSERT_EQ (store.size(), 4u);
    EXPECT_EQ (store.findRegion ("/h.mid")->lastUsedSec, 0);
    EXPECT_EQ (store.findRegion ("/i.mid")->lastUsedSec, 0);
    EXPECT_EQ (store.findRegion ("/k.mid")->lastUsedSec, 0) << "no 64-bit time is that large";
    EXPECT_EQ (store.findRegion ("/m.mid")->lastUsedSec, 1700000000);
    EXPECT_FALSE (store.findRegion ("/l.mid").has_value()) << "a start past 1 clamps to the end: no region";
    EXPECT_FALSE (store.findRegion ("/j.mid").has_value()) << "a start that is no number is no region";
}

TEST_F (LoopRegionStoreTest, ARegionWithinATenThousandthOfBothEndsIsNoLoop)
{
    // The margin includes its limit, so 0.0001 still counts as the file's start. One end outside
    // it is enough to make a real loop, as with 0.001 or 0.999. Loading keeps whole-file entries,
    // hence the size of 4.
    write ("{\"/w.mid\": [0.00005, 0.99995], \"/e.mid\": [0.0001, 0.9999], \"/s.mid\": [0.001, 1],"
           " \"/t.mid\": [0, 0.999]}");
    const LoopRegionStore store (file());
    ASSERT_EQ (store.size(), 4u);
    EXPECT_TRUE (store.findRegion ("/w.mid")->coversWholeFile());
    EXPECT_TRUE (store.findRegion ("/e.mid")->coversWholeFile());
    EXPECT_FALSE (store.findRegion ("/s.mid")->coversWholeFile());
    EXPECT_FALSE (store.findRegion ("/t.mid")->coversWholeFile());
}

TEST_F (LoopRegionStoreTest, SetRegionClampsAndAWholeFileRegionRemoves)
{
    LoopRegionStore store (file());
    // The margin here is wider than that of coversWholeFile: 0.0005 already counts as the start of
    // the file.
    store.setRegion ("/new.mid", 0.0005f, 0.9995f);
    EXPECT_FALSE (store.isDirty()) << "no entry to remove: nothing to save";
    EXPECT_FALSE (store.isSavePending());

    struct Case { float start, end; bool kept; float keptStart, keptEnd; };
    // The ends are clamped to 0-1 before the whole-file check, so -0.2..1.5 becomes 0..1 and is
    // removed. An end below the start is raised to it: 0.6..0.4 is kept as 0.6..0.6.
    for (const auto& c : { Case { 0.0f, 0.998f, true, 0.0f, 0.998f }, Case { -0.2f, 1.5f, false, 0, 0 },
                           Case { 0.6f, 0.4f, true, 0.6f, 0.6f }, Case { 0.0005f, 0.9995f, false, 0, 0 } })
    {
        // Puts an entry in place first, so that a case expecting none proves a removal.
        store.setRegion ("/x.mid", 0.3f, 0.5f);
        store.setRegion ("/x.mid", c.start, c.end);
        const auto found = store.findRegion ("/x.mid");
        ASSERT_EQ (found.has_value(), c.kept) << c.start << ".." << c.end;
        if (found)
        {
            EXPECT_FLOAT_EQ (found->start, c.keptStart);
            EXPECT_FLOAT_EQ (found->end, c.keptEnd);
        }
    }
}

TEST_F (LoopRegionStoreTest, EditsRestartOneDebouncedSaveWrittenAsCrLfArrays)
{
    {
        // The inner scope destroys the store before the file is read.
        LoopRegionStore store (file());
        for (float end : { 0.5f, 0.6f, 0.7f })
        {
            store.setRegion ("/Volumes/Samples/Drums/groove 01.mid", 0.25f, end);
            EXPECT_TRUE (store.isSavePending());
            EXPECT_EQ (store.getSaveDelay(), 2000);
        }
        EXPECT_FALSE (file().exists()) << "nothing written before the quiet period ends";
        // Stands in for the timer running out, so the test need not wait. The three edits lead to
        // a single write, which holds the last end, 0.7.
        store.timerCallback();
        EXPECT_FALSE (store.isDirty());
        EXPECT_FALSE (store.isSavePending());
    }
    const auto text = quillo::text::loadTextFile (file());
    EXPECT_TRUE (text.contains ("\r\n"));
    const auto written = onDisk().getProperty ("/Volumes/Samples/Drums/groove 01.mid", {});
    const auto* entry = written.getArray();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->size(), 3);
    // The end was a float, so as a double it is only close to 0.7.
    EXPECT_NEAR ((double) (*entry)[1], 0.7, 1e-6);
    EXPECT_NEAR ((double) (*entry)[2], (double) (juce::Time::currentTimeMillis() / 1000), 5.0);
}

TEST_F (LoopRegionStoreTest, ASaveAbove500EntriesKeepsTheMostRecent)
{
    juce::String text = "{";
    // Entry 0 has no time and so reads as 0, while the others run from 1001 to 1500, which makes
    // it the oldest.
    for (int i = 0; i < 501; ++i)
        text << (i > 0 ? "," : "") << "\"/f" << i << ".mid\": [0.1, 0.2" << (i == 0 ? "" : ", " + juce::String (1000 + i)) << "]";
    write (text + "}");
    const quillo::test::ScopedLogCapture log;
    LoopRegionStore store (file());
    // Loading does not enforce the limit; only the save trims, both in memory and on disk.
    ASSERT_EQ (store.size(), 501u);
    ASSERT_TRUE (store.saveNow());
    EXPECT_EQ (store.size(), 500u);
    EXPECT_FALSE (store.findRegion ("/f0.mid").has_value()) << "loaded without a time: the first to go";
    EXPECT_TRUE (log.contains ("LoopRegionStore: Evicted to 500 entries"));
    EXPECT_EQ (onDisk().getDynamicObject()->getProperties().size(), 500);
}

TEST_F (LoopRegionStoreTest, MovesEraseBeforeTheyInsert)
{
    LoopRegionStore store (file());
    store.setRegion ("/a.mid", 0.1f, 0.2f);
    store.setRegion ("/b.mid", 0.3f, 0.4f);
    store.setRegion ("/c.mid", 0.5f, 0.6f);
    // The first two moves swap a and b. Done one at a time, moving a onto b would overwrite b's
    // 0.3 before it could be moved, so all old keys have to be taken out before any new one goes
    // in.
    store.moveRegions (moves ({ { "/a.mid", "/b.mid" }, { "/b.mid", "/a.mid" }, { "/none.mid", "/c.mid" } }));
    EXPECT_FLOAT_EQ (store.findRegion ("/a.mid")->start, 0.3f);
    EXPECT_FLOAT_EQ (store.findRegion ("/b.mid")->start, 0.1f);
    EXPECT_FLOAT_EQ (store.findRegion ("/c.mid")->start, 0.5f) << "a missing old key moves nothing";

    store.moveRegions (moves ({ { "/a.mid", "/c.mid" } }));
    EXPECT_FALSE (store.findRegion ("/a.mid").has_value());
    EXPECT_FLOAT_EQ (store.findRegion ("/c.mid")->start, 0.3f) << "a move onto a key replaces it";
    ASSERT_TRUE (store.saveNow());
    EXPECT_FALSE (onDisk().hasProperty ("/a.mid"));
}

TEST_F (LoopRegionStoreTest, ASaveKeepsWhatAnotherStoreWroteMeanwhile)
{
    // Both stores open before either saves, so neither has the other's entries in memory.
    LoopRegionStore first (file());
    LoopRegionStore second (file());
    first.setRegion ("/mine.mid", 0.1f, 0.2f);
    second.setRegion ("/theirs.mid", 0.3f, 0.4f);
    second.setRegion ("/gone.mid", 0.3f, 0.4f);
    ASSERT_TRUE (second.saveNow());
    ASSERT_TRUE (first.saveNow());
    EXPECT_TRUE (onDisk().hasProperty ("/theirs.mid"));
    EXPECT_TRUE (onDisk().hasProperty ("/mine.mid"));
    EXPECT_TRUE (first.findRegion ("/theirs.mid").has_value()) << "memory takes the merged file";

    // The first store still holds /gone.mid from the earlier merge. Its next save must write only
    // its own edit, /mine.mid, or the removal would be undone.
    second.removeRegion ("/gone.mid");
    ASSERT_TRUE (second.saveNow());
    first.setRegion ("/mine.mid", 0.1f, 0.3f);
    ASSERT_TRUE (first.saveNow());
    EXPECT_FALSE (onDisk().hasProperty ("/gone.mid")) << "a key this store did not touch is not written back";

    // Another writer rewrote the file: a reload shows it and keeps the unsaved edit.
    first.setRegion ("/pending.mid", 0.5f, 0.6f);
    write ("{\"/relocated.mid\": [0.1, 0.2, 5]}");
    // The file replaces what was loaded or saved before, so /theirs.mid disappears, and the edit
    // not yet saved is laid over it.
    first.reload();
    EXPECT_TRUE (first.findRegion ("/relocated.mid").has_value());
    EXPECT_TRUE (first.findRegion ("/pending.mid").has_value());
    EXPECT_FALSE (first.findRegion ("/theirs.mid").has_value());
}

TEST_F (LoopRegionStoreTest, AFailingSaveRetriesAndTheFinalSaveReportsTheLoss)
{
    // The data folder's place is taken by a plain file, so nothing can be written there.
    const auto blocked = folder.getChildFile ("blocked");
    // The fixture only chose a name for this folder, so it must exist before the blocking file can
    // be written into it.
    folder.createDirectory();
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    const auto target = blocked.getChildFile ("loop_regions.json");
    // Declared outside the inner scope so that it still captures what the store logs while being
    // destroyed.
    const quillo::test::ScopedLogCapture log;
    {
        LoopRegionStore store (target);
        store.setRegion ("/a.mid", 0.1f, 0.2f);
        store.timerCallback();
        EXPECT_TRUE (store.isDirty());
        EXPECT_TRUE (store.isSavePending()) << "retried after another quiet period";
        EXPECT_EQ (store.getSaveDelay(), 2000);
        EXPECT_TRUE (store.findRegion ("/a.mid").has_value()) << "memory stays authoritative";
    }
    // One failure comes from timerCallback and the other from the destructor, which tries once
    // more because the store is still dirty.
    EXPECT_EQ (log.countStartingWith ("LoopRegionStore: Failed to save " + target.getFullPathName()), 2);
    EXPECT_TRUE (log.contains ("LoopRegionStore: Final save failed"));
}
} // namespace

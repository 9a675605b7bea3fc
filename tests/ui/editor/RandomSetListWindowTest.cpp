// Random sets in the list of a real window over a real library: the build order and
// counts, the key taken from the reference, the order kept through refreshes and
// header clicks, the banner's re-roll and a reference deleted before it.
#include "ui/editor/BrowseEditor.h"

#include "master/libraryops/LibraryOperations.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/browse/StatusBanner.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/CenterTabStrip.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Seeds a small library whose roles have known sizes, then builds random sets from it in the list.
// The ids are kept by role, so a test can tell which role each position of a set was filled from.
class RandomSetListWindow : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A skip raised in the base set-up only leaves that function, so it has to be checked
        // again here.
        if (IsSkipped())
            return;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        base = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi").getFullPathName();
        folder = addFolder (db, base);
        // Added first, so it has the lowest id and, through add(), the highest tempo. Its key
        // carries a bracketed suffix that the other A minor files lack.
        reference = add ("reference.mid", "A minor (natural)", "melody");
        for (int i = 0; i < 3; ++i)
            drums.push_back (add ("drum" + juce::String (i) + ".mid", {}, "drums"));
        for (int i = 0; i < 2; ++i)
            bass.push_back (add ("bass" + juce::String (i) + ".mid", "A minor", "bass"));
        // The id is not kept: if this file got into a set, it would match no role list and fail
        // the position check.
        add ("otherbass.mid", "C major", "bass");
        for (int i = 0; i < 2; ++i)
            chords.push_back (add ("chord" + juce::String (i) + ".mid", "A minor", "chord"));
        // Seven, so that the limit of five per role leaves some out; the other roles have fewer
        // files than the limit.
        for (int i = 0; i < 7; ++i)
            melodies.push_back (add ("melody" + juce::String (i) + ".mid", "A minor", "melody"));
        // Waits until the processor's own library access finds a row written through this
        // connection.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return processor->getLibraryOperations().getLibraryFileById (reference).found; }, 20000ms));
    }

    // Adds a file and then fills in the columns a random set and its filters depend on. An empty
    // key is stored as NULL, which is how the drums come to have none.
    juce::int64 add (const juce::String& name, const juce::String& key, const juce::String& type)
    {
        const auto id = addFile (db, folder, base + "/" + name);
        LibraryStatement update (db.connection(), "UPDATE midi_files SET key = ?1, midi_classification = ?2, tempo = ?3 WHERE id = ?4");
        if (key.isNotEmpty())
            update.bind (1, key);
        else
            update.bindNull (1);
        update.bind (2, type);
        // Gives each file its own tempo, falling as ids rise: id 1 gets 199 and id 2 gets 198. The
        // filter test needs this order.
        update.bind (3, (int) (200 - id));
        update.bind (4, id);
        EXPECT_TRUE (update.stepDone());
        return id;
    }

    // Reads the rows the list really shows, in their order. Comparing them with the set's
    // resultIds tells a hidden row from one that left the set.
    std::vector<juce::int64> shownIds() const
    {
        std::vector<juce::int64> shown;
        for (const auto& row : editor->getBrowse().getLiveModel()->rows().getLocalRows())
            shown.push_back (row.id);
        return shown;
    }

    static bool within (juce::int64 id, const std::vector<juce::int64>& ids)
    {
        return std::find (ids.begin(), ids.end(), id) != ids.end();
    }

    // Stays open for the whole test, because some tests delete rows through it behind the window's
    // back.
    QuilloDatabase db;
    juce::String base;
    juce::int64 folder = 0, reference = 0;
    std::vector<juce::int64> drums, bass, chords, melodies;
};
} // namespace

TEST_F (RandomSetListWindow, TheSetListsReferenceDrumsBassChordsAndMelodiesInBuildOrder)
{
    const ScopedLogCapture log;
    // Leaves the List first, so that the return to tab 0 is an effect of the new set.
    editor->getBrowse().setActiveCenterTab (1);
    // Goes through the file menu's dispatcher with one selected file, the same route a menu choice
    // takes.
    quillo::ui::dispatchFileMenuResult (quillo::ui::FileMenuId::createRandomSet,
                                        { { reference, base + "/reference.mid", "reference.mid", "melody", {}, 0 } }, {},
                                        editor->getBrowse().fileMenuActions());
    const auto& live = editor->getBrowse().getLiveState();
    auto& browseSource = editor->getBrowse().getSource();
    EXPECT_FALSE (live.localList.active) << "the set is drawn on a worker and shows once it is back";
    EXPECT_FALSE (log.anyContains ("createRandomSet id="));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return live.localList.active; }, failureDeadline)) << log.lines().joinIntoString ("\n");
    EXPECT_TRUE (live.localList.preserveOrder);
    EXPECT_TRUE (live.localList.isRandomSet);
    EXPECT_EQ (editor->getBrowse().getCenterTabStrip().getActiveIndex(), 0) << "the set shows in the List";
    EXPECT_EQ (live.localList.key, "A minor") << "only the part before the bracket";
    EXPECT_EQ (live.localList.drums, 3);
    EXPECT_EQ (live.localList.bass, 2) << "the C major bass is in another key";
    EXPECT_EQ (live.localList.chords, 2);
    EXPECT_EQ (live.localList.melodies, 5) << "every role asks for five";
    const auto ids = live.localList.resultIds;
    // The reference, 3 drums, 2 bass, 2 chords and 5 melodies make 13.
    ASSERT_EQ (ids.size(), 13u);
    EXPECT_EQ (ids[0], reference);
    for (size_t i = 1; i < ids.size(); ++i)
    {
        // Positions 1 to 3 are drums, 4 and 5 bass, 6 and 7 chords, and 8 to 12 melodies. Within a
        // role the order is left open, since the draw is random.
        const auto& role = i < 4 ? drums : i < 6 ? bass : i < 8 ? chords : melodies;
        EXPECT_TRUE (within (ids[i], role)) << "position " << i;
    }
    EXPECT_EQ (std::set<juce::int64> (ids.begin(), ids.end()).size(), ids.size()) << "no file twice";
    // The reference is scored as a full match, while a drum file gets no entry at all.
    EXPECT_FLOAT_EQ (live.localList.scores.at (reference), 1.0f);
    EXPECT_EQ (live.localList.scores.count (drums[0]), 0u);
    EXPECT_TRUE (editor->getBrowse().getLiveModel()->listing.randomSetActive);
    EXPECT_EQ (editor->getBrowse().getLiveModel()->listing.randomSetReferenceId, reference);
    EXPECT_EQ (shownIds(), ids);
    EXPECT_EQ (live.selectedFileId, reference);
    EXPECT_EQ (editor->getBrowse().getFileTable().getSelectedRow(), 0);
    EXPECT_EQ (editor->getBrowse().getTabs()[(size_t) editor->getBrowse().getActiveTabIndex()]->title, "Rnd:reference.mid");
    EXPECT_EQ (log.countContaining ("createRandomSet id=" + juce::String (reference) + " count=13 drums=3 bass=2 chords=2 melodies=5 elapsedMs="), 1)
        << log.lines().joinIntoString ("\n");

    // Neither a refresh nor a header click re-sorts it.
    editor->getBrowse().refreshFiles();
    EXPECT_EQ (shownIds(), ids);
    // Changes the sort as a click on a header would; the queued messages are then run, so a late
    // re-sort would show up in the next check.
    editor->getBrowse().getFileTable().getHeader().setSortColumnId (5, true);
    drainQueuedMessages();
    EXPECT_EQ (shownIds(), ids);
    EXPECT_EQ (live.localList.resultIds, ids);

    // A filter hides members only while it is set.
    {
        auto filters = live.columnFilters;
        filters.tempo.type = NumberFilterState::belowType;
        // The reference's tempo is 200 minus its id, so this limit lies 5 below it. With id 1 that
        // is a tempo of 199 against a limit of 194: the reference is hidden while files with
        // higher ids remain.
        filters.tempo.max = (int) (200 - reference - 5);
        browseSource.setColumnFilters (filters);
    }
    editor->getBrowse().getColumnFilterControl().applyColumnFilterChange();
    EXPECT_FALSE (within (reference, shownIds())) << "the reference has the highest tempo";
    EXPECT_FALSE (shownIds().empty());
    // The filter works on what is shown and leaves the set's own ids alone, which is why clearing
    // it brings back the same 13 rows in the same order.
    EXPECT_EQ (live.localList.resultIds, ids);
    browseSource.setColumnFilters ({});
    editor->getBrowse().getColumnFilterControl().applyColumnFilterChange();
    EXPECT_EQ (shownIds(), ids);
}

TEST_F (RandomSetListWindow, ReRollDrawsAgainAndADeletedReferenceKeepsTheSetShown)
{
    editor->getBrowse().createRandomSetInList (reference);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBrowse().getLiveState().localList.isRandomSet; }, failureDeadline));
    auto& banner = editor->getBrowse().getStatusBanner();
    ASSERT_TRUE (banner.onReroll);

    // Capturing starts after the first build, so the single line counted below belongs to the
    // re-roll.
    const ScopedLogCapture log;
    banner.onReroll();
    const auto rolled = "createRandomSet id=" + juce::String (reference) + " count=13";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.anyContains (rolled); }, failureDeadline));
    EXPECT_EQ (log.countContaining (rolled), 1);
    const auto shown = editor->getBrowse().getLiveState().localList.resultIds;
    EXPECT_EQ (shown.front(), reference);

    // Removed directly in the database; the window still shows the reference when the banner asks
    // for the next draw.
    LibraryStatement erase (db.connection(), "DELETE FROM midi_files WHERE id = ?1");
    erase.bind (1, reference);
    ASSERT_TRUE (erase.stepDone());
    banner.onReroll();
    // A draw that comes back empty changes nothing on screen, so the log line is the sign that it
    // has finished.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.contains ("Create Random Set List: empty result id=" + juce::String (reference)); },
                                    failureDeadline));
    EXPECT_EQ (editor->getBrowse().getLiveState().localList.resultIds, shown) << "the current set stays";
    EXPECT_TRUE (editor->getBrowse().getLiveModel()->listing.randomSetActive);
}

TEST_F (RandomSetListWindow, ADrumsOnlyLibraryGivesTheReferenceAndItsDrums)
{
    // Leaves three files. One of them is the reference, so two drums remain to draw, and the drums
    // count below does not include the reference.
    LibraryStatement erase (db.connection(), "DELETE FROM midi_files WHERE midi_classification != 'drums'");
    ASSERT_TRUE (erase.stepDone());
    editor->getBrowse().createRandomSetInList (drums[0]);
    const auto& live = editor->getBrowse().getLiveState();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return live.localList.active; }, failureDeadline));
    ASSERT_EQ (live.localList.resultIds.size(), 3u);
    EXPECT_EQ (live.localList.resultIds[0], drums[0]);
    EXPECT_EQ (std::set<juce::int64> (live.localList.resultIds.begin(), live.localList.resultIds.end()),
               std::set<juce::int64> (drums.begin(), drums.end()));
    EXPECT_EQ (live.localList.drums, 2);
    EXPECT_EQ (live.localList.bass + live.localList.chords + live.localList.melodies, 0);
    EXPECT_TRUE (live.localList.key.isEmpty()) << "no file has a key";
}

TEST_F (RandomSetListWindow, AnUnknownReferenceChangesNothing)
{
    const ScopedLogCapture log;
    editor->getBrowse().createRandomSetInList (999999);
    // Waiting for the log line matters: checked right after the call, the list would be inactive
    // simply because the draw had not come back.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.contains ("Create Random Set List: empty result id=999999"); }, failureDeadline));
    EXPECT_FALSE (editor->getBrowse().getLiveState().localList.active);
}

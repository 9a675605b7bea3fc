// The browse area built alone on fake ports, as the editor builds it: a list of similar
// files shows the rows the library port answers, in the order of their similarity, and
// the clicks on a row and on its play button ask the window's commands and the ports.
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"

#include "tests/support/TestWindow.h"
#include "tests/ui/shell/browse/BrowseAloneRig.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/session/BrowseSource.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/CenterTabStrip.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/GalaxyCommands.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using quillo::test::TestWindow;
namespace command = quillo::ui::command;
namespace Cells = quillo::ui::FileTableCells;

class BrowseAloneWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // A reference file and three files like it, the best match last in the port's answer.
        auto& library = rig.library;
        LibraryBrowse::FileRecord reference;
        reference.found = true;
        reference.id = 7;
        reference.fileName = "Reference.mid";
        reference.filePath = "/lib/Reference.mid";
        library.files[7] = reference;
        const std::vector<std::pair<std::int64_t, float>> similar { { 11, 0.41f }, { 12, 0.66f }, { 13, 0.93f } };
        for (const auto& [id, score] : similar)
        {
            LibraryBrowse::SuggestionRecord s;
            s.id = id;
            s.fileName = "Similar " + juce::String (id) + ".mid";
            s.score = score;
            library.similarFiles.push_back (s);
        }
        for (const std::int64_t id : { 7, 11, 12, 13 })
        {
            LibraryBrowse::BrowseRow row;
            row.id = id;
            row.fileName = id == 7 ? "Reference.mid" : "Similar " + juce::String (id) + ".mid";
            row.filePath = "/lib/" + row.fileName;
            row.key = "C";
            row.tempo = 120;
            library.browseRows.push_back (row);
        }

        handlers.push_back (rig.commands.handle<command::StartOrStopAudition> ([this] (const auto& c) { asked.push_back ("start or stop " + std::to_string (c.fileId)); }));
        // The galaxy follows a file picked in the list.
        handlers.push_back (rig.model.browseSource().changed.subscribe ([this] (const quillo::ui::BrowseSourceChange& change)
        {
            const auto& live = rig.model.browseSource().get();
            if (change.what == quillo::ui::BrowseSourceChange::What::selection && change.picked && ! live.selectionFromGalaxy)
                asked.push_back ("select in galaxy " + std::to_string (live.selectedFileId));
        }));
        handlers.push_back (rig.model.selection().changed.subscribe ([this] (const quillo::ui::FileSelectionChange& change)
        {
            if (change.what == quillo::ui::FileSelectionChange::What::row)
                asked.push_back ("update inspector verb");
        }));
        // The inspector follows the selected file.
        handlers.push_back (rig.model.browseSource().changed.subscribe ([this] (const quillo::ui::BrowseSourceChange& change)
        {
            if (change.what == quillo::ui::BrowseSourceChange::What::selection)
                asked.push_back ("inspector");
        }));
        handlers.push_back (rig.commands.handle<command::AutoPlaySelection> ([this] (const auto& c) { asked.push_back ("auto play " + std::to_string (c.fileId)); }));
        // The window lays its areas out at once, as the editor does.
        handlers.push_back (rig.commands.handle<command::ShowRatingInGalaxy> ([this] (const auto& c)
        { asked.push_back ("galaxy rating " + std::to_string (c.fileId) + " " + std::to_string (c.rating)); }));
        handlers.push_back (rig.events.layoutChanged.subscribe ([this] (const auto&)
        {
            asked.push_back ("layout");
            layout();
        }));

        quillo::test::openBrowseAlone (rig, content, width, height, false, browse);
        layout();
        testWindow = std::make_unique<TestWindow> (rig.editor, width, height);
        TestWindow::pump();
    }

    void TearDown() override
    {
        testWindow.reset();
        quillo::test::closeBrowseAlone (rig, browse);
        handlers.clear();
        TestWindow::pump();
    }

    void layout() { browse->layoutCentre (0, 0, width, height, height, galaxyView); }

    // The file ids of the list's rows, top to bottom.
    std::vector<std::int64_t> shownIds() const
    {
        std::vector<std::int64_t> ids;
        auto* model = browse->getLiveModel();
        for (int row = 0; model != nullptr && row < model->getNumRows(); ++row)
            if (const auto* r = model->rows().rowAt (row))
                ids.push_back (r->id);
        return ids;
    }

    // A point in a cell of the list, in the window.
    juce::Point<int> cellPoint (int row, int columnId) const
    {
        auto& table = browse->getFileTable();
        return rig.editor.getLocalPoint (&table, table.getCellPosition (columnId, row, true).getCentre());
    }

    int rowOf (std::int64_t id) const
    {
        const auto ids = shownIds();
        const auto it = std::find (ids.begin(), ids.end(), id);
        return it == ids.end() ? -1 : (int) (it - ids.begin());
    }

    // How many times the settings file was written while change ran and the messages it
    // left were handled: each write puts a new file in its place.
    int settingsWritesDuring (const std::function<void()>& change)
    {
        const auto file = settings.getSettingsFile();
        const int watch = ::inotify_init1 (IN_CLOEXEC | IN_NONBLOCK);
        EXPECT_GE (::inotify_add_watch (watch, file.getParentDirectory().getFullPathName().toRawUTF8(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
        change();
        quillo::test::drainQueuedMessages();
        int writes = 0;
        alignas (inotify_event) char buffer[8192];
        for (ssize_t got; (got = ::read (watch, buffer, sizeof (buffer))) > 0;)
            for (const char* at = buffer; at < buffer + got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (at);
                if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && file.getFileName() == event->name)
                    ++writes;
                at += sizeof (inotify_event) + event->len;
            }
        ::close (watch);
        return writes;
    }

    static constexpr int width = 900, height = 600;
    QuilloSettings settings;
    quillo::test::FakeWindowRig rig { settings };
    juce::Component content, galaxyView;
    std::vector<std::string> asked;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::BrowseController> browse;
    std::unique_ptr<TestWindow> testWindow;
};

// The similar files the port answers fill the list, best match first after the reference,
// each row on screen, the reference selected; a file the port does not know lists nothing.
TEST_F (BrowseAloneWindow, ASimilarListShowsThePortsRowsBestMatchFirst)
{
    browse->findSimilarInList (7, 0);
    TestWindow::pump();
    EXPECT_EQ (shownIds(), (std::vector<std::int64_t> { 7, 13, 12, 11 }));
    EXPECT_TRUE (browse->getSource().get().localList.active);
    EXPECT_EQ (browse->getFileTable().getSelectedRow(), rowOf (7)) << "the reference is the selected row";
    auto& table = browse->getFileTable();
    for (int row = 0; row < 4; ++row)
    {
        const auto cell = rig.editor.getLocalArea (&table, table.getCellPosition (Cells::name, row, true));
        EXPECT_TRUE (rig.editor.getLocalBounds().contains (cell)) << "row " << row << " is on screen";
    }

    browse->findSimilarInList (99, 0);
    EXPECT_EQ (shownIds(), (std::vector<std::int64_t> { 7, 13, 12, 11 })) << "an unknown reference leaves the list as it is";
}

// The rows come with the answer: showing it reads none (the one read that follows is
// the refresh of the header's new sort), and a later refresh reads them again.
TEST_F (BrowseAloneWindow, ASimilarListShowsTheRowsItsAnswerBroughtAndRereadsThemLater)
{
    browse->findSimilarInList (7, 0);
    for (auto& row : rig.library.browseRows)
        row.fileName = "renamed " + row.fileName;
    const int readsBefore = rig.library.browseRowReads;
    TestWindow::pump();
    ASSERT_EQ (shownIds(), (std::vector<std::int64_t> { 7, 13, 12, 11 }));
    EXPECT_EQ (rig.library.browseRowReads - readsBefore, 0) << "the header showing the list's new order reads nothing again";
    EXPECT_FALSE (browse->getLiveModel()->rows().rowAt (1)->fileName.startsWith ("renamed "));

    browse->refreshFiles();
    EXPECT_EQ (rig.library.browseRowReads - readsBefore, 1);
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return browse->getLiveModel()->rows().rowAt (1)->fileName.startsWith ("renamed "); },
                                                  quillo::test::failureDeadline))
        << "a later refresh reads the rows again";
}

// The header tells the window of one change up to three times (its order, its columns,
// their widths): the layout is written once for it.
TEST_F (BrowseAloneWindow, OneChangeOfTheHeaderWritesItsLayoutOnce)
{
    auto& header = browse->getFileTable().getHeader();
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] {
        { "sorted by Tempo", [&] { header.setSortColumnId (Cells::tempo, true); } },
        { "Name made narrower", [&] { header.setColumnWidth (Cells::name, header.getColumnWidth (Cells::name) - 20); } },
        { "a similar list", [&] { browse->findSimilarInList (7, 0); } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (settingsWritesDuring (c.change), 1) << c.what;
        EXPECT_EQ (settings.getValue ("browseTableHeaderV3", {}).toString(), header.toString()) << c.what;
    }
    EXPECT_EQ (settingsWritesDuring ([&] { header.setSortColumnId (Cells::similarity, false); }), 0) << "no change, nothing written";
}

// The search runs on the port's worker: the list stays as it is until the answer is
// back. An answer that finds the list left, another list asked for or the window
// closing shows nothing.
TEST_F (BrowseAloneWindow, ASimilarListShowsOnlyOnceItsAnswerIsBackAndStillWanted)
{
    const auto& live = browse->getSource().get();
    const auto before = shownIds();
    browse->findSimilarInList (7, 1);
    EXPECT_TRUE (rig.library.calls.contains ("findSimilarFiles 7 1")) << rig.library.calls.joinIntoString ("; ");
    EXPECT_FALSE (live.localList.active) << "nothing shows before the answer";
    EXPECT_EQ (shownIds(), before);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return live.localList.active; }, quillo::test::failureDeadline));
    EXPECT_EQ (shownIds(), (std::vector<std::int64_t> { 7, 13, 12, 11 }));

    struct Case
    {
        const char* what;
        std::function<void()> meanwhile;
    };
    const std::vector<Case> cases {
        { "the list left", [&] { browse->clearSimilarity(); } },
        { "the window closing", [&] { rig.lifetime->store (true); } },
    };
    for (const auto& c : cases)
    {
        browse->clearSimilarity();
        ASSERT_FALSE (live.localList.active);
        browse->findSimilarInList (7, 0);
        c.meanwhile();
        quillo::test::drainQueuedMessages(); // the fake's answer was posted with the call
        EXPECT_FALSE (live.localList.active) << c.what;
    }
    rig.lifetime->store (false);
}

// The random set is drawn on the port's worker: it shows once the draw is back, and a
// list asked for after it wins over it.
TEST_F (BrowseAloneWindow, ARandomSetShowsOnceItsDrawIsBackUnlessAnotherListWasAskedFor)
{
    const quillo::test::ScopedLogCapture log;
    auto& set = rig.library.randomSetDraw;
    set.ids = { 7, 12, 11 };
    set.scores = { { 7, 1.0f }, { 11, 0.5f } };
    set.referenceName = "Reference.mid";
    set.key = "C major";
    set.drums = 1;
    set.bass = 1;
    set.elapsedMs = 4.0;
    const auto& live = browse->getSource().get();
    browse->createRandomSetInList (7);
    EXPECT_TRUE (rig.library.calls.contains ("drawRandomSet 7"));
    EXPECT_FALSE (live.localList.active) << "nothing shows before the draw";
    EXPECT_FALSE (log.anyContains ("createRandomSet id="));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return live.localList.active; }, quillo::test::failureDeadline));
    EXPECT_TRUE (live.localList.isRandomSet);
    EXPECT_EQ (shownIds(), (std::vector<std::int64_t> { 7, 12, 11 })) << "in the order drawn";
    EXPECT_EQ (live.localList.key, "C major");
    EXPECT_EQ (log.countContaining ("createRandomSet id=7 count=3 drums=1 bass=1 chords=0 melodies=0 elapsedMs=4.0"), 1)
        << log.lines().joinIntoString ("\n");

    browse->createRandomSetInList (7);
    browse->findSimilarInList (7, 0);
    quillo::test::drainQueuedMessages();
    EXPECT_FALSE (live.localList.isRandomSet) << "the later list is shown";
    EXPECT_EQ (shownIds(), (std::vector<std::int64_t> { 7, 13, 12, 11 }));

    set.ids.clear();
    browse->createRandomSetInList (8);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return log.contains ("Create Random Set List: empty result id=8"); },
                                                  quillo::test::failureDeadline));
    EXPECT_EQ (shownIds(), (std::vector<std::int64_t> { 7, 13, 12, 11 })) << "an empty draw leaves the list";
}

// A click on a row's name selects the file for the other areas; a click on its play
// button asks the audition to start or stop that file, and a shift-click switches the
// built-in synthesiser's drums preview, or says it needs that synthesiser.
TEST_F (BrowseAloneWindow, AClickOnARowSelectsItAndItsPlayButtonAsksTheAudition)
{
    browse->findSimilarInList (7, 0);
    TestWindow::pump();
    const int row = rowOf (12);
    ASSERT_GE (row, 0);

    asked.clear();
    testWindow->click (cellPoint (row, Cells::name));
    EXPECT_EQ (browse->getFileTable().getSelectedRow(), row);
    EXPECT_EQ (rig.model.browseSource().get().selectedFileId, 12);
    EXPECT_EQ (asked, (std::vector<std::string> { "select in galaxy 12", "inspector", "auto play 12" }));

    handlers.push_back (rig.events.auditionMoved.subscribe ([this] (const quillo::ui::AuditionMoved& moved)
    {
        if (moved.what == quillo::ui::AuditionMoved::What::state)
            asked.push_back ("audition shown");
    }));
    using Mode = quillo::ui::OutputPort::Mode;
    struct Case
    {
        const char* what;
        juce::ModifierKeys held;
        Mode mode;
        bool drumsOn;
        std::vector<std::string> asked;
        size_t drumsPreviews;
        bool previewOn;
        juce::String notice;
    };
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier);
    const std::vector<Case> cases {
        { "a click", none, Mode::systemSynth, false, { "start or stop 12" }, 0, false, {} },
        { "a shift-click on another output", shift, Mode::receiver, false, { "start or stop 12" }, 0, false,
          "Drums preview needs the Internal Synth" },
        // The audition's views (the header's picker among them) follow the switch before the file starts.
        { "a shift-click on the synthesiser", shift, Mode::systemSynth, false, { "audition shown", "start or stop 12" }, 1, true, {} },
        { "a shift-click with the drums preview on", shift, Mode::systemSynth, true, { "audition shown", "start or stop 12" }, 1, false, {} },
    };
    for (const auto& c : cases)
    {
        asked.clear();
        rig.audition.drumsPreviews.clear();
        rig.output.mode = c.mode;
        rig.output.auditionDrums = c.drumsOn;
        {
            const quillo::test::HeldKeys keys (c.held);
            testWindow->click (cellPoint (row, Cells::play));
        }
        EXPECT_EQ (asked, c.asked) << c.what;
        ASSERT_EQ (rig.audition.drumsPreviews.size(), c.drumsPreviews) << c.what;
        if (c.drumsPreviews > 0)
        {
            EXPECT_EQ (rig.audition.drumsPreviews.front().on, c.previewOn) << c.what;
        }
        if (c.notice.isNotEmpty())
        {
            EXPECT_EQ (browse->getBrowserNoticeText(), c.notice) << c.what;
        }
    }
}

// A click on the Galaxy side of the centre switch shows the galaxy in place of the list
// and asks the window for a layout; the List side brings the list back.
TEST_F (BrowseAloneWindow, TheCentreSwitchShowsTheGalaxyInPlaceOfTheList)
{
    auto& strip = browse->getCenterTabStrip();
    ASSERT_TRUE (strip.isShowing());
    const auto side = [&] (int index)
    {
        const auto r = strip.getLocalBounds();
        return rig.editor.getLocalPoint (&strip, juce::Point<int> (index == 0 ? r.getWidth() / 4 : r.getWidth() * 3 / 4, r.getCentreY()));
    };
    asked.clear();
    testWindow->click (side (1));
    EXPECT_EQ (browse->getCenterTab(), 1);
    EXPECT_TRUE (std::find (asked.begin(), asked.end(), "layout") != asked.end());
    EXPECT_FALSE (browse->getFileTable().isVisible());

    testWindow->click (side (0));
    EXPECT_EQ (browse->getCenterTab(), 0);
    EXPECT_TRUE (browse->getFileTable().isShowing());
    EXPECT_TRUE (browse->getFileTable().hasKeyboardFocus (true)) << "the list takes the keys back";
}

// A click on a star of a row's Rating cell asks the library to store that rating; the
// row and the galaxy show it once stored. The same star again clears it; a rating the
// library refuses shows nowhere.
TEST_F (BrowseAloneWindow, AStarClickAsksTheLibraryAndTheRowShowsWhatItStored)
{
    browse->findSimilarInList (7, 0);
    TestWindow::pump();
    const int row = rowOf (13);
    ASSERT_GE (row, 0);
    auto& table = browse->getFileTable();
    table.scrollToEnsureColumnIsOnscreen (Cells::rating);
    TestWindow::pump();
    const auto starPoint = [&] (int star)
    {
        const auto cell = table.getCellPosition (Cells::rating, row, true);
        const int stars = cell.getWidth() - 16;
        return rig.editor.getLocalPoint (&table, juce::Point<int> (cell.getX() + 8 + (2 * star - 1) * stars / 10, cell.getCentreY()));
    };
    const auto shownRating = [&] { return browse->getLiveModel()->rows().rowAt (row)->rating; };
    struct Case
    {
        const char* what;
        int star;
        bool accepts;
        juce::String call;
        int shown;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases {
        { "three stars", 3, true, "setFileRating 13 3", 3, { "galaxy rating 13 3" } },
        { "the same star again", 3, true, "setFileRating 13 0", 0, { "galaxy rating 13 0" } },
        { "refused", 5, false, "setFileRating 13 5", 0, {} },
    };
    for (const auto& c : cases)
    {
        rig.library.accepts = c.accepts;
        rig.library.calls.clear();
        asked.clear();
        testWindow->click (starPoint (c.star));
        EXPECT_TRUE (rig.library.calls.contains (c.call)) << c.what << ": " << rig.library.calls.joinIntoString (", ");
        EXPECT_EQ (shownRating(), c.shown) << c.what;
        std::vector<std::string> ratingVerbs;
        std::copy_if (asked.begin(), asked.end(), std::back_inserter (ratingVerbs), [] (const std::string& s) { return s.rfind ("galaxy", 0) == 0; });
        EXPECT_EQ (ratingVerbs, c.asked) << c.what;
    }
}
} // namespace

/*
 * Drives the whole panel in a real window, with fake ports for audition, output, grid and library
 * and with MIDI files written to a folder of its own for each test. Most tests make the panel
 * active, set a file and call waitForResults, because rows arrive through the message loop and
 * exist only after it has been pumped. They then click or call the panel directly and compare the
 * model, the calls recorded by the fakes and the stored settings. Those settings outlive a panel,
 * so SetUp empties them before building one.
 */
#include "ui/rhythm/RhythmTransformPanel.h"

#include "tests/core/LogLines.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/rhythm/RhythmRow.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestWindow;
using namespace std::chrono_literals;
using Row = QuilloRhythmTransformPanel::RhythmRow;

std::vector<TestNote> kickSnareBars (int bars)
{
    std::vector<TestNote> notes;
    // A bar is 1920 ticks, four quarters of 480, and a step is 120 ticks. The hit on step 4 of the
    // second bar therefore starts at 1920 + 480 = 2400.
    for (int b = 0; b < bars; ++b)
        for (const auto& [pitch, step] : { std::pair { 36, 0 }, { 42, 2 }, { 38, 4 }, { 42, 6 }, { 36, 8 }, { 42, 10 }, { 38, 12 }, { 42, 14 } })
            notes.push_back ({ pitch, b * 1920 + step * 120, 60, 100 });
    return notes;
}

// The panel in a real window on fake ports; results go to the test home's data folder. The
// fake audition plays what it is asked at once, as an engine would after a block.
class RhythmTransformPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        folder = quillo::test::TestHome::folder().getChildFile ("rhythm-panel-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
        // Must come before the panel is built, since it restores its filter, toggles and channel
        // while being constructed. A choice stored by an earlier test would otherwise show up
        // here.
        QuilloSettings().writeObject (juce::var (new juce::DynamicObject()));
        // Lets the fake's state change as soon as a play or stop is requested, so tests can read
        // the audition right after a click without pumping.
        audition.stateFollowsRequests = true;
        grid.rowLabels = { "Drums", "Bass", "Chords", "Melody" };
        // The grid's default answer is the first cell of the first row. Together with the labels
        // above it gives "Drums 1" in the status line.
        grid.placement = { 0, 0, quillo::ui::GridPort::StackCellPlacement::Status::Placed };
        panel = std::make_unique<QuilloRhythmTransformPanel> (audition, output, grid, library, workers,
                                                             std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*panel, 640, 720);
    }

    void TearDown() override
    {
        // The window refers to the panel, so it goes first. The pump then delivers messages that
        // are still queued, and the folder is deleted last, when no panel is left to use its
        // files.
        window.reset();
        panel.reset();
        TestWindow::pump();
        folder.deleteRecursively();
    }

    juce::File drumLoop (const juce::String& name, int numerator = 4)
    {
        MidiFileBuilder builder;
        // The numerator changes only the time signature event. With 3, the notes still lie in
        // steps of 1920 ticks.
        builder.ticksPerQuarter (480).tempo (120.0).timeSignature (numerator, 4).notes (9, kickSnareBars (2));
        return builder.writeTo (folder.getChildFile (name));
    }

    // Tempo 120 and key "C" turn up again in the grid calls that the sending tests expect, so
    // changing them here changes those texts too.
    static LibraryBrowse::FileRecord record (const juce::File& file, const juce::String& type = "drums")
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = 7;
        r.filePath = file.getFullPathName();
        r.fileName = file.getFileName();
        r.tempo = 120;
        r.key = "C";
        r.midiClassification = type;
        return r;
    }

    bool waitForResults()
    {
        // Both conditions must hold: no job pending, and the message either hidden or no longer
        // starting with "Working". A failure message ends the wait as well, so tests with
        // unreadable files can use it.
        const bool done = quillo::test::pumpMessagesUntil ([this]
        {
            return panel->pendingJobs() == 0
                   && (! panel->getMessageLabel().isVisible() || ! panel->getMessageLabel().getText().startsWith ("Working"));
        }, 20000ms);
        if (! done)
            ADD_FAILURE() << "still " << panel->getMessageLabel().getText() << " with " << panel->pendingJobs() << " jobs";
        // Handles what the results themselves have posted, so that positions are up to date before
        // a test clicks.
        TestWindow::pump();
        return done;
    }

    // Gives a style row by default and a rework row on request. Companion parts are skipped
    // because they are sent differently. The result may be null and is owned by the panel, so
    // callers check it and must not keep it across a rebuild of the rows.
    Row* firstOkRow (bool rework = false) const
    {
        for (auto& row : panel->getRows())
            if (! row->declined() && (row->getData().group == "rework") == rework && ! row->getData().companionPartOnly)
                return row.get();
        return nullptr;
    }

    // Window clicks are given in the panel's coordinates, so a child's centre has to be converted
    // first. This also takes the list's scroll position into account.
    juce::Point<int> centreOf (juce::Component& c) const { return panel->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    juce::File folder;
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeGridPort grid;
    quillo::test::FakeLibraryPort library;
    quillo::ui::WindowWorkers workers;
    // Declared after the ports and the workers it is built with. Members are destroyed in reverse
    // order, so the panel would go before them even if TearDown had not released it.
    std::unique_ptr<QuilloRhythmTransformPanel> panel;
    std::unique_ptr<TestWindow> window;
};

// The rework rows name their transform and its amount in the window's language.
TEST_F (RhythmTransformPanelWindow, ReworkRowsNameTheirTransformAndAmountInTheLanguage)
{
    const struct
    {
        const char* key;
        const char* name;
        const char* amount; // empty: the rework has no amount
    } cases[] = {
        { "rework|simplify", "Vereinfachen", "Dichte" },
        { "rework|more_hits", "Mehr Schl\xc3\xa4ge", "Dichte" },
        { "rework|syncopate", "Synkopieren", "Offbeat" },
        { "rework|polymeter", "Polymeter", "Zyklus" },
    };
    panel->setActive (true);
    // The language is set after the panel was built but before the run, so the names have to be
    // looked up when the rows are made or shown.
    const quillo::test::UiLanguageScope language ("de", true);
    panel->setFile (record (drumLoop ("loop-de.mid")));
    // Asks for a run explicitly. If one has already been taken for this file and these options,
    // the call changes nothing.
    panel->maybeDispatch();
    ASSERT_TRUE (waitForResults());
    for (const auto& c : cases)
    {
        auto* row = panel->findRow (c.key);
        ASSERT_NE (row, nullptr) << c.key;
        EXPECT_EQ (row->getDisplayName(), juce::String::fromUTF8 (c.name)) << c.key;
        ASSERT_TRUE (row->getData().parameter.has_value()) << c.key;
        // The row's data keeps the label untranslated, so it has to go through the translation
        // here before it is compared.
        EXPECT_EQ (juce::translate (row->getData().parameter->label), juce::String::fromUTF8 (c.amount)) << c.key;
    }
}

// A style row's tooltip names the lanes its pattern plays in the window's language.
TEST_F (RhythmTransformPanelWindow, StyleRowsNameTheirLanesInTheLanguage)
{
    const struct
    {
        const char* language;
        const char* key;
        const char* tip;
    } cases[] = {
        { "de", "arabic_pop|maqsum", "Spuren: Dum, Tek, Hi-Hat, Offene Hi-Hat" },
        { "ru", "cuban_pop|tresillo", "\xD0\x94\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB6\xD0\xBA\xD0\xB8: \xD0\x92\xD1\x8B\xD1\x81\xD0\xBE\xD0\xBA\xD0\xB8\xD0\xB9" }, // Дорожки: Высокий
        { "ja", "brazilian_pop|bossanova",
          "\xE3\x83\xAC\xE3\x83\xBC\xE3\x83\xB3\xEF\xBC\x9A\xE3\x83\xAD\xE3\x83\xBC, \xE3\x82\xAF\xE3\x83\xA9\xE3\x83\xBC\xE3\x83\x99, "
          "\xE3\x83\x91\xE3\x83\xAB\xE3\x82\xB9" }, // レーン：ロー, クラーベ, パルス
    };
    panel->setActive (true);
    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so the run and the comparison both have to finish inside
        // it.
        const quillo::test::UiLanguageScope language (c.language, true);
        // Each language gets a file of its own. With the same file and options the panel would
        // keep its old rows, and with them the previous language's texts.
        panel->setFile (record (drumLoop (juce::String ("lanes-") + c.language + ".mid")));
        panel->maybeDispatch();
        ASSERT_TRUE (waitForResults());
        auto* row = panel->findRow (c.key);
        ASSERT_NE (row, nullptr) << c.key;
        EXPECT_EQ (row->getTooltip(), juce::String::fromUTF8 (c.tip)) << c.language;
    }
}

// A group's heading is one template with its row count, in capitals of every script.
TEST_F (RhythmTransformPanelWindow, AGroupHeadingIsOneTemplateWithItsCountInCapitals)
{
    const struct
    {
        const char* language;
        const char* heading; // {count} stands for the rework rows
    } cases[] = {
        { "ru", "\xD0\x9F\xD0\x95\xD0\xA0\xD0\x95\xD0\xA0\xD0\x90\xD0\x91\xD0\x9E\xD0\xA2\xD0\x9A\xD0\x90 ({count})" }, // ПЕРЕРАБОТКА
        { "ja", "\xE3\x83\xAA\xE3\x83\xAF\xE3\x83\xBC\xE3\x82\xAF\xEF\xBC\x88{count}\xEF\xBC\x89" },                       // リワーク（…）
    };
    panel->setActive (true);
    for (const auto& c : cases)
    {
        const quillo::test::UiLanguageScope language (c.language, true);
        panel->setFile (record (drumLoop (juce::String ("loop-") + c.language + ".mid")));
        panel->maybeDispatch();
        ASSERT_TRUE (waitForResults());
        ASSERT_FALSE (panel->getGroupHeaders().empty());
        // The count is taken from the rows on show, so the test holds when a rework is added.
        const auto rework = std::count_if (panel->getRows().begin(), panel->getRows().end(),
                                           [] (const auto& row) { return row->getData().group == "rework"; });
        // The rework group comes first, so its header is at the front. The brackets belong to the
        // template: the Japanese one uses full-width brackets without a space.
        EXPECT_EQ (panel->getGroupHeaders().front()->title,
                   juce::String::fromUTF8 (c.heading).replace ("{count}", juce::String ((int) rework))) << c.language;
    }
}

TEST_F (RhythmTransformPanelWindow, ADrumLoopGetsGroupedRowsAndTheSameSelectionKeepsThem)
{
    const auto loop = drumLoop ("loop.mid");
    panel->setFile (record (loop));
    EXPECT_TRUE (panel->pendingJobs() == 0 || panel->getMessageLabel().getText() == "Select a 4/4 drum file")
        << "nothing runs while the tab is not active";
    panel->setActive (true);
    panel->maybeDispatch();
    // Checked before any messages are pumped, so the text has to appear with the dispatch itself
    // and not with the first result.
    EXPECT_EQ (panel->getMessageLabel().getText(), "Working...");
    ASSERT_TRUE (waitForResults());

    ASSERT_FALSE (panel->getRows().empty());
    EXPECT_FALSE (panel->getMessageLabel().isVisible());
    EXPECT_TRUE (panel->getListViewport().isVisible());
    EXPECT_EQ (panel->getGroupHeaders().front()->groupId, "rework") << "the rework group comes first";
    for (auto& row : panel->getRows())
    {
        EXPECT_TRUE (row->getData().resultFile.existsAsFile()) << row->rowKey();
        // A style row names the family's lanes its pattern plays, in the family's order.
        const auto* family = QuilloRhythmTransformPanel::familyById (row->getData().group);
        // A rework has no style family, so the lookup gives null. Neither a rework nor a companion
        // part may carry a lanes tooltip.
        if (family == nullptr || row->getData().companionPartOnly)
        {
            EXPECT_FALSE (row->getTooltip().startsWith ("Lanes: ")) << row->rowKey();
            continue;
        }
        juce::StringArray names;
        for (const auto& role : family->roles)
            names.add (role.name);
        const auto tip = row->getTooltip();
        ASSERT_TRUE (tip.startsWith ("Lanes: ")) << row->rowKey() << ": " << tip;
        // Each lane's place in the family's role list must be higher than the one before. For
        // roles A, B, C the tip "A, C" gives 0 and 2 and passes. An unknown name gives -1, which
        // fails even as the first lane.
        int previous = -1;
        for (const auto& lane : juce::StringArray::fromTokens (tip.fromFirstOccurrenceOf ("Lanes: ", false, false), ",", ""))
        {
            const int at = names.indexOf (lane.trim());
            EXPECT_GT (at, previous) << row->rowKey() << ": " << tip;
            previous = at;
        }
    }
    // Each run writes to a subfolder named after its generation, so results of different runs do
    // not overwrite each other.
    EXPECT_TRUE (panel->getSessionFolder().getChildFile (juce::String (panel->getModel().generation())).isDirectory());
    EXPECT_TRUE (panel->getModel().hasSourcePattern());

    // The row's address is kept to prove that the rows themselves stay, since rebuilt rows could
    // hold equal data.
    const auto* first = panel->getRows().front().get();
    const int generation = panel->getModel().generation();
    panel->setFile (record (loop));
    panel->maybeDispatch();
    EXPECT_EQ (panel->getModel().generation(), generation) << "the same file and options do not run again";
    EXPECT_EQ (panel->getRows().front().get(), first);

    // A filter only hides; nothing is requested again.
    panel->setFilter ("rework");
    EXPECT_EQ (panel->getModel().generation(), generation);
    for (auto& row : panel->getRows())
        EXPECT_EQ (row->isVisible(), row->getData().group == "rework") << row->rowKey();
    EXPECT_FALSE (panel->getKeepBeatToggle().isVisible()) << "the style options disappear on the rework filter";
    // The filter is stored as soon as it is set, although it starts no run.
    EXPECT_EQ (QuilloSettings().getValue ("rhythmFilterFamily", {}).toString(), "rework");

    // An option re-runs everything.
    panel->getAccentToggle().onChange (true);
    // The generation moves inside the callback, before any result, so answers still on their way
    // from the old run can be told apart.
    EXPECT_EQ (panel->getModel().generation(), generation + 1);
    ASSERT_TRUE (waitForResults());
    EXPECT_FALSE (panel->getRows().empty());
}

TEST_F (RhythmTransformPanelWindow, TwoQuickSelectionsShowOnlyTheSecond)
{
    // The panel is active from the start and nothing is awaited between the two files. Whatever
    // the first selection started carries an older generation and must not fill the list.
    panel->setActive (true);
    panel->setFile (record (drumLoop ("first.mid")));
    panel->setFile (record (drumLoop ("second.mid")));
    ASSERT_TRUE (waitForResults());
    ASSERT_FALSE (panel->getRows().empty());
    // The source name is the file name without its extension.
    for (auto& row : panel->getRows())
        EXPECT_EQ (row->getData().sourceName, "second");
}

TEST_F (RhythmTransformPanelWindow, AWaltzDisablesTheStyleChipsAndTheFilterFallsBackInMemory)
{
    // Stored before a second panel is built, because the one from SetUp has already restored empty
    // settings.
    QuilloSettings().setRhythmFilterFamily ("cuban_pop");
    // The window still refers to the old panel, and the assignment below destroys that one. It has
    // to be released first.
    window.reset();
    panel = std::make_unique<QuilloRhythmTransformPanel> (audition, output, grid, library, workers,
                                                             std::make_shared<std::atomic<bool>> (false));
    window = std::make_unique<TestWindow> (*panel, 640, 720);
    ASSERT_EQ (panel->getModel().filterFamily(), "cuban_pop");
    panel->setActive (true);
    panel->setFile (record (drumLoop ("waltz.mid", 3)));
    ASSERT_TRUE (waitForResults());

    // The styles need 4/4; the reworks that do not still give rows.
    ASSERT_FALSE (panel->getRows().empty());
    for (auto& row : panel->getRows())
        EXPECT_EQ (row->getData().group, "rework") << row->rowKey();
    // Chip 0 is left out of the check. The others must be enabled exactly if their id is "rework",
    // and a disabled one explains itself by its tooltip.
    for (size_t i = 1; i < panel->getFilterChips().size(); ++i)
    {
        const bool rework = panel->getFilterChipIds()[(int) i] == "rework";
        EXPECT_EQ (panel->getFilterChips()[i]->isEnabled(), rework) << panel->getFilterChipIds()[(int) i];
        if (! rework)
        {
            EXPECT_EQ (panel->getFilterChips()[i]->getTooltip(), "Rhythm Transform needs a 4/4 drum file");
        }
    }
    // The filter changes in the model only. Writing All to the settings too would lose the user's
    // choice the next time a 4/4 file is selected.
    EXPECT_TRUE (panel->getModel().filterFamily().isEmpty()) << "a filter on a family without rows shows All";
    EXPECT_EQ (QuilloSettings().getValue ("rhythmFilterFamily", {}).toString(), "cuban_pop") << "the stored choice stays";
}

TEST_F (RhythmTransformPanelWindow, AnUnreadableFileOrNoFileShowsAMessage)
{
    // The file exists but cannot be parsed, so the run ends without rows. The wait still returns,
    // because the failure text replaces "Working...".
    const auto broken = folder.getChildFile ("broken.mid");
    broken.replaceWithText ("not a MIDI file");
    panel->setActive (true);
    panel->setFile (record (broken));
    ASSERT_TRUE (waitForResults());
    EXPECT_TRUE (panel->getRows().empty());
    EXPECT_TRUE (panel->getMessageLabel().isVisible());
    EXPECT_EQ (panel->getMessageLabel().getText(), "Rhythm Transform could not read this file");
    EXPECT_FALSE (panel->getFilterBar().isVisible());

    // An empty record clears the view at once, without a job and therefore without pumping.
    panel->setFile ({});
    EXPECT_EQ (panel->getMessageLabel().getText(), "Select a 4/4 drum file");
    EXPECT_FALSE (panel->getListViewport().isVisible());
}

TEST_F (RhythmTransformPanelWindow, APlayClickPlaysAndASecondStopsAndSaveMarksTheRow)
{
    // Has to exist before the save further down, whose event it collects.
    quillo::test::ActivityCapture events;
    panel->setActive (true);
    panel->setFile (record (drumLoop ("play.mid")));
    ASSERT_TRUE (waitForResults());
    auto* row = firstOkRow();
    ASSERT_NE (row, nullptr);
    // Clicks go to real positions, so the row must be scrolled into view and the change handled
    // before its button can be hit.
    panel->getListViewport().setViewPosition (0, row->getY());
    TestWindow::pump();

    window->click (centreOf (row->getPlayButton()));
    EXPECT_EQ (panel->getModel().selectedRowKey(), row->rowKey()) << "play selects the row";
    EXPECT_EQ (panel->getModel().playingRowKey(), row->rowKey());
    EXPECT_EQ (audition.getAuditionState().filePath, row->getData().resultFile.getFullPathName());
    // The button's playing look and tooltip follow the audition through this update. It is called
    // by hand so the test need not wait for the poll.
    panel->updatePlayStates();
    EXPECT_TRUE (row->getPlayButton().playing);
    EXPECT_EQ (row->getPlayButton().getTooltip(), "Stop playback");

    window->click (centreOf (row->getPlayButton()));
    EXPECT_TRUE (panel->getModel().playingRowKey().isEmpty());
    EXPECT_FALSE (audition.getAuditionState().active);

    // Filtering the playing row away stops it.
    window->click (centreOf (row->getPlayButton()));
    // Play is running again here, so the empty key after the filter change comes from hiding the
    // row. The style row is not part of the rework filter.
    ASSERT_EQ (panel->getModel().playingRowKey(), row->rowKey());
    panel->setFilter ("rework");
    EXPECT_TRUE (panel->getModel().playingRowKey().isEmpty());
    // Back to All, so the row is shown again for the steps that follow.
    panel->setFilter ({});
    TestWindow::pump();

    panel->saveRow (row->rowKey());
    // The recorded call holds the result's path, the source name "play" from play.mid and the name
    // the row shows.
    EXPECT_TRUE (library.calls.contains ("saveVariationToLibrary " + row->getData().resultFile.getFullPathName() + " play "
                                         + row->getDisplayName()))
        << library.calls.joinIntoString ("\n");
    EXPECT_EQ (panel->getStatusLine().getText(), "Saved to library");
    EXPECT_EQ (row->getSaveButton().getButtonText(), "Saved");
    EXPECT_FALSE (row->getSaveButton().isEnabled());
    bool reported = false;
    // The event ends in the row's group, so a cuban_pop row would report
    // "transform.rhythm.save.cuban_pop".
    for (const auto& event : events.events())
        reported = reported || event.name == "transform.rhythm.save." + row->getData().group;
    EXPECT_TRUE (reported);

    // A result deleted before saving is reported, never saved.
    auto* other = panel->getRows().back().get();
    // Only the file on disk goes. The row still names it, so saveRow has to look at the disk
    // before calling the library.
    other->getData().resultFile.deleteFile();
    panel->saveRow (other->rowKey());
    EXPECT_EQ (panel->getStatusLine().getText(), "The variation file no longer exists.");
}

TEST_F (RhythmTransformPanelWindow, ASliderBurstPreviewsAndTheReleaseStoresAndNumbers)
{
    panel->setActive (true);
    panel->setFile (record (drumLoop ("amount.mid")));
    ASSERT_TRUE (waitForResults());
    auto* row = panel->findRow ("rework|simplify");
    ASSERT_NE (row, nullptr);
    ASSERT_FALSE (row->declined());
    // Taken before the recomputes, so the preview can be looked up in the folder of the original
    // run. A recompute starts no new generation.
    const auto folderOfRun = row->getData().resultFile.getParentDirectory();

    // No messages are pumped between the three changes, so they merge into one entry and only the
    // last amount, 20, is left to run.
    for (const int amount : { 40, 30, 20 })
    {
        row->setAmount (amount);
        panel->queueRecompute (row->rowKey(), true);
    }
    EXPECT_EQ (panel->getModel().pendingRecomputeCount(), 1u) << "a burst is one pending entry";
    // An entry leaves the queue when its job starts, so an empty queue alone does not mean the
    // result is there. The job count has to reach zero as well.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().hasPendingRecomputes() && panel->pendingJobs() == 0; }, quillo::test::failureDeadline));
    TestWindow::pump();
    EXPECT_TRUE (folderOfRun.getChildFile ("simplify_preview.mid").existsAsFile());
    EXPECT_EQ (row->getData().resultFile.getFileName(), "simplify_preview.mid");

    row->setAmount (10);
    panel->commitAmount (row->rowKey());
    // Read before the wait: it is the number the release was given, and the final file is named
    // after it. Sequence 4 would give "simplify_4.mid".
    const int sequence = row->getData().pendingSequence;
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().hasPendingRecomputes() && panel->pendingJobs() == 0; }, quillo::test::failureDeadline));
    TestWindow::pump();
    EXPECT_EQ (row->getData().resultFile.getFileName(), "simplify_" + juce::String (sequence) + ".mid");
    // The release stores the amount, not the moves before it. The -1 marks a missing entry.
    const auto stored = QuilloSettings().getValue ("rhythmAmounts", {});
    EXPECT_EQ ((int) stored.getProperty ("simplify", -1), 10);

    // A result for an older sequence is ignored.
    RhythmRuns::JobOutput stale;
    // Generation, group and id all fit the current row and only the revision is one too low, so
    // nothing but the sequence check can turn it away. The result is marked as not written, and
    // the empty status line shows that no failure was reported for it.
    stale.generation = panel->getModel().generation();
    stale.revision = sequence - 1;
    RhythmRuns::CompletedRow completed;
    completed.group = "rework";
    completed.id = "simplify";
    completed.result.written = false;
    stale.rows.push_back (completed);
    panel->handleResult (stale);
    EXPECT_TRUE (panel->getStatusLine().getText().isEmpty());
}

// A click on the pattern of a row that is not playing selects it and starts it there; on the
// playing row it only moves the playhead. The magnifier opens the row's result by its name.
TEST_F (RhythmTransformPanelWindow, AThumbnailClickStartsOrSeeksAndTheMagnifierOpensTheResult)
{
    std::vector<juce::String> opened;
    // Stands in for the piano roll and records path, title and note count in one text, so a single
    // comparison covers all three.
    panel->setPianoRollOpener ([&opened] (const NotePattern& pattern, const juce::File& file, const juce::String& title)
    {
        opened.push_back (file.getFullPathName() + "|" + title + "|" + juce::String ((int) pattern.notes.size()));
    });
    panel->setActive (true);
    panel->setFile (record (drumLoop ("seek.mid")));
    ASSERT_TRUE (waitForResults());
    auto* row = firstOkRow();
    ASSERT_NE (row, nullptr);
    panel->getListViewport().setViewPosition (0, row->getY());
    TestWindow::pump();

    auto& thumbnail = row->getThumbnail();
    // Turns a fraction of the pattern's width into a point to click. It starts from the centre, so
    // 0.8 lies 0.3 of the width to the right of it and 0.2 the same distance to the left.
    const auto at = [&] (double fraction)
    {
        const auto area = thumbnail.getLocalBounds();
        return centreOf (thumbnail) + juce::Point<int> ((int) std::lround ((fraction - 0.5) * area.getWidth()), 0);
    };
    window->click (at (0.8));
    EXPECT_EQ (panel->getModel().selectedRowKey(), row->rowKey()) << "the click selects the row";
    ASSERT_EQ (panel->getModel().playingRowKey(), row->rowKey());
    ASSERT_EQ (audition.playedFiles.size(), 1u);
    EXPECT_EQ (audition.playedFiles.back().file, row->getData().resultFile);
    // Only the half is compared, so a border around the pattern or the rounding to whole pixels
    // does not matter.
    EXPECT_GT (audition.playedFiles.back().startNorm, 0.5) << "it starts where it was clicked";
    EXPECT_TRUE (audition.seeks.empty());

    // The second click lands in the other half, so repeating the earlier position would not pass
    // as a seek.
    window->click (at (0.2));
    EXPECT_EQ (audition.playedFiles.size(), 1u) << "the playing row is not started again";
    ASSERT_EQ (audition.seeks.size(), 1u);
    EXPECT_LT (audition.seeks.back(), 0.5);
    EXPECT_EQ (panel->getModel().selectedRowKey(), row->rowKey()) << "a click on the selected row's pattern keeps it selected";

    window->click (centreOf (row->getPianoRollButton()));
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], row->getData().resultFile.getFullPathName() + "|" + row->getDisplayName() + "|"
                              + juce::String ((int) row->getData().pattern.notes.size()));
}

TEST_F (RhythmTransformPanelWindow, SendingARowPlacesItOnTheFirstGridRow)
{
    panel->setActive (true);
    panel->setFile (record (drumLoop ("send.mid")));
    ASSERT_TRUE (waitForResults());
    auto* row = firstOkRow();
    ASSERT_NE (row, nullptr);
    panel->sendRowToStack (row->rowKey());
    // The 1 is the placement's cell index 0 counted from one, and "Drums" is the label of grid row
    // 0.
    EXPECT_EQ (panel->getStatusLine().getText(), "Sent to Drums 1");
    ASSERT_EQ (grid.calls.size(), 1);
    EXPECT_EQ (grid.calls[0], "sendVariationToStack " + row->getData().resultFile.getFullPathName().quoted() + " 0 120 \"C\" \"\" true")
        << "the first row and no other, at the file's tempo and key";
    // The row full (the session's grid port is shown to answer so in its own test).
    grid.placement.status = quillo::ui::GridPort::StackCellPlacement::Status::RowFull;
    // The same row can be sent again. This time only the grid's answer differs, and the status
    // line has to follow it.
    panel->sendRowToStack (row->rowKey());
    EXPECT_EQ (panel->getStatusLine().getText(), "That MidiStack row is full");
}

TEST_F (RhythmTransformPanelWindow, TheGripExportsOnlyAfterFourPixels)
{
    panel->setActive (true);
    panel->setFile (record (drumLoop ("drag.mid")));
    ASSERT_TRUE (waitForResults());
    auto* row = firstOkRow();
    ASSERT_NE (row, nullptr);
    panel->getListViewport().setViewPosition (0, row->getY());
    TestWindow::pump();

    int drags = 0;
    juce::StringArray dragged;
    // Replaces the system's drag, which would take over the mouse, by one that counts and keeps
    // the file list.
    auto previous = ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool, juce::Component*)
    {
        ++drags;
        dragged = files;
        return true;
    });
    const auto grip = centreOf (row->getDragHandle());
    // The first gesture ends at 3 pixels and must export nothing. The second passes the threshold
    // at 5 and goes on to 9, and still has to export just once.
    window->mouseDown (grip);
    window->mouseDrag (grip + juce::Point<int> (3, 0));
    window->mouseUp (grip + juce::Point<int> (3, 0));
    EXPECT_EQ (drags, 0);
    window->mouseDown (grip);
    window->mouseDrag (grip + juce::Point<int> (5, 0));
    window->mouseDrag (grip + juce::Point<int> (9, 0));
    window->mouseUp (grip + juce::Point<int> (9, 0));
    // Put back before the first ASSERT below, because a failing ASSERT leaves the test at once and
    // later tests would then drag into this lambda.
    ExternalFileDrag::setPerformer (previous);
    EXPECT_EQ (drags, 1);
    ASSERT_EQ (dragged.size(), 1);
    // The file handed out carries the drag name, made from source and variant, and not the name of
    // the run's result file.
    EXPECT_EQ (juce::File (dragged[0]).getFileName(), row->dragFileName());
}
} // namespace

namespace
{
TEST_F (RhythmTransformPanelWindow, ACompanionPartGoesToItsRowsAndReportsWhatDidNotFit)
{
    panel->setActive (true);
    panel->setFile (record (drumLoop ("parts.mid")));
    ASSERT_TRUE (waitForResults());
    Row* part = nullptr;
    // Looks for a family with exactly two companions, because two grid answers are prepared below.
    // The family lookup is used without a null check: companion parts are built from style
    // families only.
    for (auto& row : panel->getRows())
        if (row->getData().companionPartOnly && ! row->declined() && QuilloRhythmTransformPanel::familyById (row->getData().group)->companions.size() == 2)
            part = row.get();
    ASSERT_NE (part, nullptr);
    const auto& companions = QuilloRhythmTransformPanel::familyById (part->getData().group)->companions;

    // The second companion's grid row is full.
    using Status = quillo::ui::GridPort::StackCellPlacement::Status;
    // The answers are used up in order, one for each send. The second one has no cell, so its row
    // and column are -1.
    grid.placements = { { companions[0].stackRow, 0, Status::Placed }, { -1, -1, Status::RowFull } };
    panel->sendRowToStack (part->rowKey());
    ASSERT_EQ (grid.calls.size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        // Each companion goes to the grid row named by the library, in the library's order, with
        // the file's own tempo and key.
        EXPECT_TRUE (grid.calls[i].contains (" " + juce::String (companions[(size_t) i].stackRow) + " 120 \"C\" \"\" true")) << grid.calls[i];
    }
    const auto& labels = grid.rowLabels;
    // Only the part that found a place is named. The full row shows up just in the second half of
    // the sentence.
    EXPECT_EQ (panel->getStatusLine().getText(), "Sent to " + labels[companions[0].stackRow] + " 1 - the rest did not fit");
    // The part is split into one file for each companion, named after the part's result plus the
    // companion's id. These files lie directly in the session folder and not in the run's
    // subfolder.
    EXPECT_TRUE (panel->getSessionFolder().getChildFile (part->getData().resultFile.getFileNameWithoutExtension() + " " + companions[0].id + ".mid")
                     .existsAsFile());
}

// The poll logs the audition as the panel sees it once per change: active, owner row,
// original and pending.
TEST_F (RhythmTransformPanelWindow, ThePollLogsEachChangeOfTheAuditionOnce)
{
    panel->setActive (true);
    panel->setFile (record (drumLoop ("signature.mid")));
    ASSERT_TRUE (waitForResults());
    auto* row = firstOkRow();
    ASSERT_NE (row, nullptr);
    panel->getListViewport().setViewPosition (0, row->getY());
    TestWindow::pump();

    // Taken after the results are in, so that lines logged while the rows were built do not count.
    const int mark = quillo::test::logLineCount();
    window->click (centreOf (row->getPlayButton()));
    // The first update still sees the start as pending, the second sees it confirmed, and the
    // third finds nothing new and logs nothing. With the update after the stop, four updates give
    // three lines.
    panel->updatePlayStates();
    panel->updatePlayStates();
    panel->updatePlayStates();
    window->click (centreOf (row->getPlayButton()));
    panel->updatePlayStates();
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "RhythmTransform.updateAudition"),
               juce::StringArray ({ "RhythmTransform.updateAudition active=1 owner=1 original=0 pending=1",
                                    "RhythmTransform.updateAudition active=1 owner=1 original=0 pending=0",
                                    "RhythmTransform.updateAudition active=0 owner=0 original=0 pending=0" }));
}

TEST_F (RhythmTransformPanelWindow, TheOriginalSwitchPlaysTheSourceAndAnotherSelectionStopsIt)
{
    panel->setActive (true);
    const auto loop = drumLoop ("original.mid");
    panel->setFile (record (loop));
    ASSERT_TRUE (waitForResults());
    // One style row and one rework row are certain to be two different rows, which the change of
    // selection needs.
    auto* row = firstOkRow();
    auto* other = firstOkRow (true);
    ASSERT_TRUE (row != nullptr && other != nullptr);

    // The row's callbacks are called directly, so neither row has to be scrolled into view.
    row->callbacks().onPlay (row->rowKey());
    EXPECT_TRUE (row->getOriginalChip().isEnabled()) << "the source has notes";
    // The row is already playing, so the switch has to change the running audition to the source
    // and not merely note a wish for the next start.
    row->getOriginalChip().onChange (true);
    EXPECT_TRUE (panel->getModel().isPlayingOriginal());
    EXPECT_EQ (audition.getAuditionState().filePath, loop.getFullPathName());
    EXPECT_TRUE (row->showsOriginal());

    other->callbacks().onSelect (other->rowKey());
    EXPECT_TRUE (panel->getModel().playingRowKey().isEmpty()) << "a new selection stops the original";
    EXPECT_FALSE (audition.getAuditionState().active);
    EXPECT_FALSE (row->showsOriginal()) << "the row that lost the selection shows its result again";

    // With the source gone, Original falls back to the result.
    other->callbacks().onPlay (other->rowKey());
    other->getOriginalChip().onChange (true);
    // Deleted while the original is playing. The next click still stops it, and only the start
    // after that finds the source missing and takes the result.
    loop.deleteFile();
    other->callbacks().onPlay (other->rowKey()); // stops
    other->callbacks().onPlay (other->rowKey());
    EXPECT_FALSE (panel->getModel().isPlayingOriginal());
    EXPECT_EQ (audition.getAuditionState().filePath, other->getData().resultFile.getFullPathName());
}
} // namespace

namespace
{
TEST_F (RhythmTransformPanelWindow, ChannelChoicesAndCollapsedGroupsPersistAndStopWhatTheyHide)
{
    panel->setActive (true);
    panel->setFile (record (drumLoop ("options.mid")));
    ASSERT_TRUE (waitForResults());
    const int generation = panel->getModel().generation();

    // Item 100 is Auto, which is already set. The check asks for the property itself, because
    // reading it with a default could not tell "not written" from "written as 0".
    panel->applyChannelChoice (100);
    EXPECT_EQ (panel->getModel().generation(), generation) << "choosing the channel already set does nothing";
    EXPECT_FALSE (QuilloSettings().loadObject().hasProperty ("rhythmOutputChannel"));
    panel->applyChannelChoice (12);
    EXPECT_EQ (panel->getChannelChip().label, "Channel 12");
    EXPECT_EQ ((int) QuilloSettings().getValue ("rhythmOutputChannel", 0), 12);
    // The channel is part of the dispatch key, so a real change asks for new rows.
    EXPECT_EQ (panel->getModel().generation(), generation + 1);
    ASSERT_TRUE (waitForResults());
    EXPECT_EQ (panel->getModel().effectiveChannel(), 12);

    // Fetched after the second run, since the change of channel has replaced the rows. It is a
    // rework row because that group is collapsed next.
    auto* row = firstOkRow (true);
    ASSERT_NE (row, nullptr);
    row->callbacks().onPlay (row->rowKey());
    ASSERT_EQ (panel->getModel().playingRowKey(), row->rowKey());
    panel->toggleGroupCollapsed ("rework");
    EXPECT_TRUE (panel->getModel().playingRowKey().isEmpty()) << "collapsing the playing row's group stops it";
    EXPECT_FALSE (row->isVisible());
    // The header keeps its height while its rows are hidden, so the group can still be opened
    // again.
    EXPECT_EQ (panel->getGroupHeaders().front()->getHeight(), 28);
    const auto stored = QuilloSettings().getValue ("rhythmCollapsedGroups", {});
    ASSERT_TRUE (stored.isArray());
    EXPECT_EQ (stored.size(), 1);
    EXPECT_EQ (stored[0].toString(), "rework");
    panel->toggleGroupCollapsed ("rework");
    EXPECT_TRUE (row->isVisible());
}

// The option toggles start from their stored values, each click stores its own key and asks
// again, and the chips shown follow Keep my beat and the rework filter.
TEST_F (RhythmTransformPanelWindow, OptionClicksStoreTheirKeysAndShowTheChipsThatApply)
{
    // Loads the stored object, changes two properties and writes it back, which keeps the other
    // keys as they are.
    auto stored = QuilloSettings().loadObject();
    stored.getDynamicObject()->setProperty ("rhythmKeepSource", false);
    stored.getDynamicObject()->setProperty ("rhythmWithCompanions", false);
    QuilloSettings().writeObject (stored);
    // The panel from SetUp restored its toggles before these values were written, so a new one has
    // to be built to pick them up. The window is released first because it refers to the old
    // panel.
    window.reset();
    panel = std::make_unique<QuilloRhythmTransformPanel> (audition, output, grid, library, workers,
                                                             std::make_shared<std::atomic<bool>> (false));
    window = std::make_unique<TestWindow> (*panel, 640, 720);
    panel->setActive (true);
    panel->setFile (record (drumLoop ("toggles.mid")));
    ASSERT_TRUE (waitForResults());
    EXPECT_FALSE (panel->getKeepBeatToggle().getToggleState());
    ASSERT_TRUE (panel->getGhostToggle().isShowing()) << "Ghost notes shows while Keep my beat is off";
    for (auto& row : panel->getRows())
        EXPECT_FALSE (row->getData().companionPartOnly) << "companion rows stay off as stored: " << row->rowKey();

    // The last value is the one expected after the click: ghost notes go from their default on to
    // off, the other two from off to on. The order matters, because turning Keep my beat on hides
    // the ghost toggle, which could then no longer be clicked.
    const struct { quillo::ui::PillToggle& toggle; const char* key; bool stored; } clicks[] = {
        { panel->getGhostToggle(), "rhythmKeepGhosts", false },
        { panel->getAccentToggle(), "rhythmProtectAccents", true },
        { panel->getKeepBeatToggle(), "rhythmKeepSource", true },
    };
    for (const auto& c : clicks)
    {
        const int generation = panel->getModel().generation();
        window->click (centreOf (c.toggle));
        EXPECT_EQ (c.toggle.getToggleState(), c.stored) << c.key;
        // Read without a default and checked for its type, so neither a missing key nor a number
        // can pass for false.
        const auto value = QuilloSettings().loadObject().getProperty (c.key, {});
        EXPECT_TRUE (value.isBool() && (bool) value == c.stored) << c.key;
        EXPECT_GT (panel->getModel().generation(), generation) << c.key << " asks for new rows";
        // Each click starts a run of its own. Waiting here keeps its results from mixing with the
        // next click's generation and positions.
        ASSERT_TRUE (waitForResults());
    }
    EXPECT_FALSE (panel->getGhostToggle().isVisible()) << "Keep my beat on hides Ghost notes";
    EXPECT_TRUE (panel->getAccentToggle().isShowing());

    // The ids and the chips share their order, so an index found in one list serves for the other.
    const int rework = panel->getFilterChipIds().indexOf ("rework");
    ASSERT_GE (rework, 0);
    window->click (centreOf (*panel->getFilterChips()[(size_t) rework]));
    ASSERT_EQ (panel->getModel().filterFamily(), "rework");
    EXPECT_FALSE (panel->getKeepBeatToggle().isVisible());
    EXPECT_FALSE (panel->getAccentToggle().isVisible());
    EXPECT_FALSE (panel->getGhostToggle().isVisible());
    // The channel applies to reworks too, unlike the three style options hidden by this filter.
    EXPECT_TRUE (panel->getChannelChip().isShowing()) << "the channel chip stays with the reworks";
}

// A click on a group's header folds its rows and stores the fold; its companion chip stores the
// choice and asks again, without the accompaniment rows.
TEST_F (RhythmTransformPanelWindow, AHeaderClickFoldsItsGroupAndTheCompanionChipDropsTheirRows)
{
    panel->setActive (true);
    panel->setFile (record (drumLoop ("headers.mid")));
    ASSERT_TRUE (waitForResults());
    // Takes the last header whose companion chip is visible, so the test does not depend on a
    // particular family.
    QuilloRhythmTransformPanel::GroupHeader* withParts = nullptr;
    for (auto& header : panel->getGroupHeaders())
        if (header->companionsChip.isVisible())
            withParts = header.get();
    ASSERT_NE (withParts, nullptr);
    const auto group = withParts->groupId;
    panel->getListViewport().setViewPosition (0, withParts->getY());
    TestWindow::pump();

    // Ten pixels from the right edge at half height, so the click lands on the header itself. The
    // chip is clicked on its own further down.
    window->click (panel->getLocalPoint (withParts, juce::Point<int> (withParts->getWidth() - 10, withParts->getHeight() / 2)));
    const auto stored = QuilloSettings().getValue ("rhythmCollapsedGroups", {});
    ASSERT_TRUE (stored.isArray());
    ASSERT_EQ (stored.size(), 1);
    EXPECT_EQ (stored[0].toString(), group);
    for (auto& row : panel->getRows())
        if (row->getData().group == group)
        {
            EXPECT_FALSE (row->isVisible()) << row->rowKey();
        }
    window->click (panel->getLocalPoint (withParts, juce::Point<int> (withParts->getWidth() - 10, withParts->getHeight() / 2)));
    // Unfolding removes the id from the stored list, leaving an empty array and no entry for an
    // open group.
    EXPECT_EQ (QuilloSettings().getValue ("rhythmCollapsedGroups", {}).size(), 0);

    // Makes sure companion rows are there before the chip is clicked, or finding none afterwards
    // would prove nothing.
    bool partRows = false;
    for (auto& row : panel->getRows())
        partRows = partRows || row->getData().companionPartOnly;
    ASSERT_TRUE (partRows);
    const int generation = panel->getModel().generation();
    ASSERT_TRUE (withParts->companionsChip.getToggleState());
    // The chip sits on one group's header, yet its choice is a single setting: after the run no
    // group may have companion rows.
    window->click (panel->getLocalPoint (&withParts->companionsChip, withParts->companionsChip.getLocalBounds().getCentre()));
    const auto companions = QuilloSettings().loadObject().getProperty ("rhythmWithCompanions", {});
    EXPECT_TRUE (companions.isBool() && ! (bool) companions);
    EXPECT_EQ (panel->getModel().generation(), generation + 1);
    ASSERT_TRUE (waitForResults());
    for (auto& row : panel->getRows())
        EXPECT_FALSE (row->getData().companionPartOnly) << row->rowKey();
}

TEST_F (RhythmTransformPanelWindow, AFinalRecomputeOfThePlayingRowSwitchesTheAuditionAndAPreviewNever)
{
    panel->setActive (true);
    panel->setFile (record (drumLoop ("switch.mid")));
    ASSERT_TRUE (waitForResults());
    auto* row = panel->findRow ("rework|simplify");
    ASSERT_NE (row, nullptr);
    row->callbacks().onPlay (row->rowKey());
    const auto first = audition.getAuditionState().filePath;
    ASSERT_EQ (first, row->getData().resultFile.getFullPathName());

    // Waits until neither the queue nor a job is left. The comma runs one more pump and then
    // yields true, and it is skipped if the wait timed out.
    const auto settle = [this]
    {
        return quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().hasPendingRecomputes() && panel->pendingJobs() == 0; }, 10000ms)
               && (TestWindow::pump(), true);
    };
    row->setAmount (30);
    // The row takes over the preview as its result while the audition stays on the first file.
    // Restarting on each slider move would keep cutting the sound off.
    panel->queueRecompute (row->rowKey(), true);
    ASSERT_TRUE (settle());
    EXPECT_EQ (audition.getAuditionState().filePath, first) << "a preview never restarts the audition";

    row->setAmount (20);
    // The release gives a numbered file with a new path, so the audition can be switched to it
    // while the row goes on playing.
    panel->commitAmount (row->rowKey());
    ASSERT_TRUE (settle());
    EXPECT_EQ (audition.getAuditionState().filePath, row->getData().resultFile.getFullPathName());
    EXPECT_EQ (panel->getModel().playingPath(), row->getData().resultFile.getFullPathName());
    // Without this the two comparisons above would also hold if the row had never received a new
    // file.
    EXPECT_NE (panel->getModel().playingPath(), first);
}
} // namespace

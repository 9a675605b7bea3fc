/*
 * Covers the similar files search from its text and bar helpers, through the search on a real
 * database file, to the panel's subtab. The window tests run on a fake library port that records
 * each search as a line of text and keeps the callback, so a test decides when the answer arrives
 * and what it holds. Clicking the subtab or a mode chip starts a search; the answer then fills the
 * model, and the panel builds its rows from it. The order of ask, answer and file change is what
 * the last test turns around.
 */
#include "ui/analysis/AnalysisSimilar.h"
#include "master/libraryops/WindowLibraryJobs.h"

#include "app/settings/QuilloSettings.h"
#include "library/galaxy/GalaxyRows.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/notes/NotePatternCache.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using quillo::test::TestWindow;
using Record = LibraryBrowse::SuggestionRecord;

TEST (AnalysisSimilarTexts, ScoreLinesAndMatchWidths)
{
    const auto dot = juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " ";
    struct Case
    {
        float melody, rhythm, chords;
        juce::String expected;
    };
    // A negative score means there is none, and its part is left out; with all three negative the
    // line is empty. Scores above 1 are held at 100%. Exact halves go to the even number: 0.125 is
    // 12.5 and shows 12%, 0.375 is 37.5 and shows 38%.
    const std::vector<Case> cases {
        { 0.871f, 0.5f, -1.0f, "Melody 87%" + dot + "Rhythm 50%" },
        { 0.996f, 0.004f, -1.0f, "Melody 100%" + dot + "Rhythm 0%" },
        { -1.0f, -1.0f, 0.125f, "Chords 12%" },
        { -1.0f, -1.0f, 0.375f, "Chords 38%" },
        { -1.0f, -1.0f, -1.0f, "" },
        { 1.5f, -1.0f, -1.0f, "Melody 100%" },
    };
    for (const auto& c : cases)
    {
        Record r;
        r.melodySimilarity = c.melody;
        r.rhythmSimilarity = c.rhythm;
        r.chordSimilarity = c.chords;
        EXPECT_EQ (similarScoreLine (r), c.expected) << c.melody << " " << c.rhythm << " " << c.chords;
    }

    // The score is held between 0 and 1, so 1.3 fills the track and -0.4 gives nothing. Halves go
    // to the even pixel here too: 81 * 0.5 = 40.5 gives 40, while 83 * 0.5 = 41.5 gives 42.
    const std::vector<std::tuple<int, float, int>> bars { { 80, 0.5f, 40 }, { 80, 1.3f, 80 }, { 80, 0.0f, 0 },
                                                          { 80, -0.4f, 0 }, { 81, 0.5f, 40 }, { 83, 0.5f, 42 } };
    for (const auto& [track, score, expected] : bars)
        EXPECT_EQ (similarMatchWidth (track, score), expected) << track << " " << score;
}

TEST (AnalysisSimilarSearch, ACancelRaisedFirstFindsNothingAndAMissingLibraryIsEmpty)
{
    const auto file = quillo::test::TestHome::folder().getChildFile ("similar-search").getChildFile ("library.db");
    file.getParentDirectory().createDirectory();
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        const auto source = quillo::test::addFileRow (db, { .path = "/lib/a.mid", .duration = 4.0, .noteCount = 10, .fileSize = 50 });
        // Same duration, note count and size as the source, which makes this row its one
        // duplicate. The third file differs in size, 70 against 50, and isn't counted as a copy.
        ASSERT_GT (quillo::test::addFileRow (db, { .path = "/lib/b.mid", .duration = 4.0, .noteCount = 10, .fileSize = 50 }), 0);
        const auto other = quillo::test::addFileRow (db, { .path = "/lib/c.mid", .duration = 4.0, .noteCount = 10, .fileSize = 70 });
        // Only the source and the third file get fingerprints, and equal ones, so the similar
        // search has something to find.
        for (const auto id : { source, other })
            ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { id, 2, { 1, 2, 3, 4 }, { 1, 2, 3, 4 }, { 0, 5, 7, 5 }, 4, 128 }));
        // The flag is the search's cancel signal: false lets it run, true stops it.
        std::atomic<bool> go { false }, stop { true };
        const auto found = quillo::master::runSimilarSearch (file, source, 0, 0, go);
        EXPECT_EQ (found.duplicates.size(), 1u);
        EXPECT_FALSE (found.similar.empty());
        EXPECT_TRUE (quillo::master::runSimilarSearch (file, source, 0, 0, stop).similar.empty()) << "a raised flag skips the similar search";
    }
    std::atomic<bool> go { false };
    // Not even the folder of this path exists. The search has to come back with two empty lists.
    const auto missing = quillo::master::runSimilarSearch (file.getSiblingFile ("none").getChildFile ("x.db"), 1, 0, 0, go);
    EXPECT_TRUE (missing.duplicates.empty() && missing.similar.empty());
}

// The panel on fake ports: the similar search is asked of the library port, and the test
// answers it (the session's port is shown to run the search on the library file in its own test).
class AnalysisSimilarWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        midi = quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (0, { { 60, 0, 400, 90 }, { 62, 480, 400, 90 } })
                   .writeTo (quillo::test::TestHome::folder().getChildFile ("similar").getChildFile ("source.mid"));
        panel = std::make_unique<QuilloAnalysisPanel> (audition, library, settings, cache, workers, windowLifetime);
        // Holds a reference to the panel, which is why TearDown releases the window before the
        // panel.
        window = std::make_unique<TestWindow> (*panel, 900, 760);
    }

    void TearDown() override
    {
        window.reset();
        panel.reset();
    }

    // The library's answer: two copies of the source, then one file near it.
    static SimilarSearchResult found()
    {
        SimilarSearchResult result;
        // Ids 11 to 13 stay clear of the source's own id 7, so a row can be traced back to this
        // answer.
        for (const auto& [id, name] : { std::pair<std::int64_t, const char*> { 11, "/lib/copy 1.mid" }, { 12, "/lib/copy 2.mid" } })
        {
            Record r;
            r.id = id;
            r.filePath = name;
            r.fileName = juce::File (name).getFileName();
            r.key = "C major";
            result.duplicates.push_back (r);
        }
        Record near;
        near.id = 13;
        near.filePath = "/lib/near.mid";
        near.fileName = "near.mid";
        near.melodySimilarity = 0.8f;
        result.similar.push_back (near);
        return result;
    }

    // The search the panel asked last is answered.
    bool answerSimilar()
    {
        // With no search asked there is no callback to call. Answering false makes the caller's
        // ASSERT fail instead of calling an empty one.
        if (! library.similarAnswer)
            return false;
        library.similarAnswer (found());
        TestWindow::pump();
        return panel->getModel().isSimilarLoaded();
    }

    int similarSearches() const
    {
        int n = 0;
        // The fake logs every call as text; the trailing space in the prefix keeps a longer call
        // name from being counted.
        for (const auto& call : library.calls)
            n += call.startsWith ("findSimilar ") ? 1 : 0;
        return n;
    }

    LibraryBrowse::FileRecord record() const
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = source;
        r.filePath = midi.getFullPathName();
        r.fileName = midi.getFileName();
        return r;
    }

    QuilloSettings settings;
    quillo::ui::WindowWorkers workers;
    NotePatternCache cache { workers };
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeLibraryPort library;
    quillo::ui::WindowWorkers::Flag windowLifetime = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<QuilloAnalysisPanel> panel;
    std::unique_ptr<TestWindow> window;
    juce::File midi;
    // Shows up as the first number in the logged calls, as in "findSimilar 7 0 0".
    std::int64_t source = 7;
};

TEST_F (AnalysisSimilarWindow, TheSubTabSearchesOnceAndKeepsItsRows)
{
    panel->setActiveTab (true);
    panel->setFile (record());
    EXPECT_FALSE (panel->getModel().isSimilarLoading()) << "only the Similar files sub-tab searches";
    window->click (panel->getTabAreas()[2].getCentre());
    EXPECT_EQ (panel->getModel().getSubtab(), 2);
    EXPECT_EQ ((int) settings.getValue ("analysisSubtab", 0), 2);
    ASSERT_EQ (library.calls, juce::StringArray ({ "findSimilar 7 0 0" })) << "the file, the stored mode and strictness";
    ASSERT_TRUE (answerSimilar());
    ASSERT_EQ (panel->getModel().getDuplicates().size(), 2u);
    EXPECT_EQ (panel->getModel().getDuplicates()[0].id, 11);
    ASSERT_EQ (panel->getSimilarRows().size(), panel->getModel().getDuplicates().size() + panel->getModel().getSimilar().size());
    EXPECT_TRUE (panel->getSimilarRows()[0]->isDuplicate);
    EXPECT_TRUE (panel->getSimilarRows()[0]->finderButton.isVisible());
    EXPECT_EQ (panel->getSimilarRows()[0]->finderButton.getButtonText(), "File Manager") << "the file manager as this desktop names it";
    // A fixed 86 pixels and 45 for each row: the three rows of this answer need 86 + 135 = 221.
    // When the viewport is taller than that, the content fills it.
    const int needed = 86 + 45 * (int) panel->getSimilarRows().size();
    EXPECT_EQ (panel->getSimilarContent().getHeight(), juce::jmax (needed, panel->getSimilarViewport().getMaximumVisibleHeight()));

    // Away and back with nothing changed: the same rows, no search.
    const int generation = panel->getModel().getSimilarGeneration();
    // A raw pointer to the row. Finding the same address after the round trip shows that the rows
    // were kept and not rebuilt.
    auto* firstRow = panel->getSimilarRows()[0].get();
    window->click (panel->getTabAreas()[0].getCentre());
    window->click (panel->getTabAreas()[2].getCentre());
    EXPECT_EQ (panel->getModel().getSimilarGeneration(), generation);
    EXPECT_EQ (panel->getSimilarRows()[0].get(), firstRow);
    EXPECT_EQ (similarSearches(), 1);

    // Another mode chip searches again and is kept in the settings.
    const auto chip = panel->getSimilarChipBounds()[1];
    ASSERT_FALSE (chip.isEmpty());
    // Chip bounds are relative to the scrolled content, so the viewport's position is added to
    // reach window coordinates. This holds while the list is at its top.
    window->click (panel->getSimilarViewport().getBounds().getPosition() + chip.getCentre());
    EXPECT_EQ (panel->getModel().getSimilarityMode(), 1);
    EXPECT_EQ ((int) settings.getValue ("analysisSimilarityMode", 0), 1);
    EXPECT_GT (panel->getModel().getSimilarGeneration(), generation);
    EXPECT_EQ (library.calls[library.calls.size() - 1], "findSimilar 7 1 0");
    ASSERT_TRUE (answerSimilar());
}

TEST_F (AnalysisSimilarWindow, AStoredSubTabOrModeNoIntHoldsIsTheFirst)
{
    // 4294967298 is 2^32 + 2, so cutting it to 32 bits would give 2, a subtab that exists. The
    // checks for 0 catch that, and 1.0e300 does the same for a double beyond any integer.
    for (const auto& stored : { juce::var ((juce::int64) 4294967298), juce::var (1.0e300) })
    {
        window.reset();
        panel.reset();
        // Stored before the panel is built, because the constructor is where the panel reads them.
        settings.setValue ("analysisSubtab", stored);
        settings.setValue ("analysisSimilarityMode", stored);
        panel = std::make_unique<QuilloAnalysisPanel> (audition, library, settings, cache, workers, windowLifetime);
        EXPECT_EQ (panel->getModel().getSubtab(), 0) << stored.toString();
        EXPECT_EQ (panel->getModel().getSimilarityMode(), 0) << stored.toString();
    }
}

TEST_F (AnalysisSimilarWindow, RowsNarrowerThan312HaveNoPreviewOrMatchBar)
{
    for (const bool duplicate : { false, true })
    {
        const auto narrow = panel->similarRowColumns ({ 0, 0, 311, 44 }, duplicate);
        EXPECT_TRUE (narrow.preview.isEmpty()) << duplicate;
        EXPECT_TRUE (narrow.match.isEmpty()) << duplicate;
        // At exactly 312 the match bar is there for a similar file, but a duplicate gets none at
        // any width: it has no score to show.
        EXPECT_EQ (! panel->similarRowColumns ({ 0, 0, 312, 44 }, duplicate).match.isEmpty(), ! duplicate);

        const auto wide = panel->similarRowColumns ({ 0, 0, 800, 44 }, duplicate);
        // Play ends at 6 + 26 = 32, and the preview follows after a gap of 8, at 40.
        EXPECT_EQ (wide.play, juce::Rectangle<int> (6, 0, 26, 44));
        EXPECT_EQ (wide.preview, juce::Rectangle<int> (40, 0, 84, 44));
        EXPECT_EQ (wide.match.isEmpty(), duplicate);
        EXPECT_EQ (! wide.finder.isEmpty(), duplicate);
        // The rightmost button ends 6 pixels before the row's edge, at 794 of 800. On a duplicate
        // that place belongs to the finder button, and this one moves 8 pixels to the left of it.
        EXPECT_EQ (wide.showInBrowser.getRight(), duplicate ? wide.finder.getX() - 8 : 794);
        if (! duplicate)
        {
            // The bar is 8 high in a row of 44, so it sits at (44 - 8) / 2 = 18. Its right end
            // keeps 8 pixels from the key and tempo column.
            EXPECT_EQ (wide.match, juce::Rectangle<int> (wide.keyBpm.getX() - 8 - 80, 18, 80, 8));
        }
    }
}

TEST_F (AnalysisSimilarWindow, AResultAfterAFileChangeIsDropped)
{
    panel->setActiveTab (true);
    panel->setFile (record());
    window->click (panel->getTabAreas()[2].getCentre());
    EXPECT_TRUE (panel->getModel().isSimilarLoading());
    ASSERT_TRUE (library.similarAnswer);
    // A copy of the callback made while the search is open, so the test can still answer the old
    // search whatever the port holds after the file change.
    const auto late = library.similarAnswer;
    panel->setFile ({});
    EXPECT_FALSE (panel->getModel().isSimilarLoading());
    // The search's result comes after the file has changed.
    late (found());
    TestWindow::pump();
    EXPECT_FALSE (panel->getModel().isSimilarLoaded());
    // Empty rows matter as much as the model's flag: the dropped answer carried three files, and
    // none of them may appear.
    EXPECT_TRUE (panel->getSimilarRows().empty());
}
} // namespace

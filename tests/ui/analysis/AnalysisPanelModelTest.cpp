/*
 * Drives the panel's state model without a window or a worker thread. A test hands the model a
 * file record, asks it for a request, runs the analysis on its own thread and gives the report
 * back, then reads what the model would show. The similar search follows the same cycle of asking
 * and answering, with a generation of its own. Requests come back empty when there is nothing to
 * start, and many setters answer whether something changed, so the order of calls matters: a
 * repeated call often turns true into false.
 */
#include "ui/analysis/AnalysisPanelModel.h"

#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using quillo::ui::AnalysisPanelModel;

juce::File writeFigure (const juce::String& name)
{
    std::vector<quillo::test::TestNote> notes;
    // Notes start every 240 ticks at 480 per quarter, so two to a beat: the sixteenth starts at
    // tick 3600, in the eighth beat. Pitches cycle through 60 to 64.
    for (int i = 0; i < 16; ++i)
        notes.push_back ({ 60 + (i % 5), i * 240, 200, 90 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes)
        .writeTo (quillo::test::TestHome::folder().getChildFile ("analysismodel").getChildFile (name));
}

LibraryBrowse::FileRecord libraryRecord (const juce::File& file, std::int64_t id)
{
    LibraryBrowse::FileRecord r;
    r.found = true;
    r.id = id;
    r.filePath = file.getFullPathName();
    r.fileName = file.getFileName();
    return r;
}

// The job's answer for the model's file, as the panel's lane hands it back.
void analyse (AnalysisPanelModel& model)
{
    const auto request = model.beginRequest();
    // A failed ASSERT returns from this helper only; the calling test runs on with a model that
    // has no result.
    ASSERT_TRUE (request.has_value());
    model.takeResult (quillo::ui::runFileAnalysis (juce::File (request->path)));
}

TEST (AnalysisPanelModel, AFileVersionIsAnalysedOnceAndAnotherDropsTheResult)
{
    const auto a = writeFigure ("a.mid"), b = writeFigure ("b.mid");
    AnalysisPanelModel model;
    EXPECT_FALSE (model.beginRequest().has_value()) << "no file";
    EXPECT_TRUE (model.takeFile (libraryRecord (a, 3)));
    const auto first = model.beginRequest();
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (first->generation, model.getGeneration());
    EXPECT_TRUE (model.isPending());
    EXPECT_FALSE (model.beginRequest().has_value()) << "it runs";
    EXPECT_FALSE (model.takeFile (libraryRecord (a, 3))) << "the same version keeps its request";

    model.takeResult (quillo::ui::runFileAnalysis (juce::File (first->path)));
    EXPECT_FALSE (model.isPending());
    EXPECT_TRUE (model.isAttempted());
    EXPECT_TRUE (model.isValid());
    EXPECT_TRUE (model.noteListHasNotes());
    EXPECT_FALSE (model.beginRequest().has_value()) << "its result is held";

    // Read before the file changes, so the next check compares the generations on either side of
    // the change.
    const int generation = model.getGeneration();
    EXPECT_TRUE (model.takeFile (libraryRecord (b, 4)));
    EXPECT_GT (model.getGeneration(), generation) << "a late answer for the first file is refused";
    EXPECT_FALSE (model.isValid());
    EXPECT_FALSE (model.noteListHasNotes());
    EXPECT_FALSE (model.getRequestKey().isEmpty()) << "the key stays until the next request";

    // A default record stands for no file. Unlike the change from a to b, it clears the request
    // key as well.
    EXPECT_TRUE (model.takeFile ({}));
    EXPECT_FALSE (model.hasFile());
    EXPECT_TRUE (model.getRequestKey().isEmpty()) << "no file: the same file later asks again";
}

TEST (AnalysisPanelModel, TheTabAsksOnlyWhenItBecomesActiveWithAFile)
{
    AnalysisPanelModel model;
    EXPECT_FALSE (model.setActive (true));
    // Going inactive first makes the next activation a real change; without it the tab would
    // already count as active.
    model.setActive (false);
    model.takeFile (libraryRecord (writeFigure ("tab.mid"), 3));
    EXPECT_TRUE (model.setActive (true));
    EXPECT_FALSE (model.setActive (true));
}

TEST (AnalysisPanelModel, ChipsToggleAndOutOfScaleNeedsHarmony)
{
    AnalysisPanelModel model;
    EXPECT_TRUE (model.chipOn (0));
    EXPECT_TRUE (model.chipOn (1));
    EXPECT_FALSE (model.chipOn (2));
    EXPECT_TRUE (model.toggleChip (0));
    EXPECT_FALSE (model.chipOn (0));
    EXPECT_TRUE (model.toggleChip (1));
    EXPECT_FALSE (model.chipOn (1));
    EXPECT_FALSE (model.toggleChip (2)) << "no harmony without a result";
    EXPECT_FALSE (model.chipOn (2));

    // Stored view values are brought into range: subtab 7 becomes 2, the last one, and mode -3
    // becomes 0.
    model.restoreView (7, -3);
    EXPECT_EQ (model.getSubtab(), 2);
    EXPECT_EQ (model.getSimilarityMode(), 0);
    // Subtab 2 is already showing after the restore, so choosing it changes nothing and answers
    // false.
    EXPECT_FALSE (model.selectSubtab (2));
    EXPECT_TRUE (model.selectSubtab (1));
    EXPECT_FALSE (model.showsGroove()) << "no file";
}

TEST (AnalysisPanelModel, ASimilarSearchRunsOnlyOnTheSimilarTabOfALibraryFile)
{
    const auto file = writeFigure ("similar.mid");
    struct Case
    {
        // Only the first row meets all three conditions: an active tab, subtab 2 and a library id.
        // The others break one condition each; id 0 means the file has no library row.
        const char* what;
        bool active;
        int subtab;
        std::int64_t id;
        bool runs;
    };
    for (const auto& c : { Case { "on show", true, 2, 3, true }, Case { "inactive", false, 2, 3, false },
                           Case { "overview", true, 0, 3, false }, Case { "no library row", true, 2, 0, false } })
    {
        // A new model for each row, since a search begun in one case would refuse the next one as
        // already running.
        AnalysisPanelModel model;
        model.restoreView (c.subtab, 0);
        model.setActive (c.active);
        model.takeFile (libraryRecord (file, c.id));
        EXPECT_EQ (model.beginSimilarRequest (2).has_value(), c.runs) << c.what;
    }

    AnalysisPanelModel model;
    model.restoreView (2, 0);
    model.setActive (true);
    model.takeFile (libraryRecord (file, 3));
    const auto generation = model.beginSimilarRequest (2);
    ASSERT_TRUE (generation.has_value());
    EXPECT_TRUE (model.isSimilarLoading());
    EXPECT_FALSE (model.beginSimilarRequest (2).has_value()) << "it runs";
    EXPECT_TRUE (model.beginSimilarRequest (3).has_value()) << "another strictness searches again";

    LibraryBrowse::SuggestionRecord copy;
    copy.id = 9;
    // Answers the search for strictness 3, the last one begun, which is why asking for 3 again is
    // refused below.
    model.takeSimilarResult ({ copy }, {});
    EXPECT_TRUE (model.isSimilarLoaded());
    EXPECT_FALSE (model.isSimilarLoading());
    EXPECT_EQ (model.getDuplicates().size(), 1u);
    EXPECT_FALSE (model.beginSimilarRequest (3).has_value()) << "its result is held";
    // Mode 0 was restored at the start, so choosing it is no change and the held result stays.
    EXPECT_FALSE (model.chooseSimilarityMode (0));
    EXPECT_TRUE (model.chooseSimilarityMode (4));
    EXPECT_TRUE (model.beginSimilarRequest (3).has_value()) << "another mode searches again";

    const int before = model.getSimilarGeneration();
    model.resetSimilar();
    EXPECT_GT (model.getSimilarGeneration(), before);
    EXPECT_TRUE (model.getDuplicates().empty());
    EXPECT_FALSE (model.isSimilarLoaded());

    EXPECT_TRUE (model.setPlayingFileId (9));
    EXPECT_FALSE (model.setPlayingFileId (9));
    EXPECT_TRUE (model.setPlaying (true));
    EXPECT_FALSE (model.setPlaying (true));
}

TEST (AnalysisPanelModel, TheGrooveShowsOnItsTabForAValidResult)
{
    AnalysisPanelModel model;
    model.takeFile (libraryRecord (writeFigure ("groove.mid"), 3));
    analyse (model);
    model.selectSubtab (1);
    // Compared with the report instead of with true, so the test doesn't depend on whether this
    // short figure yields a groove.
    EXPECT_EQ (model.showsGroove(), model.getReport().hasGroove);
    model.selectSubtab (0);
    EXPECT_FALSE (model.showsGroove());
}
} // namespace

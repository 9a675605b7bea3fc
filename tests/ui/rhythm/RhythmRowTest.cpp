/*
 * Builds single rows from hand-filled data and reads back what they show. Layout is checked after
 * setSize, texts and drag names come straight from the data, and a declined status has to disable
 * the controls and move its reason into the tooltip. The last test renders the row in a window and
 * counts bright pixels, so it needs a display.
 */
#include "ui/rhythm/RhythmRow.h"

#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

namespace
{
using Row = QuilloRhythmTransformPanel::RhythmRow;

TEST (RhythmRow, RowsAreWideFrom520)
{
    Row::Data data;
    data.group = "rework";
    data.id = "simplify";
    data.keptFraction = 0.874;
    Row row (data);
    // 519 is one pixel below the wide layout. The same row is then resized to 520, so the switch
    // has to happen on resize and not just at construction.
    row.setSize (519, 72);
    EXPECT_FALSE (row.isWide());
    EXPECT_TRUE (row.getSaveIcon().isVisible());
    EXPECT_FALSE (row.getSaveButton().isVisible());
    EXPECT_TRUE (row.getKeptArea().isEmpty());
    row.setSize (520, 72);
    EXPECT_TRUE (row.isWide());
    EXPECT_TRUE (row.getSaveButton().isVisible());
    EXPECT_EQ (row.getKeptArea().getWidth(), 104);
    EXPECT_EQ (row.getMeasurementText(), "87%");
}

TEST (RhythmRow, MeasurementTextsAndDragNames)
{
    // 0.874 shows as "87%", 1.2 is capped at "100%", and a missing fraction shows a dash and not
    // "0%".
    const struct { std::optional<double> kept; const char* text; } cases[] = { { 0.874, "87%" }, { 1.2, "100%" }, { std::nullopt, "-" } };
    for (const auto& c : cases)
    {
        Row::Data data;
        data.keptFraction = c.kept;
        EXPECT_EQ (Row (data).getMeasurementText(), c.text);
    }

    Row::Data data;
    // The 150 characters are cut to 110 before the variant label is added, so a long source name
    // never pushes out the label or the extension.
    data.sourceName = juce::String::repeatedString ("s", 150);
    data.variantLabel = "tumbao_one";
    data.resultFile = juce::File ("/tmp/r/tumbao_one.mid");
    EXPECT_EQ (Row (data).dragFileName(), juce::String::repeatedString ("s", 110) + "_tumbao_one.mid");
    // Without a source name the joining underscore goes as well.
    data.sourceName.clear();
    EXPECT_EQ (Row (data).dragFileName(), "tumbao_one.mid");
}

TEST (RhythmRow, ADeclinedRowIsLockedAndExplainsItself)
{
    Row::Data data;
    data.group = "rework";
    data.id = "polymeter";
    data.status = SkeletonTransform::TransformOutcome::Status::NotLoopable;
    // This row has an amount parameter and its decline area is filled. The row in the next test
    // has none, and there the area stays empty.
    data.parameter = ReworkTransforms::ParameterSpec { "cycle", "Cycle", 0, 3, 1 };
    // With a note in the pattern, the disabled controls below cannot be put down to an empty
    // result.
    data.pattern.notes.push_back ({ 0.0, 0.25, 36, 100, 9 });
    Row row (data);
    row.setSize (600, 96);
    const auto texts = declineTextFor (data.status);
    EXPECT_EQ (texts.first, "This file cannot carry a cycle");
    EXPECT_FALSE (row.getAmountSlider().isVisible());
    for (auto* control : std::initializer_list<juce::Component*> { &row.getPlayButton(), &row.getPianoRollButton(), &row.getSaveButton(),
                                                                   &row.getSaveIcon(), &row.getStackButton(), &row.getDragHandle() })
        EXPECT_FALSE (control->isEnabled());
    EXPECT_EQ (row.getTooltip(), texts.second);
    EXPECT_FALSE (row.getDeclineArea().isEmpty());
}

TEST (RhythmRowWindow, ADeclinedRowWithoutAnAmountGivesItsReasonOnlyAsTooltip)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    Row::Data data;
    data.group = "rework";
    data.id = "half_time";
    data.name = "Half-Time";
    data.status = SkeletonTransform::TransformOutcome::Status::NoKickOrSnare;
    // One width on each side of the 520 threshold, so both the wide and the narrow layout are
    // drawn.
    for (const int width : { 600, 400 })
    {
        SCOPED_TRACE (width);
        Row row (data);
        quillo::test::TestWindow window (row, width, 72);
        quillo::test::TestWindow::pump();
        ASSERT_FALSE (row.hasAmount());
        EXPECT_TRUE (row.getDeclineArea().isEmpty());
        EXPECT_EQ (row.getTooltip(), declineTextFor (data.status).second);

        // The second line stays empty: no text on the row's dark face.
        const auto line = row.getSecondLine();
        // An empty rectangle would let the pixel loops run zero times and the count pass without
        // having looked at anything.
        ASSERT_FALSE (line.isEmpty());
        const auto shown = window.snapshot();
        // Counts pixels brighter than 0.2 within the second line. The row's own coordinates index
        // the snapshot directly, so the row has to sit at the window's origin.
        int inked = 0;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = line.getX(); x < line.getRight(); ++x)
                inked += shown.getPixelAt (x, y).getBrightness() > 0.2f ? 1 : 0;
        EXPECT_EQ (inked, 0) << "no decline text in the row itself";
    }
}
} // namespace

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
    const struct { std::optional<double> kept; const char* text; } cases[] = { { 0.874, "87%" }, { 1.2, "100%" }, { std::nullopt, "-" } };
    for (const auto& c : cases)
    {
        Row::Data data;
        data.keptFraction = c.kept;
        EXPECT_EQ (Row (data).getMeasurementText(), c.text);
    }

    Row::Data data;
    data.sourceName = juce::String::repeatedString ("s", 150);
    data.variantLabel = "tumbao_one";
    data.resultFile = juce::File ("/tmp/r/tumbao_one.mid");
    EXPECT_EQ (Row (data).dragFileName(), juce::String::repeatedString ("s", 110) + "_tumbao_one.mid");
    data.sourceName.clear();
    EXPECT_EQ (Row (data).dragFileName(), "tumbao_one.mid");
}

TEST (RhythmRow, ADeclinedRowIsLockedAndExplainsItself)
{
    Row::Data data;
    data.group = "rework";
    data.id = "polymeter";
    data.status = SkeletonTransform::TransformOutcome::Status::NotLoopable;
    data.parameter = ReworkTransforms::ParameterSpec { "cycle", "Cycle", 0, 3, 1 };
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

TEST (RhythmRowWindow, ADeclinedRowWithoutAnAmountGivesItsReasonOnTheSecondLine)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    Row::Data data;
    data.group = "rework";
    data.id = "half_time";
    data.name = "Half-Time";
    data.status = SkeletonTransform::TransformOutcome::Status::NoKickOrSnare;
    for (const int width : { 600, 400 })
    {
        SCOPED_TRACE (width);
        Row row (data);
        quillo::test::TestWindow window (row, width, 72);
        quillo::test::TestWindow::pump();
        ASSERT_FALSE (row.hasAmount());
        const auto line = row.getSecondLine();
        ASSERT_FALSE (line.isEmpty());

        // The short reason as the row's second line draws it: dim, 11 pt, from the left.
        juce::Image expected (juce::Image::RGB, line.getWidth(), line.getHeight(), false);
        {
            juce::Graphics g (expected);
            g.fillAll (juce::Colour (0xff141414));
            g.setColour (juce::Colour (0xff8a8a8a));
            g.setFont (quillo::ui::uiFont (11.0f));
            g.drawText ("No kick or snare - nothing to rebuild", expected.getBounds(), juce::Justification::centredLeft, true);
        }
        const auto shown = window.snapshot();
        int differing = 0, inked = 0;
        for (int y = 0; y < line.getHeight(); ++y)
            for (int x = 0; x < line.getWidth(); ++x)
            {
                const auto want = expected.getPixelAt (x, y), got = shown.getPixelAt (line.getX() + x, line.getY() + y);
                differing += std::abs (want.getBrightness() - got.getBrightness()) > 0.1f ? 1 : 0;
                inked += want.getBrightness() > 0.2f ? 1 : 0;
            }
        EXPECT_GT (inked, 50);
        EXPECT_EQ (differing, 0) << "the reason is drawn on the second line";
    }
}
} // namespace

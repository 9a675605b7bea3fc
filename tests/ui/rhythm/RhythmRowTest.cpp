#include "ui/rhythm/RhythmRow.h"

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
    EXPECT_FALSE (row.wide);
    EXPECT_TRUE (row.saveIcon.isVisible());
    EXPECT_FALSE (row.saveButton.isVisible());
    EXPECT_TRUE (row.keptArea.isEmpty());
    row.setSize (520, 72);
    EXPECT_TRUE (row.wide);
    EXPECT_TRUE (row.saveButton.isVisible());
    EXPECT_EQ (row.keptArea.getWidth(), 104);
    EXPECT_EQ (row.measurementText, "87%");
}

TEST (RhythmRow, MeasurementTextsAndDragNames)
{
    const struct { std::optional<double> kept; const char* text; } cases[] = { { 0.874, "87%" }, { 1.2, "100%" }, { std::nullopt, "-" } };
    for (const auto& c : cases)
    {
        Row::Data data;
        data.keptFraction = c.kept;
        EXPECT_EQ (Row (data).measurementText, c.text);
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
    const auto texts = rhythmDeclineTextFor (data.status);
    EXPECT_EQ (texts.first, "This file cannot carry a cycle");
    EXPECT_FALSE (row.amountSlider.isVisible());
    for (auto* control : std::initializer_list<juce::Component*> { &row.playButton, &row.pianoRollButton, &row.saveButton,
                                                                   &row.saveIcon, &row.stackButton, &row.dragHandle })
        EXPECT_FALSE (control->isEnabled());
    EXPECT_EQ (row.getTooltip(), texts.second);
    EXPECT_FALSE (row.declineArea.isEmpty());
}
} // namespace

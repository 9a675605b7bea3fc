// The editor's small widgets: chip hit tests and the chip labels.
#include "ui/smartcollections/SmartCollectionWidgets.h"

#include <gtest/gtest.h>

using namespace quillo::ui;

// Right and bottom edges lie outside a chip, and the gap between chips answers -1.
TEST (SmartCollectionWidgets, SegmentChipsHitOnlyInsideTheirRectangles)
{
    // Chips are 58 by 26 with a gap of 4: x 0 to 57 is chip 0, 58 to 61 the gap, 62 to 119 chip 1.
    const std::pair<juce::Point<int>, int> cases[] = {
        { { 0, 0 }, 0 }, { { 57, 25 }, 0 }, { { 58, 10 }, -1 }, { { 61, 10 }, -1 },
        { { 62, 10 }, 1 }, { { 119, 10 }, 1 }, { { 120, 10 }, -1 }, { { 10, 26 }, -1 }, { { 10, -1 }, -1 },
    };
    for (const auto& [point, chip] : cases)
        EXPECT_EQ (TermMatchingContainer::chipAt (point), chip) << point.toString();
}

TEST (SmartCollectionWidgets, TypeChipsSitFourToARowWithGaps)
{
    // Index 4 falls in row 1, column 0, so y is 26 + 4 = 30. Point (130, 40) is column 2 of row 1:
    // 4 + 2 = 6. Seven types need two rows: 26 + 4 + 26 = 56.
    EXPECT_EQ (AITypesContainer::chipBounds (4), juce::Rectangle<int> (0, 30, 58, 26)) << "Melody starts the second row";
    EXPECT_EQ (AITypesContainer::findCardAtPosition ({ 59, 5 }), -1) << "the gap";
    EXPECT_EQ (AITypesContainer::findCardAtPosition ({ 62, 5 }), 1);
    EXPECT_EQ (AITypesContainer::findCardAtPosition ({ 130, 40 }), 6);
    EXPECT_EQ (AITypesContainer::requiredHeight(), 56);

    juce::StringArray labels;
    for (const auto& id : legacyAITypeIds())
        labels.add (AITypesContainer::chipLabel (id));
    EXPECT_EQ (labels, juce::StringArray ({ "Bass", "Chord", "Drums", "Pad", "Melody", "Plucks", "Arp" }));
}

// Locking leaves the hit test alone: 200 pixels split at 100, and x = 200 is already outside.
TEST (SmartCollectionWidgets, LockedModeSegmentIgnoresPresses)
{
    AIModeSegment segment;
    segment.setBounds (0, 0, 200, 26);
    int calls = 0;
    segment.onChange = [&] (bool) { ++calls; };
    segment.locked = true;
    EXPECT_EQ (segment.halfAt ({ 150, 10 }), 1);
    EXPECT_EQ (segment.halfAt ({ 99, 10 }), 0);
    EXPECT_EQ (segment.halfAt ({ 200, 10 }), -1);
    EXPECT_EQ (calls, 0);
}

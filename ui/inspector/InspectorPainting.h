#pragma once

#include "library/records/FileRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// What the inspector paints itself, apart from the shared painters: the meta line, the
// folder breadcrumb, the transform icon pills and the Key Shift badge. Message thread.
namespace quillo::ui::InspectorPainting
{
struct MetaChip
{
    juce::String label, value;
};

// Bars, Key, Tempo and Range, in that order.
std::array<MetaChip, 4> buildMetaChips (const LibraryBrowse::FileRecord& record, const juce::String& rangeText);

// Up to three folder names around the file, outermost first, nearest last.
juce::StringArray breadcrumbNames (const juce::String& filePath);
// Drops the outermost names until the rest fits (one name always stays).
juce::StringArray fitBreadcrumb (juce::StringArray names, int available);

// The chips' labels after shortening the fourth when all four would not fit in width.
std::array<MetaChip, 4> fitMetaChips (std::array<MetaChip, 4> chips, int width);
int metaChipWidth (const MetaChip& chip);

// The label column of the meta line shown as a list: the English 42 px, wider where a
// translated label needs it, never more than half the row.
int metaListLabelWidth (const std::array<MetaChip, 4>& chips, int rowWidth);

void drawMetaChip (juce::Graphics&, juce::Rectangle<int> bounds, const MetaChip& chip);
void paintMetaLine (juce::Graphics&, juce::Rectangle<int> row, const std::array<MetaChip, 4>& chips, bool asList);
void paintBreadcrumb (juce::Graphics&, juce::Rectangle<int> row, const juce::String& filePath, bool hovered);
void paintTransformIconPill (juce::Graphics&, juce::Rectangle<int> bounds, int index, bool active, bool hovered);
// The badge's rectangle over pill 0, never left of the bottom bar.
juce::Rectangle<int> keyShiftBadgeBounds (const juce::String& badge, juce::Rectangle<int> pill0, int barLeft);
void paintKeyShiftBadge (juce::Graphics&, const juce::String& badge, juce::Rectangle<int> pill0, int barLeft);
} // namespace quillo::ui::InspectorPainting

/*
 * Passes the window's selection changes on to the tool panels. When another file is shown,
 * outdated holds end first, then each panel not held gets the record, or is emptied if there is
 * none. A loop edit goes only to the panels that apply loops.
 */
#include "ui/shell/drawer/DrawerSelection.h"

#include "ui/session/FileSelection.h"

namespace quillo::ui
{
// The subscription is the last member declared, so the panels and holds exist before a change can
// arrive.
DrawerSelection::DrawerSelection (FileSelection& selection)
    : subscription (selection.changed.subscribe ([this] (const FileSelectionChange& change) { followChange (change); }))
{
}

void DrawerSelection::follow (std::array<Follower, panelCount> followers)
{
    panels = std::move (followers);
    following = true;
}

void DrawerSelection::hold (Panel panel, juce::int64 selectedFileId, const FileRecord& record)
{
    // Only these two panels have a hold; any other would land in the split one.
    jassert (panel == Split || panel == Variations);
    (panel == Variations ? variationsHold : splitHold) = { true, selectedFileId };
    if (const auto& setFile = panels[(size_t) panel].setFile)
        setFile (record, record.midiClassification);
}

void DrawerSelection::updateHolds (juce::int64 selectedFileId)
{
    // A hold over file 12 survives 12 being shown again and is reset when 15 is shown.
    for (auto* held : { &variationsHold, &splitHold })
        if (! (held->on && held->selectedFileId == selectedFileId))
            *held = {};
}

bool DrawerSelection::heldNow (int panel) const noexcept
{
    return (panel == Split || panel == Variations) && isHeld ((Panel) panel);
}

void DrawerSelection::followChange (const FileSelectionChange& change)
{
    using What = FileSelectionChange::What;
    if (change.what == What::shown)
    {
        updateHolds (change.fileId);
        for (int panel = 0; panel < panelCount; ++panel)
        {
            if (heldNow (panel))
                continue;
            // Variations takes the classification from the list, the other panels the one in the
            // record.
            const auto& follower = panels[(size_t) panel];
            if (change.record == nullptr)
            {
                if (follower.empty)
                    follower.empty();
            }
            else if (follower.setFile)
                follower.setFile (*change.record, panel == Variations ? change.listClassification : change.record->midiClassification);
        }
    }
    else if (change.what == What::loopEdited)
    {
        // Holds are not checked here, so a held panel is told too.
        for (const auto panel : { DrumMap, Groove, Analysis, Split, Variations, Hooks })
            if (const auto& apply = panels[(size_t) panel].applyLoopRegion)
                apply();
    }
}
} // namespace quillo::ui

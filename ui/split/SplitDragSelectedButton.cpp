/*
 * Turns a mouse drag on the button into a file drag out of the window, after checks on enabled
 * state, distance and file list.
 */
#include "ui/split/SplitDragSelectedButton.h"

#include "app/activity/QuilloActivity.h"
#include "ui/notes/ExternalFileDrag.h"

#include <cmath>

SplitDragSelectedButton::SplitDragSelectedButton() : StyledButton ("Drag Selected (0)", Quiet) {}

void SplitDragSelectedButton::mouseDrag (const juce::MouseEvent& e)
{
    StyledButton::mouseDrag (e);
    if (! isEnabled() || ! partsProvider)
        return;
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (! parent->isEnabled())
            return;
    if (std::lround (e.getDistanceFromDragStart()) < 6)
        return;
    // Asked after the distance check, so a plain click does not call the provider.
    const auto files = partsProvider();
    if (files.isEmpty())
        return;
    ExternalFileDrag::start (files, false, this);
    QuilloActivity::logExportDrag ("split", files.size());
}

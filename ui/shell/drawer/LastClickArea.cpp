/*
 * A mouse-down counts as inside when it hits the watched component or a descendant, otherwise as
 * outside.
 */
#include "ui/shell/drawer/LastClickArea.h"

namespace quillo::ui
{
void LastClickArea::mouseDown (const juce::MouseEvent& e)
{
    auto* target = watched.getComponent();
    lastClickInside = target != nullptr && e.eventComponent != nullptr
                      && (e.eventComponent == target || target->isParentOf (e.eventComponent));
}
} // namespace quillo::ui

/*
 * Returns a reference: to a static default when nothing is active, otherwise into the window's
 * list.
 */
#include "ui/sidebar/SidebarState.h"

namespace quillo::ui
{
const ActiveCollection& SidebarState::primaryActiveCollection() const
{
    static const ActiveCollection allFiles;
    return activeCollections.empty() ? allFiles : activeCollections.front();
}
} // namespace quillo::ui

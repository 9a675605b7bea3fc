#pragma once

namespace quillo::ui
{
// The sidebar's saved looks, as the window opens with them: the count badges, which
// collection groups are open, the key groups' modes and the folder tree's two switches.
struct SidebarStartValues
{
    bool collectionCountsOn = true;
    bool keyExpanded = false, tempoExpanded = false, genreExpanded = false, flexibleExpanded = false;
    bool keyShowMajor = false, keyShowMinor = false;
    bool showEmptyFolders = true, subfolderCountsOn = true;
};
} // namespace quillo::ui

#pragma once

#include "ui/shell/drawer/DrawerTabOrder.h"
#include "ui/shell/sidebar/SidebarStartValues.h"
#include "ui/shell/frame/EditorLayout.h"

#include <juce_core/juce_core.h>

#include <array>

// The window, panel and drawer settings the browse window reads when it opens, from
// one reading of the settings object. A missing key or one of another type gives the
// default; numbers outside their range are pulled to the nearest bound. Any thread.
namespace quillo::ui
{
struct EditorSettings
{
    static constexpr DrawerTabOrder defaultDrawerOrder = defaultDrawerTabOrder;

    bool tooltipsEnabled = true;
    int windowW = 1400;
    int windowH = 860;
    bool windowSizeStored = false; // false: a first window, fitted to the screen
    // The sidebar's and the inspector's widths, the sections' split and what is collapsed.
    EditorLayout::PanelSizes panels;
    SidebarStartValues sidebar;
    bool inspectorCollapsed = false;
    bool toolHeaderCollapsed = false;
    bool drawerCollapsed = false;
    DrawerTabOrder drawerTabOrder = defaultDrawerOrder;
    int drawerActiveTab = 0;
    bool searchLiveTyping = false;
    int centerTab = 0; // 0 list, 1 galaxy
    juce::String galaxyViewMode = "galaxy";
    bool loopPlaybackEnabled = true;
    juce::StringArray folderExpandedPaths;
    juce::StringArray folderSelectedPaths;

    static EditorSettings read (const juce::var& settingsObject);

    // A text of comma-separated tool numbers: ten distinct digits, or the first k
    // numbers 0 .. k-1 (the rest follow in order); anything else is the default.
    static DrawerTabOrder parseDrawerTabOrder (const juce::String& text);
};
} // namespace quillo::ui

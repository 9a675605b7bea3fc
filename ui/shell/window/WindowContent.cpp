/*
 * Splits the window into header, footer and a body of three columns in one layout pass, and finds
 * a panel by its component name. WindowContent holds no layout logic: a resize calls back into the
 * window, and layoutWindow is the pass that places what WindowAreas points to. The pass runs top
 * down, because each step needs heights or widths worked out before it, and it writes the widths
 * it really used back into the panel sizes. Stacking is settled after placement, so handles,
 * import card and help layer end up above the areas.
 */
#include "ui/shell/window/WindowContent.h"

#include "ui/inspector/InspectorPanel.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/galaxy/GalaxyController.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/window/LegacyImportHost.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/window/StartupSetup.h"
#include "ui/shell/footer/StatusFooter.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/browse/FileTableBox.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/PinnedChips.h"
#include "ui/sidebar/CollectionsListBox.h"

namespace quillo::ui
{
WindowContent::WindowContent (std::function<void()> layoutContent, std::function<void (juce::Graphics&)> paintOverContent)
    : layout (std::move (layoutContent)), paintOver (std::move (paintOverContent))
{
    // The content itself takes no clicks but its children do, so a click between areas falls
    // through to what lies behind.
    setInterceptsMouseClicks (false, true);
}

void WindowContent::resized()
{
    // Called unchecked, as paintOver is, so both functions passed to the constructor must be
    // non-empty.
    layout();
}

void WindowContent::paintOverChildren (juce::Graphics& g)
{
    paintOver (g);
}

namespace
{
constexpr int headerHeight = 50;

void layoutMiddle (const WindowAreas& areas, int left, int mid, int headerH, int bodyH)
{
    // The inspector answers with the height it took and the browse centre gets the rest: with a
    // 700 high body and a 200 high inspector it starts 200 below the header and is 500 high. An
    // inspector taller than the body leaves it 0, not a negative height.
    const int inspectorH = areas.inspector->layout (left, headerH, mid, bodyH);
    areas.browse->layoutCentre (left, headerH + inspectorH, mid, juce::jmax (0, bodyH - inspectorH), headerH + bodyH, areas.galaxy->getView());
}

void layoutToggles (const WindowAreas& areas, const EditorLayout::PanelSizes& panels, int headerH)
{
    auto* sidebar = areas.sidebar;
    auto& leftToggle = sidebar->getLeftToggle();
    auto& leftRail = sidebar->getLeftRail();
    areas.inspector->layoutToggle();
    if (panels.leftCollapsed)
    {
        // Lines the toggle up with the inspector's, so the inspector's toggle has to be laid out
        // first.
        leftToggle.setTopLeftPosition (leftToggle.getX(), areas.inspector->getToggle().getY());
        // The rail's content starts 6 pixels under the toggle, measured from the body's top: a
        // toggle at y 60 and 20 high under a 50 high header gives 60 - 50 + 20 + 6 = 36.
        const int start = leftToggle.getY() - headerH + leftToggle.getHeight() + 6;
        if (leftRail.topInset != start)
        {
            leftRail.topInset = start;
            leftRail.repaint();
        }
    }
    // The key is picked at run time, so NEEDS_TRANS marks both literals for translation and TRANS
    // looks up the chosen one.
    const auto tip = [] (bool collapsed, const char* expand, const char* collapse) { return TRANS (collapsed ? expand : collapse); };
    leftToggle.collapsed = panels.leftCollapsed;
    leftToggle.setTooltip (tip (panels.leftCollapsed, NEEDS_TRANS ("Expand folders"), NEEDS_TRANS ("Collapse folders")));
    leftRail.tooltip = leftToggle.getTooltip();
    areas.drawer->updateToggles();
}
} // namespace

void layoutWindow (const WindowAreas& areas, EditorLayout::PanelSizes& panels, juce::Rectangle<int> editorBounds, int resizeCornerW)
{
    auto* content = areas.content;
    auto* statusFooter = areas.footer;
    auto* drawer = areas.drawer;
    // The other areas are used below without a check, so they must exist by the time the drawer
    // reports itself built.
    if (content == nullptr || statusFooter == nullptr || statusFooter->getPanel() == nullptr || drawer == nullptr || ! drawer->isBuilt())
        return; // still being built
    auto* header = areas.header;
    auto* sidebar = areas.sidebar;
    auto* inspectorArea = areas.inspector;
    const int W = content->getWidth(), H = content->getHeight();

    // Header first, then footer, then body: a height of 800 gives 50, 22 and 728, while a height
    // of 40 gives 40, 0 and 0.
    const int headerH = juce::jmin (headerHeight, H);
    header->layout (W, headerH);

    const int footerH = juce::jmin (22, H - headerH);
    statusFooter->layout (W, H, footerH, resizeCornerW);
    const int bodyH = juce::jmax (0, H - headerH - footerH);

    const auto columns = EditorLayout::columns (W, panels.leftPanelWidth, panels.leftCollapsed, panels.inspectorWidth, drawer->isCollapsed());
    // Written back on each pass, so the panel sizes hold both the widths asked for and those laid
    // out.
    panels.inspectorLaidOutWidth = columns.mid;
    const int left = juce::jmin (columns.left, W);
    panels.leftPanelLaidOutWidth = left;

    sidebar->layout (left, headerH, bodyH, panels.leftCollapsed, panels.collectionsCollapsed, panels.foldersCollapsed, panels.collectionsSplitPermille);
    layoutMiddle (areas, left, columns.mid, headerH, bodyH);
    const int drawerX = left + columns.mid;
    drawer->layout (drawerX, columns.right, headerH, bodyH);
    inspectorArea->layoutWidthHandle (drawerX, headerH, bodyH, ! drawer->isCollapsed());
    layoutToggles (areas, panels, headerH);

    // Each call raises its component above the earlier ones without taking keyboard focus, so the
    // last in the list ends up topmost.
    for (auto* c : { (juce::Component*) &sidebar->getLeftToggle(), (juce::Component*) &inspectorArea->getToggle(), (juce::Component*) &drawer->getToolHeaderToggle(),
                     (juce::Component*) &drawer->getDrawerToggle(), (juce::Component*) &sidebar->getLeftResizer(), (juce::Component*) &sidebar->getSectionResizer(),
                     (juce::Component*) &inspectorArea->getWidthHandle() })
        c->toFront (false);
    if (auto* importOverlay = areas.startup->getLegacyImport().getOverlay())
    {
        importOverlay->setBounds (editorBounds);
        importOverlay->toFront (false);
    }
    // Last, so an open help layer veils the toggles and handles raised above.
    header->layoutHelp (W, headerH, left, columns.mid, bodyH);
}
juce::Component* findArea (const WindowAreas& areas, const juce::String& name)
{
    // Only these two are dereferenced unconditionally; the galaxy and the drawer are tested where
    // they are used.
    if (areas.sidebar == nullptr || areas.browse == nullptr)
        return nullptr;
    auto& sidebar = *areas.sidebar;
    auto& browse = *areas.browse;
    // The first match wins, so a tool panel sharing a name with one of these is not reached.
    for (auto* c : { (juce::Component*) &sidebar.getFolderTree(), (juce::Component*) &sidebar.getCollectionsList(),
                     (juce::Component*) InspectorArea::inspectorOf (areas.inspector), (juce::Component*) &browse.getFileTable(),
                     (juce::Component*) (areas.galaxy != nullptr ? &areas.galaxy->getView() : nullptr),
                     (juce::Component*) &browse.getSearchRow().getSearchField(), (juce::Component*) &sidebar.getPinnedChipsBar() })
        if (c != nullptr && c->getName() == name)
            return c;
    for (int tool = 0; tool < 10; ++tool)
        if (auto* panel = areas.drawer != nullptr ? areas.drawer->panelFor (tool) : nullptr; panel != nullptr && panel->getName() == name)
            return panel;
    return nullptr;
}
} // namespace quillo::ui

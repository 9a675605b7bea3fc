#pragma once

#include "tests/support/FakeWindowRig.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/sidebar/CollectionsListModel.h"

#include <functional>
#include <memory>

namespace quillo::test
{
// The sidebar laid out in a window of this height, as the editor lays it out.
inline void layoutSidebarAlone (ui::SidebarController& sidebar, const ui::EditorLayout::PanelSizes& panels, int height)
{
    sidebar.layout (panels.leftPanelWidth, 0, height, panels.leftCollapsed, panels.collectionsCollapsed, panels.foldersCollapsed,
                    panels.collectionsSplitPermille);
    sidebar.layoutSectionButtons (panels.leftPanelWidth, true);
}

// The sidebar built alone in the editor's content as the window opens it: made, built with
// these start values, refreshed and laid out; the window itself is the test's. `sidebar` is
// set as soon as it is made, since the window's commands may reach it while it builds;
// `beforeBuild` wires what a test's window wires between making the sidebar and building it.
inline void openSidebarAlone (FakeWindowRig& rig, juce::Component& content, ui::EditorLayout::PanelSizes& panels, int width, int height,
                              const ui::SidebarStartValues& start, std::unique_ptr<ui::SidebarController>& sidebar,
                              const std::function<void()>& beforeBuild = {})
{
    rig.editor.setSize (width, height);
    rig.editor.addAndMakeVisible (content);
    content.setBounds (rig.editor.getLocalBounds());
    ui::SidebarController::Window window;
    window.logicalSize = [width, height] { return juce::Point<int> (width, height); };
    window.makeWidthHandle = [&rig, &content, &panels] (int& w)
    { return ui::VResizer::forWidth (content, w, panels.dragStartValue, 120, 2000, rig.model.scale(), [] {}, {}); };
    sidebar = std::make_unique<ui::SidebarController> (rig.context, rig.model.browseSource(), content, std::move (window));
    if (beforeBuild)
        beforeBuild();
    sidebar->build (panels, start, false);
    sidebar->buildSectionButtons();
    sidebar->updateSectionButtons();
    sidebar->firstRefreshFolders();
    sidebar->firstRefreshCollections();
    layoutSidebarAlone (*sidebar, panels, height);
}

// The row of the collections list with this label, or -1.
inline int collectionRowOf (const ui::SidebarController& sidebar, const juce::String& label)
{
    const auto& entries = sidebar.getCollectionsModel().entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].label == label)
            return (int) i;
    return -1;
}
} // namespace quillo::test

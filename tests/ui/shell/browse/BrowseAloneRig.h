#pragma once

#include "tests/support/FakeWindowRig.h"
#include "ui/session/BrowseSource.h"
#include "ui/shell/browse/BrowseController.h"

#include <memory>

namespace quillo::test
{
// The browse area built alone in the editor's content as the window opens it, with its
// first tabs shown and its list asked for; laying it out and the window are the test's. `browse` is set as soon
// as it is made, since the window's commands may reach it while it builds.
inline void openBrowseAlone (FakeWindowRig& rig, juce::Component& content, int width, int height, bool liveTyping,
                             std::unique_ptr<ui::BrowseController>& browse)
{
    rig.editor.setSize (width, height);
    rig.editor.addAndMakeVisible (content);
    content.setBounds (rig.editor.getLocalBounds());
    browse = std::make_unique<ui::BrowseController> (rig.context, rig.model.browseSource(),
                                                     ui::BrowseController::Window { [] { return std::pair (false, false); } });
    browse->restoreBrowseTabs();
    browse->buildListArea (content, rig.lookAndFeel, liveTyping);
    browse->buildCentreSwitch (content);
    bool lastFileRestored = false;
    browse->showFirstTabs (lastFileRestored);
    browse->refreshFiles();
}

// The area closed as the window closes it: its engines stopped before it goes.
inline void closeBrowseAlone (FakeWindowRig& rig, std::unique_ptr<ui::BrowseController>& browse)
{
    if (browse != nullptr)
    {
        rig.lifetime->store (true);
        browse->closeTabEngines();
        browse->stopQueryService();
    }
    browse.reset();
}
} // namespace quillo::test

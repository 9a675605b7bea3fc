// What the browse window paints over its areas, and what the help layer veils: the
// search field's magnifier in its indent, the frame round the search buttons, the
// welcome text of an empty library, and no toggle or splitter above the help veil.
#include "library/db/WatchedFolderRows.h"
#include "tests/support/ComponentTree.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/browse/FileTableBox.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/ContentOverlays.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/help/HelpOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/sidebar/SidebarController.h"

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class ContentOverlaysWindow : public EditorWindowFixture
{
protected:
    juce::Rectangle<int> inWindow (juce::Component& c) const { return editor->getLocalArea (&c, c.getLocalBounds()); }

    // Pixels of the window that differ from the component painted on its own, in its left
    // half (the search buttons lie over the right end): what the window paints over it.
    std::vector<juce::Point<int>> paintedOver (juce::Component& c) const
    {
        const auto shot = window->snapshot();
        const auto own = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        const auto area = inWindow (c);
        std::vector<juce::Point<int>> found;
        for (int y = 0; y < own.getHeight(); ++y)
            for (int x = 0; x < own.getWidth() / 2; ++x)
                if (! closeColour (shot.getPixelAt (area.getX() + x, area.getY() + y), own.getPixelAt (x, y), 12))
                    found.push_back ({ x, y });
        return found;
    }

    bool welcomeTitlePainted()
    {
        const auto title = quillo::ui::ContentOverlays::welcomeTitleArea (inWindow (editor->getBrowse().getFileTable()));
        return countPixels (title, [] (juce::Colour c) { return c.getBrightness() > 0.8f; }) > 20;
    }
};
} // namespace

TEST_F (ContentOverlaysWindow, TheSearchFieldShowsAMagnifierInItsIndentBeforeTheText)
{
    auto& field = editor->getBrowse().getSearchRow().getSearchField();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! paintedOver (field).empty(); }, quillo::test::failureDeadline));
    const auto over = paintedOver (field);
    // A ring round (13, centre - 2.5) with its handle: every painted pixel near it, and enough of them.
    const juce::Point<float> centre (13.0f, (float) field.getHeight() / 2.0f - 2.5f);
    int inRing = 0;
    for (const auto p : over)
        inRing += p.toFloat().getDistanceFrom (centre) <= 11.0f ? 1 : 0;
    EXPECT_EQ (inRing, (int) over.size());
    EXPECT_GE (inRing, 25);

    // The field's own text starts right of the magnifier.
    const auto own = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
    int textLeftOfIndent = 0;
    for (int y = 2; y < own.getHeight() - 2; ++y)
        for (int x = 2; x < 24; ++x)
            textLeftOfIndent += own.getPixelAt (x, y).getBrightness() > 0.4f ? 1 : 0;
    EXPECT_EQ (textLeftOfIndent, 0);
}

TEST_F (ContentOverlaysWindow, TheSearchButtonsHaveOneFrameWithADividerOnceAClearButtonShows)
{
    auto& field = editor->getBrowse().getSearchRow().getSearchField();
    ASSERT_TRUE (window->focus (field));
    field.insertTextAtCaret ("bass");
    auto& clear = editor->getBrowse().getSearchRow().getSearchClearButton();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return clear.isShowing(); }, quillo::test::failureDeadline));
    auto& recent = editor->getBrowse().getSearchRow().getSearchHistoryButton();
    const auto frame = inWindow (recent).getUnion (inWindow (clear)).expanded (2);
    const auto outline = [] (juce::Colour c) { return closeColour (c, juce::Colour (0xff3a3a3a), 1); };
    // The top edge of the frame, and the divider between the two buttons.
    const juce::Rectangle<int> top (frame.getX() + 4, frame.getY(), frame.getWidth() - 8, 1);
    const int dividerX = (inWindow (recent).getRight() + inWindow (clear).getX()) / 2;
    const juce::Rectangle<int> divider (dividerX, frame.getY() + 4, 1, frame.getHeight() - 8);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return countPixels (top, outline) == top.getWidth(); }, quillo::test::failureDeadline));
    EXPECT_EQ (countPixels (divider, outline), divider.getHeight());
}

TEST_F (ContentOverlaysWindow, AnEmptyLibraryIsWelcomedUntilItWatchesAFolder)
{
    // Empty, also after an earlier test of this process watched a folder.
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        for (const auto& folder : WatchedFolderRows::getWatchedFolders (db, false))
            ASSERT_TRUE (WatchedFolderRows::removeWatchedFolder (db, folder.id));
    }
    editor->getSidebar().refreshFolders (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return welcomeTitlePainted(); }, quillo::test::failureDeadline));
    addMidiFolder ({ "a.mid" });
    editor->getSidebar().refreshFolders (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! welcomeTitlePainted(); }, quillo::test::failureDeadline));
}

TEST_F (ContentOverlaysWindow, TheHelpVeilCoversTheTogglesAndTheSplitters)
{
    editor->getHeader().showHelp();
    auto* help = editor->getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help);
    ASSERT_NE (help, nullptr);
    auto& content = editor->getContent();
    std::vector<juce::Component*> controls;
    for (auto* button : childrenOf<juce::Button> (content))
        if (button->getName().endsWith (" collapse") && button->isVisible() && button->getParentComponent() == &content)
            controls.push_back (button);
    for (auto* handle : childrenOf<QuilloBrowseEditor::VResizer> (content))
        if (handle->isVisible() && ! handle->getBounds().isEmpty())
            controls.push_back (handle);
    ASSERT_GE (controls.size(), 5u);
    for (auto* control : controls)
    {
        SCOPED_TRACE (control->getName());
        const auto centre = control->getBounds().getCentre();
        EXPECT_EQ (content.getComponentAt (centre), help);
        EXPECT_GT (content.getIndexOfChildComponent (help), content.getIndexOfChildComponent (control));
    }
}

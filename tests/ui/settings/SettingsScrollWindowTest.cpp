// The settings pages in a real window at the smallest comfortable window size: a page
// taller than the page area gets a vertical scroll bar, and dragging it reaches the
// page's last row.
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/settings/SettingsTabBase.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/window/SettingsHost.h"

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class SettingsScrollWindow : public EditorWindowFixture
{
};
} // namespace

TEST_F (SettingsScrollWindow, ATallPageShowsAScrollBarThatReachesItsLastRow)
{
    editor->setSize (880, 620);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getWidth() == 880 && editor->getHeight() == 620; }, quillo::test::failureDeadline));
    editor->getSettingsHost().showSettings();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings) != nullptr && editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->isShowing(); }, quillo::test::failureDeadline));
    auto& body = editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->getBody();

    for (const int page : { quillo::ui::kGeneralTabIndex, quillo::ui::kSupportTabIndex })
    {
        SCOPED_TRACE (page);
        body.showTab (page);
        auto& viewport = body.getViewport();
        auto* shown = viewport.getViewedComponent();
        ASSERT_NE (shown, nullptr);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return shown->getHeight() > viewport.getHeight(); }, quillo::test::failureDeadline))
            << "the page fits: " << shown->getHeight() << " in " << viewport.getHeight();

        auto& bar = viewport.getVerticalScrollBar();
        ASSERT_TRUE (bar.isShowing());
        const auto barArea = editor->getLocalArea (&bar, bar.getLocalBounds());
        EXPECT_TRUE (editor->getLocalBounds().contains (barArea)) << barArea.toString();
        EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());

        // Drag the thumb from the top of the bar to below its end.
        window->mouseDown ({ barArea.getCentreX(), barArea.getY() + 6 });
        window->mouseDrag ({ barArea.getCentreX(), barArea.getBottom() + 40 });
        window->mouseUp ({ barArea.getCentreX(), barArea.getBottom() + 40 });
        EXPECT_TRUE (pumpMessagesUntil ([&] { return viewport.getViewPositionY() == shown->getHeight() - viewport.getHeight(); }, quillo::test::failureDeadline))
            << viewport.getViewPositionY();
    }
}

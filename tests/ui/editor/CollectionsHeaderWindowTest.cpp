// The Collections section header of the sidebar in a real window.
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/sidebar/SidebarController.h"

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// The tests open the window themselves, through openWithSidebar, because each width needs its own
// window.
class CollectionsHeaderWindow : public EditorWindowTest
{
protected:
    void openWithSidebar (int width)
    {
        // Stored before the window opens, so that the sidebar is laid out at this width from the
        // start.
        settings.setValue ("browseLeftPanelWidth", width);
        openWindow();
    }

    // The right end of the title's letters as painted, from the header's left edge; the
    // scan stops short of the buttons.
    int titleLettersEnd()
    {
        auto& header = editor->getSidebar().getCollectionsHeader();
        // Header bounds in the editor's coordinates, which are also those used to read pixels from
        // the snapshot.
        const auto area = editor->getLocalArea (&header, header.getLocalBounds());
        const auto shot = window->snapshot();
        const auto whole = quillo::ui::leftSectionTitleFont().getStringWidthFloat (header.title.toUpperCase());
        // The button's own text is not the title's.
        const auto button = editor->getLocalArea (header.button.get(), header.button->getLocalBounds());
        // Stays -1 when no bright pixel is found, which fails the caller's comparison.
        int last = -1;
        // Columns run from left to right, so last ends up as the rightmost bright one. The title
        // starts 18 pixels in, and the scan goes 12 past its measured width: a title 90 wide is
        // searched from 18 to 119, unless the header ends sooner.
        for (int x = area.getX() + 18; x < juce::jmin (area.getRight(), area.getX() + 18 + (int) whole + 12); ++x)
            for (int y = area.getY() + 8; y < area.getBottom() - 8; ++y)
                if (! button.contains (x, y) && shot.getPixelAt (x, y).getBrightness() > 0.35f)
                    last = x - area.getX();
        return last;
    }

    // The overlay has to exist and also be showing; one that is built but hidden does not count.
    bool genreEditorOpen() const { return editor->getOverlays().getOverlayIfOpen<quillo::ui::GenreEditorPanel> (OverlayTag::genreEditor) != nullptr && editor->getOverlays().getOverlayIfOpen<quillo::ui::GenreEditorPanel> (OverlayTag::genreEditor)->isShowing(); }
};
} // namespace

TEST_F (CollectionsHeaderWindow, TheGenresButtonOpensTheGenreEditorAndLeavesTheSectionOpen)
{
    openWithSidebar (300);
    auto& e = *editor;
    auto& header = e.getSidebar().getCollectionsHeader();
    auto& genres = *header.button;
    ASSERT_TRUE (genres.isShowing());
    ASSERT_TRUE (header.buttonShown());
    ASSERT_EQ (genres.getButtonText(), "Genres");
    ASSERT_TRUE (e.getSidebar().getCollectionsList().isShowing());
    // Button and pill stand in for each other: at width 300 the button has room, so the pill is
    // off.
    EXPECT_FALSE (e.getSidebar().getCollectionsModel().genresPillShown);

    window->click (centreOf (genres));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return genreEditorOpen(); }, quillo::test::failureDeadline));
    // The button lies inside the section header, so this checks that a click on it does not also
    // fold the list away.
    EXPECT_TRUE (e.getSidebar().getCollectionsList().isVisible());
}

// At every sidebar width the title reads whole; where the header has no room for the
// Genres button, the "By Genre" row's pill opens the genre editor instead.
TEST_F (CollectionsHeaderWindow, TheTitleReadsWholeAndTheGenreEditorStaysWithinReach)
{
    struct Case
    {
        int sidebar;
        bool headerButton;
    };
    const Case cases[] = { { 184, false }, { 300, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sidebar);
        // The first case finds no window yet. Later ones take down the old window before the
        // editor it shows, then open a new one at the next width.
        if (window != nullptr)
        {
            window.reset();
            editor.reset();
        }
        openWithSidebar (c.sidebar);
        auto& header = editor->getSidebar().getCollectionsHeader();
        const auto whole = quillo::ui::leftSectionTitleFont().getStringWidthFloat (header.title.toUpperCase());
        // The letters must reach the measured end of the title, less 4 pixels for faint edges: a
        // title 90 wide has to be painted up to at least 104.
        EXPECT_GE (titleLettersEnd(), 18 + (int) whole - 4);
        EXPECT_EQ (header.buttonShown(), c.headerButton);

        auto& model = editor->getSidebar().getCollectionsModel();
        EXPECT_EQ (model.genresPillShown, ! c.headerButton);
        // With the button shown there is no pill to click, and the test above already covers the
        // button.
        if (c.headerButton)
            continue;
        auto& list = editor->getSidebar().getCollectionsList();
        const int row = model.headerRowOf (quillo::ui::CollectionsListModel::Group::Genre);
        ASSERT_GE (row, 0);
        const auto rowArea = list.getRowPosition (row, true);
        // The pill's bounds are relative to its row, so the row's position in the list is added
        // before the centre is converted to editor coordinates for the click.
        const auto pill = quillo::ui::CollectionsListModel::genresPillBounds (rowArea.getWidth(), rowArea.getHeight()) + rowArea.getPosition();
        window->click (editor->getLocalPoint (&list, pill.getCentre()));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return genreEditorOpen(); }, quillo::test::failureDeadline));
    }
}

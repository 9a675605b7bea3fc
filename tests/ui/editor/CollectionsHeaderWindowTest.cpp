// The Collections section header of the sidebar in a real window.
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/toolkit/StyledButton.h"

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class CollectionsHeaderWindow : public EditorWindowFixture
{
};
} // namespace

TEST_F (CollectionsHeaderWindow, TheGenresButtonOpensTheGenreEditorAndLeavesTheSectionOpen)
{
    auto& e = *editor;
    auto& header = e.getCollectionsHeader();
    auto& genres = *header.button;
    ASSERT_TRUE (genres.isShowing());
    ASSERT_EQ (genres.getButtonText(), "Genres");
    ASSERT_TRUE (e.getCollectionsList().isShowing());

    window->click (centreOf (genres));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return e.getGenreEditor() != nullptr && e.getGenreEditor()->isShowing(); }, 5000ms));
    EXPECT_TRUE (e.getCollectionsList().isVisible());
}

// The window at the sizes a person gives it: a first window opens at a size where every
// area has room, fitted to the screen, and from the smallest comfortable size up to a
// full-HD screen, at 100 % and 125 %, no drawer tab, button, column title or grid cell
// shows a cut text and no control lies outside the window.
#include "core/stack/MidiStackModel.h"
#include "tests/support/ComponentTree.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/editor/DrawerTabStrip.h"
#include "ui/editor/UiScale.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloLookAndFeel.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/toolkit/ToolText.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class WindowSizesWindow : public EditorWindowTest
{
protected:
    // Shown, and not inside a scrolling area (whose rows may lie beyond its edge).
    static bool shownOutsideViewports (juce::Component& c)
    {
        if (! c.isShowing())
            return false;
        for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
            if (dynamic_cast<juce::Viewport*> (p) != nullptr)
                return false;
        return true;
    }

    // What a person sees wrong at the window's present size, one line each.
    juce::StringArray faults() const
    {
        juce::StringArray found;
        const auto window = editor->getLocalBounds();
        for (auto* button : childrenOf<juce::Button> (*editor))
        {
            if (! shownOutsideViewports (*button) || button->getWidth() <= 0 || button->getHeight() <= 0)
                continue;
            const auto area = editor->getLocalArea (button, button->getLocalBounds());
            if (! window.contains (area))
                found.add ("outside the window: " + button->getName() + " \"" + button->getButtonText() + "\" at " + area.toString());
            if (auto* styled = dynamic_cast<quillo::ui::StyledButton*> (button))
                if (styled->textIsCut())
                    found.add ("cut button: \"" + styled->getButtonText() + "\" shows \"" + styled->shownText() + "\"");
        }

        // Drawer tabs: clear of the toggles over the strip, each name whole in its tab or no names at all.
        auto& strip = editor->getDrawerTabs();
        for (auto* button : childrenOf<juce::Button> (*editor))
            if (button->isShowing() && (button->getName() == "Tool header collapse" || button->getName() == "Tools collapse"))
                for (int slot = 0; slot < 10; ++slot)
                {
                    const auto tab = editor->getLocalArea (&strip, strip.tabBounds (slot));
                    if (! tab.isEmpty() && tab.intersects (editor->getLocalArea (button, button->getLocalBounds())))
                        found.add (button->getName() + " covers drawer tab " + juce::String (slot));
                }
        if (strip.isShowing() && strip.layout() == QuilloBrowseEditor::DrawerTabStrip::Layout::twoRows && strip.namesFitTabs())
        {
            const auto order = strip.order();
            const auto font = quillo::ui::uiFont (13.0f, juce::Font::bold);
            for (int slot = 0; slot < 10; ++slot)
            {
                const auto name = quillo::ui::ToolText::name (order[(size_t) slot]);
                if (font.getStringWidthFloat (name) > (float) (strip.tabBounds (slot).getWidth() - 8))
                    found.add ("cut drawer tab: " + name);
            }
        }
        addCutColumnTitles (found);
        addCutGridCellNames (found);
        return found;
    }

    // Every shown column of the file table reads its whole title beside its funnel and sort arrow.
    void addCutColumnTitles (juce::StringArray& found) const
    {
        auto& table = editor->getFileTable();
        if (! table.isShowing())
            return;
        using LookAndFeel = quillo::ui::QuilloLookAndFeel;
        auto& header = table.getHeader();
        const auto font = quillo::ui::tableHeaderFont();
        for (int i = 0; i < header.getNumColumns (true); ++i)
        {
            const int id = header.getColumnIdOfIndex (i, true);
            const auto title = header.getColumnName (id);
            const bool sorted = header.getSortColumnId() == id;
            const int room = header.getColumnWidth (id) - LookAndFeel::titleMargins (LookAndFeel::showsFilterFunnel (id), sorted);
            if (font.getStringWidthFloat (title) > (float) room)
                found.add ("cut column title: \"" + title + "\" in " + juce::String (header.getColumnWidth (id)) + " px");
        }
    }

    // An empty grid cell that shows text shows its row's whole name; the set title shows at
    // least its first word, or nothing.
    void addCutGridCellNames (juce::StringArray& found) const
    {
        auto* grid = editor->getMidiStackGrid();
        if (grid == nullptr || ! grid->isShowing())
            return;
        const auto title = grid->shownSetTitle();
        const auto titleFont = quillo::ui::uiFont (13.0f, juce::Font::bold);
        if (titleFont.getStringWidthFloat (title.text) > (float) title.area.getWidth()
            || (title.text.isNotEmpty() && ! title.text.startsWith (processor->getMidiStackSetName().upToFirstOccurrenceOf (" ", false, false))))
            found.add ("cut set title: \"" + title.text + "\" in " + juce::String (title.area.getWidth()) + " px");
        const auto shot = grid->createComponentSnapshot (grid->getLocalBounds(), true, 1.0f);
        const auto font = quillo::ui::uiFont (12.0f);
        const auto geometry = grid->geometry();
        for (int row = 0; row < 4; ++row)
        {
            const auto cell = geometry.cell (row, 0);
            if (cell.getWidth() < 8 || cell.getHeight() < 8)
                continue;
            const auto background = shot.getPixelAt (cell.getX() + 3, cell.getCentreY());
            int text = 0;
            for (int y = cell.getCentreY() - 5; y <= cell.getCentreY() + 5; ++y)
                for (int x = cell.getX() + 3; x < cell.getRight() - 3; ++x)
                    text += std::abs (shot.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.05f ? 1 : 0;
            const auto name = MidiStackModel::rowName (row);
            if (text > 0 && font.getStringWidthFloat (name) > (float) cell.getWidth() - 4.0f)
                found.add ("cut grid cell name: " + name + " in " + juce::String (cell.getWidth()) + " px");
        }
    }

    bool showAt (int w, int h, float scale)
    {
        editor->applyScale (scale);
        editor->setSize (w, h);
        return pumpMessagesUntil ([&] { return editor->getWidth() >= juce::jmin (w, 10000) && editor->getHeight() >= h; }, 5000ms);
    }
};
} // namespace

TEST_F (WindowSizesWindow, AFirstWindowOpensAtTheRoomyDefaultFittedToTheScreen)
{
    auto root = settings.loadObject();
    root.getDynamicObject()->removeProperty ("browseWindowW");
    root.getDynamicObject()->removeProperty ("browseWindowH");
    settings.writeObject (root);

    auto& e = openWindow();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto expected = quillo::ui::Ui::fittedDefaultSize (display->userArea, 1.0f);
    EXPECT_EQ (e.getWidth(), expected.x);
    EXPECT_EQ (e.getHeight(), expected.y);
    // On the test screen (1600 x 1000) the whole default fits.
    if (display->userArea.getWidth() >= 1600 && display->userArea.getHeight() >= 1000)
    {
        EXPECT_EQ (juce::Point<int> (e.getWidth(), e.getHeight()), juce::Point<int> (1400, 860));
    }
    EXPECT_TRUE (faults().isEmpty()) << faults().joinIntoString ("\n");

    // Small screens get what fits, never less than the smallest layout.
    EXPECT_EQ (quillo::ui::Ui::fittedDefaultSize ({ 0, 0, 1280, 800 }, 1.0f), juce::Point<int> (1232, 704));
    EXPECT_EQ (quillo::ui::Ui::fittedDefaultSize ({ 0, 0, 1280, 800 }, 1.25f), juce::Point<int> (985, 563));
    EXPECT_EQ (quillo::ui::Ui::fittedDefaultSize ({ 0, 0, 640, 480 }, 1.0f), juce::Point<int> (720, 460));
    EXPECT_EQ (quillo::ui::Ui::fittedDefaultSize ({ 0, 0, 2560, 1440 }, 2.0f), juce::Point<int> (1256, 672));
}

TEST_F (WindowSizesWindow, FromTheComfortableSizeToFullHdNothingIsCutOrOutside)
{
    openWindow();
    const juce::Point<int> sizes[] = { { 880, 620 }, { 1024, 700 }, { 1280, 800 }, { 1400, 860 }, { 1600, 1000 }, { 1920, 1080 } };
    for (const float scale : { 1.0f, 1.25f })
        for (const auto size : sizes)
        {
            // At 125 % the window is never smaller than the comfortable layout.
            const int w = juce::jmax (size.x, quillo::ui::Ui::scaledCeil (quillo::ui::Ui::kComfortableLogicalW, scale));
            const int h = juce::jmax (size.y, quillo::ui::Ui::scaledCeil (quillo::ui::Ui::kComfortableLogicalH, scale));
            SCOPED_TRACE (juce::String (w) + " x " + juce::String (h) + " at " + juce::String (scale));
            ASSERT_TRUE (showAt (w, h, scale));
            // Sorted by name, then by a column that also shows a filter funnel.
            editor->getFileTable().getHeader().setSortColumnId (scale == 1.0f ? 2 : 5, true);
            // Every tool of the drawer in turn, as a person would click through them.
            auto& strip = editor->getDrawerTabs();
            for (int tool = 0; tool < 10; ++tool)
            {
                SCOPED_TRACE (quillo::ui::ToolText::name (tool));
                strip.onSelect (tool);
                const auto found = faults();
                EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
            }
        }
}

TEST_F (WindowSizesWindow, ABiggerScaleKeepsTheWindowOnTheScreenWithinReachOfItsScaleBox)
{
    settings.setValue ("browseWindowW", 1400);
    settings.setValue ("browseWindowH", 860);
    auto& e = openWindow();
    ASSERT_EQ (e.getWidth(), 1400);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->userArea;

    // 125 % chosen in the header's scale box, as a person does.
    auto& box = e.getScaleBox();
    box.setSelectedId (3, juce::sendNotificationSync);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getUiScale() == 1.25f; }, 5000ms));
    EXPECT_LE (e.getWidth(), screen.getWidth());
    EXPECT_LE (e.getHeight(), screen.getHeight());
    const auto boxArea = e.getLocalArea (&box, box.getLocalBounds());
    EXPECT_TRUE (e.getLocalBounds().contains (boxArea) && screen.getWidth() >= boxArea.getRight()) << boxArea.toString();
    EXPECT_TRUE (faults().isEmpty()) << faults().joinIntoString ("\n");
}

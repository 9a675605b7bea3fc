// What a person reads in the real window over a real library, at the comfortable size
// (880 x 620) unless a case needs more room: each text says what it should, whole, and
// nothing covers it.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/FileTableBox.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/midistack/GridCellPainter.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/variations/VariationCard.h"
#include "ui/variations/VariationRequest.h"
#include "ui/variations/VariationsPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));

int widthOf (const juce::Font& font, const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)); }

class ReadableTextsWindow : public LibraryEditorFixture
{
protected:
    juce::Point<int> rowPoint (int row) const
    {
        auto& table = editor->getBrowse().getFileTable();
        const auto r = table.getRowPosition (row, true);
        return editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 200));
    }

    juce::Point<int> centreOf (const juce::Component& c) const { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    quillo::ui::InspectorPanel& inspector() const { return editor->getInspectorArea().getInspector(); }

    // Clicks a list row and waits until the inspector shows its file.
    void selectRow (int row)
    {
        ASSERT_TRUE (settleList());
        window->click (rowPoint (row));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector().model().hasFile() && inspector().model().getRecord().id == ids[(size_t) row]; },
                                        failureDeadline));
    }

    // Clicks a tool's tab in the drawer's strip.
    void openTool (int tool)
    {
        auto& strip = editor->getToolDrawer().getTabs();
        const auto order = strip.order();
        const auto slot = (int) (std::find (order.begin(), order.end(), tool) - order.begin());
        window->click (editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return strip.getActiveTool() == tool; }, failureDeadline));
    }

    quillo::ui::StatusPanel& footer() const { return editor->getFooter(); }

    // The window again, at another saved size.
    void reopenAt (int width, int height)
    {
        window.reset();
        editor.reset();
        settings.setValue ("browseWindowW", width);
        settings.setValue ("browseWindowH", height);
        openWindow();
    }

    // The first visible button of the window whose text contains the words.
    juce::Button* buttonWith (const juce::String& words) const
    {
        std::function<juce::Button* (juce::Component&)> find = [&] (juce::Component& c) -> juce::Button*
        {
            if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && b->isShowing() && b->getButtonText().contains (words))
                return b;
            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };
        return find (*editor);
    }
};
} // namespace

TEST_F (ReadableTextsWindow, TheFooterNamesTheFileTheInspectorPlays)
{
    selectRow (1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! inspector().getThumbnail().getGutter().buttons.empty(); }, failureDeadline));
    const auto& play = inspector().getThumbnail().getGutter().buttons.front();
    ASSERT_EQ (play.id, "play");
    window->click (editor->getLocalPoint (&inspector().getThumbnail().getGutter(), play.bounds.getCentre()));
    render (8);
    ASSERT_EQ (sounding(), ids[1]);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return footer().leftText.startsWith ("Playing"); }, failureDeadline)) << footer().leftText;
    EXPECT_EQ (footer().leftText, "Playing: b.mid");
}

TEST_F (ReadableTextsWindow, TheFootersNoticeEndsBeforeTheResizeCorner)
{
    // A notice longer than half the footer, drawn right-aligned against its end.
    editor->showReceipt (juce::String::repeatedString ("Copied to the folder ", 8) + "end", false);
    auto& panel = footer();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.rightText.isNotEmpty(); }, failureDeadline));
    TestWindow::pump();
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), false, 1.0f);
    const auto foot = editor->getLocalArea (&panel, panel.getLocalBounds());
    const int corner = 18;
    ASSERT_EQ (foot.getRight(), editor->getWidth()) << "the footer runs to the window's corner";
    int inkUnderCorner = 0, inkBefore = 0;
    for (int y = 2; y < image.getHeight() - 2; ++y)
        for (int x = image.getWidth() - 40; x < image.getWidth() - 1; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                ++(x >= image.getWidth() - corner ? inkUnderCorner : inkBefore);
    EXPECT_GT (inkBefore, 0) << "the notice is drawn up to the corner";
    EXPECT_EQ (inkUnderCorner, 0) << "the notice runs under the resize corner";
}

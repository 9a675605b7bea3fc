// The inspector's thumbnail in the real window over a real library, as a person uses it:
// the play button's hover text after a press, and the pitch range and picture through a
// Key Shift edited in its panel.
#include "core/split/ChannelExtractor.h"
#include "tests/support/ComponentTree.h"
#include "tests/ui/editor/LibraryEditorFixture.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/keyshift/RootKeyStrip.h"
#include "ui/notes/ThumbnailGutter.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/toolkit/ToolHelpText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillo::test;

namespace
{
class InspectorThumbnailWindow : public LibraryEditorFixture
{
protected:
    void SetUp() override
    {
        LibraryEditorFixture::SetUp();
        if (! ready())
            return;
        // The files' notes C, C#, D, D#, E read as C major, as a scan would store it.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        ASSERT_TRUE (db.execute ("UPDATE midi_files SET key = 'C major'"));
    }

    quillo::ui::InspectorPanel& inspector() const { return editor->getInspectorArea().getInspector(); }

    // The first row of the list clicked, and the inspector showing its file.
    void selectFirstRow()
    {
        ASSERT_TRUE (settleList());
        auto& table = editor->getBrowse().getFileTable();
        const auto row = table.getRowPosition (0, true);
        window->click (editor->getLocalPoint (&table, row.getCentre().withX (row.getX() + 200)));
        ASSERT_TRUE (pumpMessagesUntil ([this] { return inspector().model().hasFile() && inspector().model().getRecord().id == ids[0]
                                                         && ! inspector().getThumbnail().getGutter().buttons.empty(); },
                                        failureDeadline));
    }

    // Lowest and highest note the inspector's thumbnail draws.
    std::pair<int, int> drawnPitches() const
    {
        const auto& model = inspector().getThumbnail().getModel();
        if (! model.hasPattern() || model.getPattern().notes.empty())
            return { -1, -1 };
        const auto& notes = model.getPattern().notes;
        const auto [low, high] = std::minmax_element (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a.pitch < b.pitch; });
        return { low->pitch, high->pitch };
    }
};

// Hovering the play button after pressing it: its glyph and what it says agree.
TEST_F (InspectorThumbnailWindow, ThePlayButtonSaysWhatItDoesAfterAPress)
{
    selectFirstRow();
    auto& gutter = inspector().getThumbnail().getGutter();
    const auto tips = childrenOf<juce::TooltipWindow> (*editor);
    ASSERT_EQ (tips.size(), 1u) << "the window shows hover texts";

    const auto centre = gutter.buttons.front().bounds.getCentre();
    const auto at = editor->getLocalPoint (&gutter, centre);
    // The pointer rests on the button, as the hand that presses it.
    juce::Desktop::setMousePosition (gutter.localPointToGlobal (centre));
    window->moveMouse (at);
    ASSERT_EQ (gutter.buttons.front().id, "play");
    EXPECT_EQ (tips.front()->getTipFor (gutter), "Play");

    struct Press
    {
        const char* id;
        juce::int64 sounding;
        const char* says;
    };
    for (const auto& press : { Press { "stop", ids[0], "Stop" }, Press { "play", -1, "Play" } })
    {
        window->click (at);
        ASSERT_TRUE (pumpMessagesUntil ([&] {
            render (1);
            return sounding() == press.sounding && gutter.buttons.front().id == press.id;
        }, failureDeadline)) << "the button turns to " << press.id;
        EXPECT_EQ (tips.front()->getTipFor (gutter), juce::String (press.says)) << "over the " << press.id << " button";
    }
}

// Key Shift switched on in its panel, E picked, Transpose on, then F: the inspector's range
// and thumbnail follow each edit, as the audition does, with the row left selected.
TEST_F (InspectorThumbnailWindow, TheRangeAndThePictureFollowKeyShiftEdits)
{
    selectFirstRow();
    auto& panel = inspector();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.model().getRangeText() == ChannelExtractor::formatNoteRange (60, 64); }, failureDeadline));

    // The Key Shift tab of the drawer, clicked.
    auto& drawer = editor->getToolDrawer();
    const auto& order = drawer.getOrder();
    const auto slot = (int) (std::find (order.begin(), order.end(), (int) quillo::ui::ToolHelpText::Tool::KeyShift) - order.begin());
    auto& strip = drawer.getTabs();
    window->click (editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre()));
    auto* keyShift = drawer.keyShift();
    ASSERT_TRUE (keyShift != nullptr && keyShift->isShowing());

    const auto clickIn = [&] (juce::Rectangle<int> area)
    {
        ASSERT_FALSE (area.isEmpty());
        window->click (editor->getLocalPoint (keyShift, area.getCentre()));
    };
    const auto targetKey = [&] (int root) { return keyShift->getLayout().targetStrip.keys[(size_t) root]; };
    const auto toggle = [&] (const juce::Component& c) { return c.getBoundsInParent(); };

    struct Edit
    {
        const char* what;
        std::function<void()> click;
        int low, high; // the range the inspector then shows and its thumbnail draws
    };
    const Edit edits[] = {
        { "Key Shift on", [&] { clickIn (toggle (keyShift->getEnableToggle())); }, 60, 64 },      // the file's own key
        { "target E", [&] { clickIn (targetKey (4)); }, 59, 64 },                                 // C mapped to E major's B
        { "Transpose on", [&] { clickIn (toggle (keyShift->getTransposeToggle())); }, 64, 68 },   // C to E: up 4
        { "target F", [&] { clickIn (targetKey (5)); }, 65, 69 },                                 // C to F: up 5
    };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        edit.click();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.model().getRangeText() == ChannelExtractor::formatNoteRange (edit.low, edit.high)
                                                      && drawnPitches() == std::make_pair (edit.low, edit.high); }, failureDeadline))
            << "the inspector shows " << panel.model().getRangeText() << ", its thumbnail draws " << drawnPitches().first << ".."
            << drawnPitches().second;
    }
}
} // namespace

// The inspector's thumbnail in the real window over a real library, as a person uses it:
// the play button's hover text after a press.
#include "tests/support/ComponentTree.h"
#include "tests/ui/editor/LibraryEditorFixture.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/ThumbnailGutter.h"
#include "ui/shell/inspector/InspectorArea.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
class InspectorThumbnailWindow : public LibraryEditorFixture
{
protected:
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
} // namespace

// The note picker's geometry, picks, previews and row steps.
#include "ui/drummap/PianoKeyboardSelectorPanel.h"

#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace
{
using quillo::ui::PianoKeyboardSelectorPanel;
using Row = DrumMapProcessor::DrumMapRow;

TEST (PianoKeyboardSelectorTest, OpeningScrollAndNames)
{
    EXPECT_EQ (PianoKeyboardSelectorPanel (0, -1, nullptr, false).scrollX, 240.0f);
    EXPECT_EQ (PianoKeyboardSelectorPanel (0, 0, nullptr, false).scrollX, 0.0f);
    EXPECT_EQ (PianoKeyboardSelectorPanel (0, 127, nullptr, false).scrollX, 1504.0f);
    EXPECT_EQ (PianoKeyboardSelectorPanel (0, 400, nullptr, false).scrollX, 1504.0f);
    EXPECT_EQ (PianoKeyboardSelectorPanel::getNoteName (0), "C-2");
    EXPECT_EQ (PianoKeyboardSelectorPanel::getNoteName (36), "C1");
    EXPECT_EQ (PianoKeyboardSelectorPanel::getNoteName (60), "C3");
    EXPECT_EQ (PianoKeyboardSelectorPanel::getNoteName (127), "G8");
    EXPECT_EQ (PianoKeyboardSelectorPanel::getNoteName (-1), "-");
}

TEST (PianoKeyboardSelectorTest, BlackKeysWinOverWhiteKeys)
{
    PianoKeyboardSelectorPanel picker (0, 0, nullptr, true);
    picker.setSize (938, 287);
    // Scroll 0: C at component x 37..69, C# at 59..79 (black keys end at y 170).
    EXPECT_EQ (picker.findNoteInKeyboard ({ 62, 100 }), 1);
    EXPECT_EQ (picker.findNoteInKeyboard ({ 62, 200 }), 0);
    EXPECT_EQ (picker.findNoteInKeyboard ({ 50, 100 }), 0);
    EXPECT_EQ (picker.findNoteInKeyboard ({ 62, 60 }), PianoKeyboardSelectorPanel::noKey);
    EXPECT_EQ (picker.findNoteInKeyboard ({ 62, 255 }), PianoKeyboardSelectorPanel::noKey);
    picker.scrollX = 1504.0f;
    EXPECT_EQ (picker.findNoteInKeyboard ({ 37 + 2399 - 1504, 200 }), 127);
}

TEST (PianoKeyboardSelectorTest, TheWheelAndTheOverviewScrollWithinTheKeyboard)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    PianoKeyboardSelectorPanel picker (0, 0, nullptr, true);
    quillo::test::TestWindow window (picker, 938, 287);
    ASSERT_EQ (picker.scrollX, 0.0f);
    window.wheel ({ 400, 150 }, 1.0f);
    EXPECT_EQ (picker.scrollX, 96.0f);
    window.wheel ({ 400, 150 }, -5.0f);
    EXPECT_EQ (picker.scrollX, 0.0f);

    // The overview strip starts at x 39: a press at its middle centres the middle of the keyboard,
    // and a drag past either end stops at the first or last position.
    window.mouseDown ({ 39 + 430, 20 });
    EXPECT_FLOAT_EQ (picker.scrollX, 752.0f);
    window.mouseDrag ({ 937, 20 });
    EXPECT_EQ (picker.scrollX, 1504.0f);
    window.mouseDrag ({ 0, 20 });
    EXPECT_EQ (picker.scrollX, 0.0f);
    window.mouseUp ({ 0, 20 });
    EXPECT_FALSE (picker.draggingOverview);
}

// Clicks in the window: a black key over its white neighbour, the white key below it, the
// None key, the two scroll buttons and the row steps; each pick is written into the row and
// named at once.
TEST (PianoKeyboardSelectorTest, AClickPicksTheKeyUnderItAndTheButtonsScrollAnOctave)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    std::vector<Row> rows { { 36, "Kick", -1, "", "" }, { 1, "Low", -1, "", "" } };
    std::vector<std::pair<int, int>> picked;
    PianoKeyboardSelectorPanel picker (0, 0, &rows, true);
    picker.onNotePicked = [&] (int n, int r)
    {
        picked.push_back ({ n, r });
        rows[(size_t) r].sourceNote = n;
    };
    quillo::test::TestWindow window (picker, 938, 320);
    ASSERT_EQ (picker.scrollX, 0.0f);

    window.click ({ 62, 100 }); // C# over the C
    window.click ({ 62, 200 }); // the C below it
    window.click ({ 20, 150 }); // the None key
    EXPECT_EQ (picked, (std::vector<std::pair<int, int>> { { 1, 0 }, { 0, 0 }, { -1, 0 } }));
    EXPECT_EQ (picker.selectedNote, -1);
    window.click ({ 62, 100 });
    EXPECT_EQ (picker.keyInfo[1].name, "Kick") << "the first row naming the note, its own row";
    window.click ({ 62, 40 }); // between the strip and the keys: nothing
    EXPECT_EQ (picked.size(), 4u);

    const int m = (938 - 860) / 2;
    window.click ({ m + 870, 20 });
    EXPECT_EQ (picker.scrollX, 224.0f);
    window.click ({ m - 20, 20 });
    window.click ({ m - 20, 20 });
    EXPECT_EQ (picker.scrollX, 0.0f);

    // The footer's buttons step to the next row and back, keeping what was clicked.
    ASSERT_TRUE (picker.nextButton->isVisible());
    window.click (picker.nextButton->getBounds().getCentre());
    EXPECT_EQ (picker.rowIndex, 1);
    EXPECT_EQ (picker.selectedNote, 1);
    EXPECT_EQ (picker.lastClickedNote, 1);
    EXPECT_FALSE (picker.nextButton->isVisible());
    window.click (picker.prevButton->getBounds().getCentre());
    EXPECT_EQ (picker.rowIndex, 0);
    EXPECT_EQ (picked.size(), 4u) << "stepping picks nothing";
}

TEST (PianoKeyboardSelectorTest, PreviewNoteOffsAndNames)
{
    std::vector<Row> rows { { 36, "Kick", 36, "", "" }, { 38, "Snare", 38, "", "" }, { 36, "Other kick", 40, "", "" }, { 42, " - ", 42, "", "" } };
    std::vector<juce::String> calls;
    PianoKeyboardSelectorPanel picker (1, 38, &rows, true);
    picker.onNotePressed = [&] (int n) { calls.push_back ("on " + juce::String (n)); };
    picker.onNoteReleased = [&] (int n) { calls.push_back ("off " + juce::String (n)); };
    picker.onNotePicked = [&] (int n, int r) { rows[(size_t) r].sourceNote = n; };
    picker.pick (40);
    picker.pick (40);
    picker.pick (41);
    picker.pick (-1);
    EXPECT_EQ (calls, (std::vector<juce::String> { "on 40", "on 40", "off 40", "on 41", "off 41" }));
    EXPECT_EQ (picker.selectedNote, -1);

    // The first row naming a note wins; "-" and blanks name nothing.
    EXPECT_EQ (picker.keyInfo[36].name, "Kick");
    EXPECT_EQ (picker.keyInfo[36].group, DrumGroup::Kick);
    EXPECT_EQ (picker.keyInfo[42].name, "");
}

TEST (PianoKeyboardSelectorTest, RowButtonsAndAGoneOwner)
{
    std::vector<Row> rows { { 36, "", 0, "", "" }, { 37, "", 0, "", "" }, { 38, "", 0, "", "" } };
    PianoKeyboardSelectorPanel picker (0, 36, &rows, true);
    EXPECT_FALSE (picker.prevButton->isVisible());
    EXPECT_TRUE (picker.nextButton->isVisible());
    EXPECT_EQ (picker.nextButton->getButtonText(), "C#1 ->");
    picker.navigateToRow (1);
    EXPECT_EQ (picker.prevButton->getButtonText(), "<- C1");
    EXPECT_EQ (picker.nextButton->getButtonText(), "D1 ->");
    picker.navigateToRow (1);
    EXPECT_EQ (picker.rowIndex, 2);
    EXPECT_TRUE (picker.prevButton->isVisible());
    EXPECT_FALSE (picker.nextButton->isVisible());

    PianoKeyboardSelectorPanel single (0, 36, &rows, true);
    rows.resize (1);
    single.updateNavigationButtons();
    EXPECT_FALSE (single.prevButton->isVisible());
    EXPECT_FALSE (single.nextButton->isVisible());

    PianoKeyboardSelectorPanel none (0, 5, nullptr, true);
    EXPECT_FALSE (none.prevButton->isVisible());
    EXPECT_FALSE (none.nextButton->isVisible());

    // Once the owner is gone nothing reads the rows, and closing sends the last note-off.
    std::vector<int> offs;
    {
        auto owned = std::make_unique<std::vector<Row>> (std::vector<Row> { { 36, "Kick", 0, "", "" }, { 38, "Snare", 0, "", "" } });
        auto gone = std::make_shared<std::atomic<bool>> (false);
        auto closing = std::make_unique<PianoKeyboardSelectorPanel> (0, 36, owned.get(), true);
        closing->ownerGone = gone;
        closing->onNoteReleased = [&offs] (int n) { offs.push_back (n); };
        closing->pick (38);
        gone->store (true);
        owned.reset();
        closing->navigateToRow (1);
        closing->rebuildKeyInfo();
        EXPECT_EQ (closing->rowIndex, 0);
        EXPECT_EQ (closing->keyInfo[36].name, "");
    }
    EXPECT_EQ (offs, (std::vector<int> { 38 }));
}
} // namespace

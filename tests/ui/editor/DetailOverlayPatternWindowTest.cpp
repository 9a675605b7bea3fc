#include "tests/ui/fileops/EditorWindowFixture.h"

#include "tests/support/MidiFileBuilder.h"
#include "ui/browse/FileTableModel.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/notes/DetailPianoRollOverlay.h"

#include <atomic>

namespace
{
using namespace std::chrono_literals;

class DetailOverlayPatternWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        if (editor == nullptr)
            return;
        quillo::test::MidiFileBuilder().timeSignature (0, 0).notes (0, { { 40, 0, 480 }, { 52, 480, 480 } }).writeTo (file);
        LibraryBrowse::BrowseRow row;
        row.id = 7;
        row.filePath = file.getFullPathName();
        ASSERT_NE (editor->getLiveModel(), nullptr);
        editor->getLiveModel()->virtualRows = { row };
        editor->getLiveState().selectedFileId = 7;
    }
    void TearDown() override
    {
        EditorWindowFixture::TearDown();
        file.getParentDirectory().deleteRecursively();
    }

    // Calls posted so far have had their turn.
    void settle()
    {
        std::atomic<bool> marker { false };
        juce::MessageManager::callAsync ([&marker] { marker = true; });
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&marker] { return marker.load(); }, 20s));
    }

    void setShift (int octaves)
    {
        editor->getLiveModel()->virtualRows[0].octaveOffset = octaves;
    }

    juce::File file = juce::File::createTempFile ("detail").getChildFile ("riff.mid");
};

TEST_F (DetailOverlayPatternWindow, TheOverlayFollowsTheChainAndDropsStaleRenders)
{
    auto& overlay = editor->openDetailPianoRollOverlay ({}, file, 7, false, nullptr);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay.chainPatternUpdates == 1; }, 20s))
        << "nothing cached: a render through the empty chain";
    EXPECT_EQ (overlay.pattern.lowestPitch, 40);
    EXPECT_DOUBLE_EQ (overlay.pattern.beatsPerBar, 4.0) << "a 0/0 metre gives 4 beats";

    setShift (1);
    editor->refreshDetailOverlayPattern();
    setShift (2);
    editor->refreshDetailOverlayPattern();
    // One render at a time in request order: when the second arrives, the first's delivery has had its turn.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay.chainPatternUpdates >= 2; }, 20s));
    EXPECT_EQ (overlay.chainPatternUpdates, 2) << "the first of two quick requests is dropped";
    EXPECT_EQ (overlay.pattern.lowestPitch, 64);
    EXPECT_EQ (overlay.chainSemitones, 24);

    // Another selection: the overlay stays on its file and nothing is rendered.
    editor->getLiveState().selectedFileId = 8;
    editor->refreshDetailOverlayPattern();
    settle();
    EXPECT_EQ (overlay.chainPatternUpdates, 2);

    // Closed while its render runs: the result finds nothing.
    editor->getLiveState().selectedFileId = 7;
    editor->refreshDetailOverlayPattern();
    editor->closeDetailPianoRollOverlay();
    EXPECT_EQ (editor->getDetailOverlay(), nullptr);

    auto& raw = editor->openDetailPianoRollOverlay ({}, file, 7, true, nullptr);
    editor->refreshDetailOverlayPattern();
    settle();
    EXPECT_EQ (raw.chainPatternUpdates, 0) << "an overlay on the raw notes never follows the chain";
}
} // namespace

namespace
{
// The tool panels not built yet stand in and record the window's calls in their order.
TEST_F (DetailOverlayPatternWindow, TheWindowReachesThePanelsInTheirOrder)
{
    auto lastCall = [this] (int tool) { return editor->getPlaceholderTool (tool)->calls.back(); };
    editor->getLiveState().selectedFileId = 0;
    editor->updateInspector();
    // Groove, Rhythm Transform, Variations (Split, Analysis and Hooks are built).
    const int emptied[] = { 6, 9, 1 };
    for (size_t i = 0; i < std::size (emptied); ++i)
    {
        EXPECT_EQ (lastCall (emptied[i]).second, "empty") << emptied[i];
        if (i > 0)
            EXPECT_GT (lastCall (emptied[i]).first, lastCall (emptied[i - 1]).first) << emptied[i];
    }

    editor->applySelectedFileLoopReset();
    // Groove, Variations (the drum map, Split, Analysis and Hooks panels are built).
    const int looped[] = { 6, 1 };
    for (size_t i = 0; i < std::size (looped); ++i)
    {
        EXPECT_EQ (lastCall (looped[i]).second, "applyLoopRegion") << looped[i];
        if (i > 0)
            EXPECT_GT (lastCall (looped[i]).first, lastCall (looped[i - 1]).first) << looped[i];
    }
    EXPECT_EQ (lastCall (9).second, "empty") << "rhythm transform shows no loop";
    EXPECT_EQ (editor->getPlaceholderTool (3), nullptr) << "key shift is built";
    EXPECT_EQ (editor->getPlaceholderTool (2), nullptr) << "split is built";
    EXPECT_EQ (editor->getPlaceholderTool (7), nullptr) << "analysis is built";
    EXPECT_EQ (editor->getPlaceholderTool (8), nullptr) << "hooks is built";
}
} // namespace

#include "tests/ui/fileops/EditorWindowFixture.h"

#include "tests/support/MidiFileBuilder.h"
#include "ui/browse/FileTableModel.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/groove/GroovePanel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/rhythm/RhythmTransformPanel.h"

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
    editor->openDetailPianoRollOverlay ({}, file, {}, true, {}, std::nullopt, false, std::nullopt);
    auto* overlay = editor->getDetailOverlay();
    ASSERT_NE (overlay, nullptr);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay->pattern.lowestPitch == 40; }, 20s))
        << "nothing cached: a render through the empty chain";
    EXPECT_DOUBLE_EQ (overlay->pattern.beatsPerBar, 4.0) << "a 0/0 metre gives 4 beats";

    setShift (1);
    editor->refreshDetailOverlayPattern();
    setShift (2);
    editor->refreshDetailOverlayPattern();
    // One render at a time in request order: the newest one is what stays.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay->bakedSemitones == 24; }, 20s));
    settle();
    EXPECT_EQ (overlay->pattern.lowestPitch, 64);
    EXPECT_EQ (overlay->bakedSemitones, 24);

    // Another selection: the overlay stays on its file and nothing is rendered.
    editor->getLiveState().selectedFileId = 8;
    setShift (0);
    editor->refreshDetailOverlayPattern();
    settle();
    EXPECT_EQ (overlay->bakedSemitones, 24);

    // Closed while its render runs: the result finds nothing.
    editor->getLiveState().selectedFileId = 7;
    editor->refreshDetailOverlayPattern();
    overlay->exitModalState (0);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return editor->getDetailOverlay() == nullptr; }, 20s));
    settle();

    // A plain file's overlay (matched by path) never follows the chain.
    setShift (1);
    editor->openDetailPianoRollOverlay ({}, file, {}, false, {}, std::nullopt, false, std::nullopt);
    editor->refreshDetailOverlayPattern();
    settle();
    ASSERT_NE (editor->getDetailOverlay(), nullptr);
    EXPECT_TRUE (editor->getDetailOverlay()->pattern.notes.empty());
    editor->getDetailOverlay()->exitModalState (0);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return editor->getDetailOverlay() == nullptr; }, 20s));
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
    // Analysis, Hooks (Split, Variations, Rhythm Transform and Groove are built).
    const int emptied[] = { 7, 8 };
    for (size_t i = 0; i < std::size (emptied); ++i)
    {
        EXPECT_EQ (lastCall (emptied[i]).second, "empty") << emptied[i];
        if (i > 0)
            EXPECT_GT (lastCall (emptied[i]).first, lastCall (emptied[i - 1]).first) << emptied[i];
    }

    editor->applySelectedFileLoopReset();
    // Analysis, Hooks (the drum map, Split, Variations and Groove panels are built).
    const int looped[] = { 7, 8 };
    for (size_t i = 0; i < std::size (looped); ++i)
    {
        EXPECT_EQ (lastCall (looped[i]).second, "applyLoopRegion") << looped[i];
        if (i > 0)
            EXPECT_GT (lastCall (looped[i]).first, lastCall (looped[i - 1]).first) << looped[i];
    }
    EXPECT_EQ (editor->getPlaceholderTool (9), nullptr) << "rhythm transform is built";
    ASSERT_NE (editor->getRhythmPanel(), nullptr);
    EXPECT_FALSE (editor->getRhythmPanel()->hasFile) << "the empty selection reached the rhythm panel";
    EXPECT_EQ (editor->getPlaceholderTool (3), nullptr) << "key shift is built";
    EXPECT_EQ (editor->getPlaceholderTool (2), nullptr) << "split is built";
    EXPECT_EQ (editor->getPlaceholderTool (1), nullptr) << "variations is built";
    EXPECT_EQ (editor->getPlaceholderTool (6), nullptr) << "groove is built";
    ASSERT_NE (editor->getGroovePanel(), nullptr);
    EXPECT_FALSE (editor->getGroovePanel()->hasFile) << "an empty selection reaches the groove panel";
}
} // namespace

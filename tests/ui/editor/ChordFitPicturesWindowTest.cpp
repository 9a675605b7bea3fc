// The Chord Fit tab's two pictures in the real window over a real library, through their
// gutter buttons: the expand buttons open the detail piano roll on the reference and on
// the fitted preview, with the loop drawn on the picture; play plays one picture at a
// time and a new inspected file ends it; drag hands the picture's file over.
#include "tests/ui/editor/EditorWindowTest.h"

#include "ui/browse/FileTableBox.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/toolkit/ToolHelpText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillo::test;

namespace
{
class ChordFitPicturesWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        // Tall enough for the tab to show both pictures whole.
        settings.setValue ("browseWindowH", 900);
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("tunes");
        ASSERT_TRUE (folder.createDirectory());
        const auto folderId = addFolder (db, folder.getFullPathName());

        // Four bars of triads, C and F by turns: the chord reference.
        std::vector<TestNote> triads;
        for (int bar = 0; bar < 4; ++bar)
            for (const int pitch : { 60, 64, 67 })
                triads.push_back ({ pitch + (bar % 2) * 5, bar * 1920, 1920, 100 });
        reference = MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, triads).writeTo (folder.getChildFile ("chords.mid"));
        referenceId = addFile (db, folderId, reference.getFullPathName());

        // A tune of 22 beats, five and a half bars: its preview stands on a six-bar axis.
        std::vector<TestNote> tune;
        for (int beat = 0; beat < 22; ++beat)
            tune.push_back ({ 62 + (beat * 5) % 12, beat * 480, 480, 100 });
        source = MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, tune).writeTo (folder.getChildFile ("tune.mid"));
        sourceId = addFile (db, folderId, source.getFullPathName());
        processor->prepareToPlay (44100.0, 512);
        processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
        openWindow();
    }

    // The file the processor's audition sounds once audio has run; empty when none.
    juce::String sounding()
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);
        const auto state = processor->getAuditionState();
        return state.active || state.playing ? state.filePath : juce::String();
    }

    void clickGutter (NoteThumbnailComponent& thumb, int button)
    {
        auto& gutter = thumb.getGutter();
        window->click (editor->getLocalPoint (&gutter, gutter.buttons[(size_t) button].bounds.getCentre()));
    }

    static juce::String playButtonOf (NoteThumbnailComponent& thumb)
    {
        const auto& button = thumb.getGutter().buttons.front();
        return button.id + " " + button.tooltip;
    }

    void clickRowOf (juce::int64 id)
    {
        auto& table = editor->getBrowse().getFileTable();
        const auto rows = editor->getBrowse().getLiveModel()->rows().viewportRowsForFileId (id);
        ASSERT_FALSE (rows.empty());
        const auto r = table.getRowPosition (rows.front(), true);
        window->click (editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 120)));
        auto& inspector = editor->getInspectorArea().getInspector();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile() && inspector.model().getRecord().id == id; }, failureDeadline));
    }

    // The reference chosen with "Use selected" on its row, then the tune selected: the
    // tab shows both pictures.
    ChordFitPanel& panelWithPreview()
    {
        EXPECT_TRUE (settleList());
        clickRowOf (referenceId);
        auto& strip = editor->getToolDrawer().getTabs();
        const auto order = strip.order();
        const auto slot = (int) (std::find (order.begin(), order.end(), (int) quillo::ui::ToolHelpText::Tool::ChordFit) - order.begin());
        window->click (editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre()));
        auto& panel = *editor->getToolDrawer().chordFit();
        EXPECT_TRUE (panel.isShowing());
        window->click (centreOf (panel.getUseSelectedButton()));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getModel().getReferencePath() == reference.getFullPathName(); }, failureDeadline))
            << "the reference's chords";
        EXPECT_EQ (panel.getModel().getReferencePath(), reference.getFullPathName());
        clickRowOf (sourceId);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getModel().previewReady() && panel.getReferenceThumb().getModel().hasPattern(); },
                                        failureDeadline));
        return panel;
    }

    // A point of the picture's note area (right of its keyboard, left of its gutter) at a fraction of its axis.
    juce::Point<int> pictureAt (NoteThumbnailComponent& thumb, double fraction) const
    {
        const int keyboard = 24, notes = thumb.getWidth() - thumb.getGutterWidth() - keyboard;
        return editor->getLocalPoint (&thumb, juce::Point<int> (keyboard + (int) std::lround (fraction * notes), thumb.getHeight() / 2));
    }

    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        window->mouseDown (from);
        window->mouseDrag ((from + to) / 2);
        window->mouseDrag (to);
        window->mouseUp (to);
        TestWindow::pump();
    }

    // The roll's ruler at a fraction of its axis, as the roll maps its columns.
    juce::Point<int> rulerAt (DetailPianoRollOverlay& roll, double fraction) const
    {
        const auto l = roll.layout();
        int best = l.noteX();
        for (int x = l.noteX(); x < l.noteX() + l.NW; ++x)
            if (std::abs (roll.noteAreaNormForX (x) - fraction) < std::abs (roll.noteAreaNormForX (best) - fraction))
                best = x;
        return editor->getLocalPoint (&roll, juce::Point<int> (best, l.T + 10));
    }

    // The gutter's drag handle pulled out of the window; the files it handed over.
    juce::StringArray dragOut (NoteThumbnailComponent& thumb)
    {
        juce::StringArray handed;
        auto previous = ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool, juce::Component*)
        {
            handed = files;
            return true;
        });
        auto& gutter = thumb.getGutter();
        const auto at = editor->getLocalPoint (&gutter, gutter.buttons[2].bounds.getCentre());
        window->mouseDown (at);
        window->mouseDrag (at + juce::Point<int> (0, 6));
        window->mouseDrag (at + juce::Point<int> (0, 14));
        window->mouseUp (at + juce::Point<int> (0, 14));
        TestWindow::pump();
        ExternalFileDrag::setPerformer (std::move (previous));
        return handed;
    }

    DetailPianoRollOverlay* roll() const { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay(); }

    juce::File reference, source;
    juce::int64 referenceId = 0, sourceId = 0;
};
} // namespace

// Each expand button opens the roll on its own picture, titled as the tab names it, with
// the loop drawn on the picture; a loop moved in the roll is the picture's again.
TEST_F (ChordFitPicturesWindow, TheExpandButtonsOpenTheRollOnEachPictureWithItsLoop)
{
    auto& panel = panelWithPreview();
    auto& referenceThumb = panel.getReferenceThumb();
    auto& previewThumb = panel.getPreviewThumb();
    ASSERT_GT (previewThumb.getHeight(), 40) << "the preview shows";

    struct Picture
    {
        const char* what;
        NoteThumbnailComponent& thumb;
        juce::String title;
        std::function<juce::File()> file;
        std::function<double()> axisBeats;
    };
    const Picture pictures[] = {
        // The reference shown looped to the tune's length.
        { "reference", referenceThumb, "chords", [&] { return reference; }, [&] { return panel.getModel().getReferenceAxisBeats(); } },
        // The preview's axis is the tune rounded up to whole bars.
        { "preview", previewThumb, "tune (ChordFit Preview)", [&] { return panel.getModel().getPreviewTempFile(); }, [] { return 24.0; } },
    };
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.what);
        auto& thumb = picture.thumb;
        // A loop over the middle half, snapped to the beats of the picture's axis.
        const double axis = picture.axisBeats();
        ASSERT_GT (axis, 0.0);
        drag (pictureAt (thumb, 0.25), pictureAt (thumb, 0.75));
        ASSERT_TRUE (thumb.getModel().isLoopActive());
        EXPECT_DOUBLE_EQ (thumb.getModel().getLoopStart() * axis, std::round (0.25 * axis))
            << "the loop starts on a beat of the picture";
        EXPECT_DOUBLE_EQ (thumb.getModel().getLoopEnd() * axis, std::round (0.75 * axis));

        auto& gutter = thumb.getGutter();
        ASSERT_EQ (gutter.buttons.size(), 3u);
        ASSERT_EQ (gutter.buttons[1].id, "expand");
        ASSERT_TRUE (gutter.buttons[1].enabled);
        window->click (editor->getLocalPoint (&gutter, gutter.buttons[1].bounds.getCentre()));
        auto* shown = roll();
        ASSERT_NE (shown, nullptr) << "the expand button opens the detail piano roll";
        EXPECT_EQ (shown->getTitleLabel().getText(), picture.title);
        EXPECT_EQ (shown->model().file(), picture.file());
        EXPECT_TRUE (shown->model().file().existsAsFile());
        EXPECT_TRUE (shown->model().loop().active) << "the roll shows the picture's loop";
        EXPECT_DOUBLE_EQ (shown->model().loop().start, thumb.getModel().getLoopStart());
        EXPECT_DOUBLE_EQ (shown->model().loop().end, thumb.getModel().getLoopEnd());

        // The loop moved along in the roll's ruler.
        const auto before = shown->model().loop();
        drag (rulerAt (*shown, 0.5), rulerAt (*shown, 0.625));
        ASSERT_NE (shown->model().loop().start, before.start) << "the roll moved its loop";
        EXPECT_TRUE (thumb.getModel().isLoopActive());
        EXPECT_DOUBLE_EQ (thumb.getModel().getLoopStart(), shown->model().loop().start) << "the picture takes the roll's loop";
        EXPECT_DOUBLE_EQ (thumb.getModel().getLoopEnd(), shown->model().loop().end);

        window->press (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (pumpMessagesUntil ([this] { return roll() == nullptr; }, failureDeadline)) << "Escape closes the roll";
    }
    EXPECT_EQ (panel.getModel().getPreviewTempFile().getFileName(), "chordfit_preview_" + juce::String (sourceId) + ".mid");
}

// One picture sounds at a time, its play button turned to stop; a newly inspected file
// ends the preview and "Play Together", and each drag handle hands over its own file.
TEST_F (ChordFitPicturesWindow, ThePicturesPlayOneAtATimeAndDragTheirFiles)
{
    auto& panel = panelWithPreview();
    auto& referenceThumb = panel.getReferenceThumb();
    auto& previewThumb = panel.getPreviewThumb();
    const auto preview = [&] { return panel.getModel().getPreviewTempFile().getFullPathName(); };

    clickGutter (previewThumb, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sounding() == preview() && preview().isNotEmpty(); }, failureDeadline))
        << "the preview plays its own file";
    EXPECT_EQ (juce::File (preview()).getFileName(), "chordfit_preview_" + juce::String (sourceId) + ".mid");
    EXPECT_EQ (playButtonOf (previewThumb), "stop Stop");
    EXPECT_EQ (playButtonOf (referenceThumb), "play Play");

    clickGutter (referenceThumb, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sounding() == reference.getFullPathName(); }, failureDeadline)) << "the reference takes over";
    EXPECT_EQ (playButtonOf (previewThumb), "play Play");
    EXPECT_EQ (playButtonOf (referenceThumb), "stop Stop");
    clickGutter (referenceThumb, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sounding().isEmpty(); }, failureDeadline)) << "a second click stops it";
    EXPECT_EQ (playButtonOf (referenceThumb), "play Play");

    // A newly inspected file ends the preview's audition, and "Play Together" too.
    clickGutter (previewThumb, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sounding() == preview(); }, failureDeadline));
    clickRowOf (referenceId);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sounding().isEmpty(); }, failureDeadline)) << "the preview stops";
    EXPECT_EQ (playButtonOf (previewThumb), "play Play");
    window->click (centreOf (panel.getPlayTogetherButton()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sounding() == panel.getModel().getBothTempFile().getFullPathName(); }, failureDeadline));
    EXPECT_EQ (panel.getPlayTogetherButton().getButtonText(), "Stop Together");
    clickRowOf (sourceId);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sounding().isEmpty(); }, failureDeadline)) << "Play Together stops";
    EXPECT_EQ (panel.getPlayTogetherButton().getButtonText(), "Play Together");
    EXPECT_EQ (panel.getPlayTogetherButton().getTooltip(), "Play reference + preview together");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getModel().previewReady(); }, failureDeadline));

    EXPECT_EQ (dragOut (referenceThumb), juce::StringArray (reference.getFullPathName())) << "the reference as it is";
    const auto handed = dragOut (previewThumb);
    ASSERT_EQ (handed.size(), 1);
    EXPECT_EQ (handed[0], preview()) << "the fitted preview's file";
    EXPECT_TRUE (juce::File (handed[0]).existsAsFile());
}

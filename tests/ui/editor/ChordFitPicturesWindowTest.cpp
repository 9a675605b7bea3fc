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
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/analysis/AnalysisPanel.h"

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

        // Eight bars of 6/8 (three quarter notes a bar), a triad a bar, C and F by turns:
        // a jig as a chord reference. And eight bars of 3/4, a note on every beat: a waltz.
        std::vector<TestNote> jigChords, waltzTune;
        for (int bar = 0; bar < 8; ++bar)
            for (const int pitch : { 60, 64, 67 })
                jigChords.push_back ({ pitch + (bar % 2) * 5, bar * 1440, 1440, 100 });
        // Its notes on the second track, drawn in that track's blue under the white chord names.
        jig = MidiFileBuilder().tempo (120).timeSignature (6, 8).track ({}).notes (0, jigChords).writeTo (folder.getChildFile ("jig.mid"));
        jigId = addFile (db, folderId, jig.getFullPathName());
        for (int beat = 0; beat < 24; ++beat)
            waltzTune.push_back ({ 62 + (beat * 5) % 12, beat * 480 + 120, 240, 100 });
        waltz = MidiFileBuilder().tempo (120).timeSignature (3, 4).notes (0, waltzTune).writeTo (folder.getChildFile ("waltz.mid"));
        waltzId = addFile (db, folderId, waltz.getFullPathName());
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
    ChordFitPanel& panelWithPreview() { return panelWithPreview (referenceId, reference, sourceId); }

    ChordFitPanel& panelWithPreview (juce::int64 chordsId, const juce::File& chords, juce::int64 tuneId)
    {
        EXPECT_TRUE (settleList());
        clickRowOf (chordsId);
        auto& strip = editor->getToolDrawer().getTabs();
        const auto order = strip.order();
        const auto slot = (int) (std::find (order.begin(), order.end(), (int) quillo::ui::ToolHelpText::Tool::ChordFit) - order.begin());
        window->click (editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre()));
        auto& panel = *editor->getToolDrawer().chordFit();
        EXPECT_TRUE (panel.isShowing());
        window->click (centreOf (panel.getUseSelectedButton()));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getModel().getReferencePath() == chords.getFullPathName(); }, failureDeadline))
            << "the reference's chords";
        EXPECT_EQ (panel.getModel().getReferencePath(), chords.getFullPathName());
        clickRowOf (tuneId);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getModel().previewReady() && panel.getReferenceThumb().getModel().hasPattern(); },
                                        failureDeadline));
        return panel;
    }

    // The tab's own "Enable ChordFit" switch clicked on: the tool off veils the pictures.
    void switchOn (ChordFitPanel& panel)
    {
        quillo::ui::PillToggle* toggle = nullptr;
        for (auto* child : panel.getChildren())
            if (auto* pill = dynamic_cast<quillo::ui::PillToggle*> (child); pill != nullptr && toggle == nullptr)
                toggle = pill;
        ASSERT_NE (toggle, nullptr);
        window->click (centreOf (*toggle));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getModel().isEnabled() && panel.getModel().previewReady(); }, failureDeadline))
            << "the tool is on";
        TestWindow::pump();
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

    // Whether the picture draws a bar line at the beat of its axis: a column lighter than
    // the tiles either side of it, high in the note area (right of the keyboard, left of
    // the gutter), above the notes and the chord names. Lighter in all three channels
    // together: the reference's chord bands are tinted, so one channel alone may hardly move.
    bool barLineAt (NoteThumbnailComponent& thumb, double axisBeats, double beat) const
    {
        const auto image = window->snapshot();
        const auto area = editor->getLocalArea (&thumb, thumb.getLocalBounds());
        const int noteX = area.getX() + 26, noteW = area.getWidth() - thumb.getGutterWidth() - 28, y = area.getY() + 6;
        const int x = noteX + (int) (beat / axisBeats * noteW);
        const auto light = [&] (int column)
        {
            const auto pixel = image.getPixelAt (column, y);
            return (int) pixel.getRed() + pixel.getGreen() + pixel.getBlue();
        };
        return light (x) >= light (x - 3) + 12 && light (x) >= light (x + 3) + 12;
    }

    // The chord names as the picture shows them: the widths of the runs of white text
    // across its note area (above a lane of laneHeight at its bottom), a run ending where
    // four columns hold no text.
    std::vector<int> shownChordNameWidths (NoteThumbnailComponent& thumb, int laneHeight) const
    {
        const auto image = window->snapshot();
        const auto area = editor->getLocalArea (&thumb, thumb.getLocalBounds());
        const int noteX = area.getX() + 26, noteRight = area.getRight() - thumb.getGutterWidth() - 2;
        std::vector<int> widths;
        int runStart = -1, lastInk = -1;
        for (int x = noteX; x <= noteRight; ++x)
        {
            bool ink = false;
            for (int y = area.getY() + 2; y < area.getBottom() - laneHeight - 2 && ! ink && x < noteRight; ++y)
            {
                const auto pixel = image.getPixelAt (x, y);
                ink = pixel.getBrightness() > 0.6f && pixel.getSaturation() < 0.2f;
            }
            if (ink)
            {
                if (runStart < 0)
                    runStart = x;
                lastInk = x;
            }
            else if (runStart >= 0 && x - lastInk >= 4)
            {
                widths.push_back (lastInk - runStart + 1);
                runStart = -1;
            }
        }
        return widths;
    }

    // Every name shown is one chord's name whole: no name cut by the next, none over another.
    static void expectWholeChordNames (const std::vector<int>& shown, const std::vector<ChordSegment>& segments)
    {
        ASSERT_FALSE (segments.empty());
        EXPECT_FALSE (shown.empty()) << "the chords are named";
        const auto font = quillo::ui::uiFont (11.0f);
        for (const int width : shown)
        {
            juce::StringArray names;
            bool whole = false;
            for (const auto& segment : segments)
            {
                const auto text = font.getStringWidthFloat (segment.label);
                whole = whole || ((float) width <= text + 1.0f && (float) width >= text - 5.0f);
                names.addIfNotAlreadyThere (segment.label + " " + juce::String (text, 1));
            }
            EXPECT_TRUE (whole) << "a name shown " << width << " px wide, none of " << names.joinIntoString (", ");
        }
    }

    juce::File reference, source, jig, waltz;
    juce::int64 referenceId = 0, sourceId = 0, jigId = 0, waltzId = 0;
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

// A 6/8 reference and a 3/4 tune count their bars as every other picture of the files
// does: a bar every three quarter notes, on the reference's ruler and on the preview's.
TEST_F (ChordFitPicturesWindow, ThePicturesCountTheBarsOfSixEightAndThreeFourFiles)
{
    auto& panel = panelWithPreview (jigId, jig, waltzId);
    auto& referenceThumb = panel.getReferenceThumb();
    auto& previewThumb = panel.getPreviewThumb();
    ASSERT_GT (previewThumb.getHeight(), 40) << "the preview shows";
    switchOn (panel);
    ASSERT_DOUBLE_EQ (panel.getModel().getReferenceAxisBeats(), 24.0) << "eight bars of 6/8";
    ASSERT_DOUBLE_EQ (panel.getModel().previewAxisBeats(), 24.0) << "eight bars of 3/4";
    EXPECT_EQ (panel.getReferenceNameLabel().getText(), "jig.mid") << "not looped: both are eight bars";

    for (const double beat : { 3.0, 6.0, 9.0, 15.0, 18.0, 21.0 })
    {
        EXPECT_TRUE (barLineAt (referenceThumb, 24.0, beat)) << "the reference's bar starts at beat " << beat;
        EXPECT_TRUE (barLineAt (previewThumb, 24.0, beat)) << "the preview's bar starts at beat " << beat;
    }
    // The reference marks its chords on a grid of four quarter notes; the preview has no chords.
    for (const double beat : { 4.0, 8.0, 16.0, 20.0 })
        EXPECT_FALSE (barLineAt (previewThumb, 24.0, beat)) << "no 4/4 bar line at beat " << beat;
}

// A jig's chords change every three quarter notes, so two of them fall in one bar of the
// chords' four-beat grid and share it: the reference's picture in the Chord Fit tab, and
// the Analysis tab's picture of the same file, show each name whole or leave it out.
TEST_F (ChordFitPicturesWindow, ChordsSharingABarShowTheirNamesWholeAndApart)
{
    auto& panel = panelWithPreview (jigId, jig, waltzId);
    auto& referenceThumb = panel.getReferenceThumb();
    switchOn (panel);
    {
        SCOPED_TRACE ("Chord Fit");
        const auto& segments = referenceThumb.getModel().getMarks().chordSegments;
        ASSERT_GT (segments.size(), 4u);
        EXPECT_LT (segments[1].startBeat, segments[0].endBeat) << "the first two chords share a bar";
        expectWholeChordNames (shownChordNameWidths (referenceThumb, 0), segments);
    }

    // The jig inspected, the Analysis tab clicked.
    clickRowOf (jigId);
    auto& strip = editor->getToolDrawer().getTabs();
    const auto order = strip.order();
    const auto slot = (int) (std::find (order.begin(), order.end(), (int) quillo::ui::ToolHelpText::Tool::Analysis) - order.begin());
    window->click (editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre()));
    auto* analysis = editor->getToolDrawer().analysis();
    ASSERT_NE (analysis, nullptr);
    auto& thumb = analysis->getThumbnail();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return thumb.isShowing() && ! thumb.getModel().getMarks().chordSegments.empty(); }, failureDeadline))
        << "the jig's chords analysed";
    TestWindow::pump();
    SCOPED_TRACE ("Analysis");
    expectWholeChordNames (shownChordNameWidths (thumb, 36), thumb.getModel().getMarks().chordSegments);
}

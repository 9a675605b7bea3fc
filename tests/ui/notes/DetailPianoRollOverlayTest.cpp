/*
 * Drives the piano roll overlay at a fixed size and checks its geometry, texts, view, loop
 * gestures, transposition, drag file and pixels. The fixture builds the overlay with a small
 * pattern and records the seeks and loop changes it reports; a test calls make again when it needs
 * other notes or a source file. Part of the work runs on workers or through the message queue, so
 * those tests pump messages until a condition holds before they read results. The expected numbers
 * depend on the 1200 by 800 size and on the pitch span of the pattern.
 */
#include "ui/notes/DetailPianoRollOverlay.h"

#include "ui/notes/ExternalFileDrag.h"

#include "master/libraryops/LibraryWorkers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace std::chrono_literals;
using quillo::test::mouseEventAt;

// The pitch range and the end are set by hand to match the two notes. With the defaults, low
// sounds from beat 0 and high starts at beat 15, so the pattern ends at 16 beats, which is four
// bars of four.
NotePattern patternSpanning (int low, int high, double endBeats = 16.0)
{
    NotePattern p;
    p.notes.push_back ({ 0.0, 1.0, low, 100, 0 });
    p.notes.push_back ({ endBeats - 1.0, 1.0, high, 100, 0 });
    p.lowestPitch = low;
    p.highestPitch = high;
    p.lastNoteEndBeats = p.lastEventBeats = endBeats;
    return p;
}

// The overlay at the window size of the figures: 1200 x 800.
class DetailPianoRollOverlayTest : public ::testing::Test
{
protected:
    // Declared ahead of overlay, so it is destroyed after the overlay that was constructed with
    // it.
    quillo::ui::WindowWorkers workers;

    // Replaces any earlier overlay. The callbacks are attached last, so nothing reported during
    // construction or the first resize is recorded. The recorded seeks and loops are not cleared
    // here.
    void make (NotePattern p, juce::File f = {})
    {
        overlay = std::make_unique<DetailPianoRollOverlay> (std::move (p), f, "Riff", workers, std::make_shared<std::atomic<bool>> (false));
        overlay->setSize (1200, 800);
        overlay->onSeek = [this] (double n) { seeks.push_back (n); };
        overlay->onLoopChanged = [this] (double s, double e) { loops.emplace_back (s, e); };
    }
    void SetUp() override { make (patternSpanning (60, 64)); }

    void TearDown() override
    {
        // The overlay goes first, so that it is gone before the directory with its source file is
        // deleted.
        overlay.reset();
        dir.deleteRecursively();
    }

    // An x of the note area at a fraction of its width.
    int xAt (double t) const
    {
        // Rounding to a whole pixel can shift the fraction by up to half a pixel, which is why
        // positions read back from a click are compared with a tolerance.
        const auto l = overlay->layout();
        return l.noteX() + (int) std::round (t * l.NW);
    }
    int rulerY() const { return overlay->layout().T + 10; }

    std::unique_ptr<DetailPianoRollOverlay> overlay;
    std::vector<double> seeks;
    std::vector<std::pair<double, double>> loops;
    // This is just an unused name in the temp folder; the directory comes into being when a test
    // writes a file into it.
    juce::File dir = juce::File::createTempFile ("detailroll");
};

TEST_F (DetailPianoRollOverlayTest, LayoutAt1200By800)
{
    const auto l = overlay->layout();
    EXPECT_EQ (l.R, 61);
    // The width leaves 62 px on both sides, 1200 - 2 * 62 = 1076, and the bottom edge lies at 106
    // + 644 = 750.
    EXPECT_EQ (juce::Rectangle<int> (62, l.T, l.IW, l.IH), juce::Rectangle<int> (62, 106, 1076, 644));
    EXPECT_EQ (l.RH, 26);
    EXPECT_EQ (l.RRH, 536);
    EXPECT_EQ (l.VH, 52);
    // The heights add up to this: 106 + 26 + 536 + 52 = 720, which leaves 30 px down to the bottom
    // edge at 750.
    EXPECT_EQ (l.Z, 720);
    // The cluster ends at x 1122 and y 662, that is 16 px and 6 px inside the viewport's right and
    // bottom edges at 1138 and 668.
    EXPECT_EQ (overlay->getZoomCluster().getBounds(), juce::Rectangle<int> (1050, 564, 72, 98));
    EXPECT_EQ (overlay->getLoopFillsWindowButton().getBounds(), juce::Rectangle<int> (1102, 725, 24, 20));
    EXPECT_EQ (overlay->getViewport().getBounds(), juce::Rectangle<int> (62, 132, 1076, 536));
    EXPECT_GE (l.G, 56);
    EXPECT_EQ (overlay->getTitleLabel().getText(), "Riff");

    // Without transposition the title starts 10 px right of the drag button.
    overlay->setTransposeControlsVisible (false);
    EXPECT_FALSE (overlay->getOctaveLabel().isVisible());
    EXPECT_EQ (overlay->getTitleLabel().getX(), overlay->getDragButton().getRight() + 10);
    // With the controls hidden, the transpose key must be left unhandled instead of changing the
    // pitch unseen.
    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress ('+')));
}

TEST_F (DetailPianoRollOverlayTest, Texts)
{
    // Pitch 60 is C3 here, so the octave is pitch / 12 - 2. The ends of the range give 0 / 12 - 2
    // = -2 and 127 / 12 - 2 = 8, with remainder 7 for G.
    const std::pair<int, const char*> names[] = { { 60, "C3" }, { 0, "C-2" }, { 127, "G8" }, { 61, "C#3" } };
    for (const auto& [pitch, name] : names)
        EXPECT_EQ (noteNameFromMidi (pitch), name);
    // Bars and beats count from 1 and the fraction is cut off, not rounded: beat 5.5 is bar 2,
    // beat 2, and 7.99 is still 2.4.
    EXPECT_EQ (formatBarBeatText (0, 4), "1.1");
    EXPECT_EQ (formatBarBeatText (5.5, 4), "2.2");
    EXPECT_EQ (formatBarBeatText (7.99, 4), "2.4");
    EXPECT_EQ (formatOctaveLabelText (4), "Octave +4");
    EXPECT_EQ (formatOctaveLabelText (-4), "Octave -4");
    EXPECT_EQ (formatSemitoneLabelText (0), "Semitone 0");
    EXPECT_EQ (formatSemitoneLabelText (-11), "Semitone -11");
    EXPECT_EQ (overlay->getLcdLabel().getText(), "--.-- | BPM");

    make ({});
    // Without notes there is no range to show, and the length falls back to four bars.
    EXPECT_EQ (overlay->getStatusLabel().getText(), "0 notes  |  Range --  |  Length 4 bars  |  Loop off");
    EXPECT_EQ (overlay->model().visiblePitchRows(), 28.0);
    // The rows are the pitches spanned plus 4: 0 to 100 gives 101 + 4 = 105. For 0 to 127 the sum
    // is 132, which is capped at the 128 pitches there are.
    EXPECT_EQ (initialVisiblePitchRows (patternSpanning (0, 100)), 105.0);
    EXPECT_EQ (initialVisiblePitchRows (patternSpanning (0, 127)), 128.0);

    // Play while the launch waits, Stop once it sounds.
    EXPECT_EQ (overlay->getPlayButton().glyph, "Play");
    // The playhead already moves while the launch is armed, so its position alone must not turn
    // the button to Stop.
    overlay->setLaunchArmed (true);
    overlay->setPlayhead (0.25f, 16.0);
    EXPECT_EQ (overlay->getPlayButton().glyph, "Play");
    overlay->setLaunchArmed (false);
    overlay->updateTransportButton();
    EXPECT_EQ (overlay->getPlayButton().glyph, "Stop");
    EXPECT_TRUE (overlay->getPlayButton().active);
    overlay->setTempo (120.0);
    overlay->updateLcdDisplay();
    // The playhead was set to 0.25 of 16 beats. That is beat 4, the first beat of bar 2.
    EXPECT_EQ (overlay->getLcdLabel().getText(), "2.1 | 120.0 BPM");
}

TEST_F (DetailPianoRollOverlayTest, ViewAlgebra)
{
    // This caps the view at 64 beats, as the request for 500 beats further down shows.
    overlay->setThumbAxis (64.0);
    overlay->setTimeView (0, 16);
    // A step scales by 1.5 around the centre. From 0 to 16 the centre is 8, so 24 beats would
    // start at -4, which is held at 0. Zooming in gives 16 / 1.5 = 10.67 beats from 8 - 5.33 =
    // 2.67.
    overlay->zoomTimeOut();
    EXPECT_DOUBLE_EQ (overlay->model().viewStartBeats(), 0.0);
    EXPECT_DOUBLE_EQ (overlay->model().viewLengthBeats(), 24.0);
    overlay->setTimeView (0, 16);
    overlay->zoomTimeIn();
    EXPECT_NEAR (overlay->model().viewStartBeats(), 2.6667, 1e-3);
    EXPECT_NEAR (overlay->model().viewLengthBeats(), 10.6667, 1e-3);
    overlay->setTimeView (-5, 500);
    EXPECT_DOUBLE_EQ (overlay->model().viewStartBeats(), 0.0);
    EXPECT_DOUBLE_EQ (overlay->model().viewLengthBeats(), 64.0);

    // Ctrl+wheel at the note area's left edge keeps the start and scales by 1.2^4.
    overlay->setTimeView (0, 32);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
    EXPECT_TRUE (overlay->handleTimeWheel (mouseEventAt (*overlay, { (float) xAt (0), 300.0f }, ctrl), wheel));
    EXPECT_DOUBLE_EQ (overlay->model().viewStartBeats(), 0.0);
    EXPECT_NEAR (overlay->model().viewLengthBeats(), 32.0 / 2.0736, 1e-9);
    // The opposite turn divides out the same factor, so the view returns to 32 beats without
    // drift.
    wheel.deltaY = -1.0f;
    overlay->handleTimeWheel (mouseEventAt (*overlay, { (float) xAt (0), 300.0f }, ctrl), wheel);
    EXPECT_NEAR (overlay->model().viewLengthBeats(), 32.0, 1e-9);

    // Shift+wheel pans 7.5 % of the window for 0.5; a sideways wheel counts too.
    juce::MouseWheelDetails pan { 0.0f, 0.5f, false, false, false };
    overlay->handleTimeWheel (mouseEventAt (*overlay, { 600.0f, 300.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)), pan);
    // 7.5 % of the 32 beats in view is 2.4.
    EXPECT_NEAR (overlay->model().viewStartBeats(), 2.4, 1e-9);
    juce::MouseWheelDetails sideways { 0.3f, 0.0f, false, false, false };
    EXPECT_FALSE (overlay->handleTimeWheel (mouseEventAt (*overlay, { 600.0f, 300.0f }, {}), sideways)) << "a plain wheel scrolls lanes";

    // Canvas height: 12 rows of 44.67 px, or 128 rows at the 6 px minimum.
    EXPECT_EQ (overlay->model().visiblePitchRows(), 12.0);
    // The pattern spans 5 pitches; with the 4 extra rows that makes 9, which is raised to the
    // minimum of 12. The viewport's 536 px over 12 rows, times 128, give 5717.
    EXPECT_EQ (overlay->getCanvas().getHeight(), 5717);
    overlay->setVisiblePitchRows (128.0);
    overlay->updateCanvasMetrics (false);
    // 536 / 128 would be about 4.2 px a row, so the 6 px minimum applies: 128 * 6 = 768.
    EXPECT_EQ (overlay->getCanvas().getHeight(), 768);

    // Lanes of 20 px centre pitches 60 to 64 at y 1040.
    overlay->setVisiblePitchRows (26.8);
    overlay->updateCanvasMetrics (false);
    ASSERT_EQ (overlay->getCanvas().getHeight(), 2560);
    overlay->fitViewToNotes();
    EXPECT_EQ (overlay->getViewport().getViewPositionY(), 1040);

    // One step takes away 4 rows.
    overlay->zoomPitchIn();
    EXPECT_EQ (overlay->model().visiblePitchRows(), 22.8);
    overlay->fitPitchRange();
    // This is the minimum again, so the button for zooming in further has to be disabled.
    EXPECT_EQ (overlay->model().visiblePitchRows(), 12.0);
    EXPECT_FALSE (overlay->getZoomCluster().button (DetailPianoRollOverlay::ZoomCluster::pitchIn).isEnabled());
}

TEST_F (DetailPianoRollOverlayTest, InitialScrollWaitsForARealSize)
{
    make (patternSpanning (36, 72));
    overlay->setSize (120, 800);
    // Lets a queued scroll attempt run at the small size, which must leave the request pending
    // instead of using it up.
    quillo::test::drainQueuedMessages();
    EXPECT_TRUE (overlay->model().initialScrollPending()) << "under 125 px there is no roll";
    overlay->setSize (1200, 800);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! overlay->model().initialScrollPending(); }, quillo::test::failureDeadline));
    // Pitches 36 to 72 are 37 rows, plus 4 makes 41, and 536 / 41 * 128 = 1673.
    EXPECT_EQ (overlay->getCanvas().getHeight(), 1673);
}

TEST_F (DetailPianoRollOverlayTest, LoopGestures)
{
    // 16 beats over the note area; beats snap to whole beats.
    overlay->snapNorm = [] (double n) { return std::round (n * 16.0) / 16.0; };
    auto& canvas = overlay->getCanvas();
    // The canvas has its own origin inside the viewport, so an x of the overlay must be converted
    // before it goes into a canvas event.
    const auto onCanvas = [&] (int x) { return canvas.getLocalPoint (overlay.get(), juce::Point<int> (x, 0)).x; };

    // Setting the region from code is not reported through onLoopChanged, so loops stays empty
    // until a gesture has changed the loop.
    overlay->setLoopRegion (0.25, 0.5, true);
    // A click on the roll seeks and keeps the loop.
    canvas.mouseDown (mouseEventAt (canvas, { (float) onCanvas (xAt (0.75)), 50.0f }));
    canvas.mouseUp (mouseEventAt (canvas, { (float) onCanvas (xAt (0.75)), 50.0f }));
    ASSERT_EQ (seeks.size(), 1u);
    EXPECT_NEAR (seeks[0], 0.75, 0.002);
    EXPECT_EQ (overlay->model().loop().start, 0.25);
    EXPECT_TRUE (overlay->model().loop().active);

    // A click on the ruler outside the loop does nothing.
    overlay->mouseDown (mouseEventAt (*overlay, { (float) xAt (0.75), (float) rulerY() }));
    overlay->mouseUp (mouseEventAt (*overlay, { (float) xAt (0.75), (float) rulerY() }));
    EXPECT_EQ (seeks.size(), 1u);
    EXPECT_TRUE (loops.empty());

    // A ruler drag inside the loop moves it, stopping at 0.
    overlay->beginLoopGesture (xAt (0.375), {}, true, true);
    EXPECT_EQ (overlay->model().loopGesture(), DetailRollModel::Gesture::move);
    overlay->setLoopRegion (0.8, 0.9, true);
    EXPECT_EQ (overlay->model().loop().start, 0.25) << "ignored mid-gesture";
    // The pointer goes 0.375 to the left, which would put the loop's start at -0.125. The start
    // stops at 0 and the length of 0.25 is kept, so the end is 0.25.
    overlay->updateLoopGesture (xAt (0.0), {});
    overlay->endLoopGesture();
    ASSERT_EQ (loops.size(), 1u);
    EXPECT_NEAR (loops[0].first, 0.0, 1e-9);
    EXPECT_NEAR (loops[0].second, 0.25, 1e-9);

    // A narrow create drag, and a region of 1 %, restore the previous loop.
    overlay->setLoopRegion (0.25, 0.5, true);
    // The drags start at 0.75 and are 0.002 and 0.01 wide. Snapping has to be off, since it would
    // pull 0.76 back to 0.75 and the second width would never be tested.
    for (const double to : { 0.752, 0.76 })
    {
        overlay->setSnapEnabled (false);
        overlay->beginLoopGesture (xAt (0.75), {}, false, false);
        overlay->updateLoopGesture (xAt (to), {});
        overlay->endLoopGesture();
        EXPECT_EQ (overlay->model().loop().start, 0.25) << to;
        EXPECT_EQ (overlay->model().loop().end, 0.5) << to;
    }
    // A drag that was discarded must not be reported either.
    EXPECT_EQ (loops.size(), 1u);

    // Shift inverts snapping for the positions read while it is held.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // Snapping is still off from the loop above, so Shift turns it on: 0.6 * 16 = 9.6 snaps to
    // beat 10, which is 0.625, and 0.71 * 16 = 11.36 snaps to beat 11, which is 0.6875.
    overlay->beginLoopGesture (xAt (0.6), shift, false, false);
    overlay->updateLoopGesture (xAt (0.71), shift);
    overlay->endLoopGesture();
    ASSERT_EQ (loops.size(), 2u);
    EXPECT_DOUBLE_EQ (loops[1].first, 0.625);
    EXPECT_DOUBLE_EQ (loops[1].second, 0.6875);

    // Zoomed in, the playhead flips whole pages.
    overlay->setTimeView (0, 4);
    // Half of 16 beats is beat 8. In pages of 4 beats that starts the page from 8 to 12, so the
    // view jumps there instead of centring on the playhead.
    overlay->setPlayhead (0.5f, 16.0);
    EXPECT_DOUBLE_EQ (overlay->model().viewStartBeats(), 8.0);
    EXPECT_DOUBLE_EQ (overlay->model().viewLengthBeats(), 4.0);
}

TEST_F (DetailPianoRollOverlayTest, TransposeLimitsAndFlash)
{
    overlay->applyTransposeDelta (1, 0);
    EXPECT_EQ (overlay->model().flashText(), "+12 semitones");
    overlay->applyTransposeDelta (1, 0);
    // A double click on the label takes the octave back to 0, and the flash names the whole
    // change, two octaves down.
    overlay->getOctaveLabel().onDoubleClick();
    EXPECT_EQ (overlay->model().flashText(), "-24 semitones");
    EXPECT_EQ (overlay->model().transposition().octave, 0);

    // These are the ends of both ranges, 4 octaves up and 11 semitones down, so the buttons
    // leading further are disabled.
    overlay->applyTransposeDelta (4, -11);
    EXPECT_FALSE (overlay->getOctaveUpButton().isEnabled());
    EXPECT_FALSE (overlay->getSemitoneDownButton().isEnabled());
    // The timer is called by hand, so the fade needs no real time.
    while (overlay->model().flashText().isNotEmpty()) // the flash fades out
        overlay->timerCallback();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! overlay->isDragBuildInFlight(); }, 20s));
    overlay->applyTransposeDelta (1, -1);
    EXPECT_TRUE (overlay->model().flashText().isEmpty()) << "no flash at the limits";
    // The steps past the limits changed nothing: 4 * 12 - 11 = 37.
    EXPECT_EQ (overlay->getCanvas().pitchOffset, 48 - 11);

    // A saved change that reads back another value shows the stored one.
    overlay->setLibraryFile (7, false);
    std::vector<std::pair<int, int>> stored;
    // The store receives the change that was asked for, while the lookup returns the total. The
    // lookup answers 6 and 2 whatever was stored, so the two can be told apart.
    overlay->storeTransposeDelta = [&stored] (int o, int s) { stored.emplace_back (o, s); };
    overlay->storedTransposeLookup = [] (juce::int64) { return std::pair<int, int> (6, 2); };
    overlay->applyTransposeDelta (-1, 0);
    ASSERT_EQ (stored.size(), 1u);
    EXPECT_EQ (stored[0], (std::pair<int, int> (-1, 0)));
    // The flash names the requested step although the octave shown was 4 before and is 4 again.
    EXPECT_EQ (overlay->model().flashText(), "-12 semitones");
    EXPECT_EQ (overlay->model().transposition().octave, 4) << "6 shows 4";
    EXPECT_EQ (overlay->getSemitoneLabel().getText(), "Semitone +2");
    EXPECT_TRUE (overlay->getOctaveUpButton().getTooltip().contains ("saved in the library"));

    // Keys: Shift with "+" is a semitone, Shift with Space nothing.
    overlay->storeTransposeDelta = nullptr;
    overlay->setKeyShift (true, "D");
    EXPECT_EQ (overlay->getKeyShiftButton().label, "Key Shift: D");
    // Brings the transposition to octave -4 and semitone 0 whatever it was. From 4 and 2 the
    // deltas are -8 and -2. This leaves room for the upward keys that follow.
    overlay->applyTransposeDelta (-4 - overlay->model().transposition().octave, -overlay->model().transposition().semitone);
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress ('+', juce::ModifierKeys::shiftModifier, '+')));
    EXPECT_EQ (overlay->model().transposition().semitone, 1);
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress ('=', juce::ModifierKeys::commandModifier, '=')));
    EXPECT_EQ (overlay->model().transposition().octave, -3);
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::numberPadSubtract)));
    EXPECT_EQ (overlay->model().transposition().octave, -4);
    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST_F (DetailPianoRollOverlayTest, DragFileFollowsTheLastLoopAndTheSignature)
{
    const auto source = quillo::test::MidiFileBuilder()
                            .notes (0, { { 60, 0, 480 }, { 62, 480, 480 }, { 64, 960, 480 }, { 65, 1440, 480 } })
                            .writeTo (dir.getChildFile ("riff.mid"));
    // The pattern's 4 beats match the four notes of equal length in the file.
    make (patternSpanning (60, 65, 4.0), source);
    // The second region follows before the build for the first one is awaited, so the cache must
    // end up with the later start of 0.5.
    overlay->setLoopRegion (0.0, 0.5, true);
    overlay->setLoopRegion (0.5, 1.0, true);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! overlay->isDragBuildInFlight() && overlay->isCachedDragValid(); }, 20s));
    EXPECT_EQ (overlay->getCachedDragSignature().loopStart, 0.5);
    EXPECT_TRUE (overlay->getCachedDragFile().existsAsFile());
    EXPECT_NE (overlay->getCachedDragFile(), source) << "a loop cut is a file of its own";

    juce::StringArray dragged;
    // Replaces the system's drag and drop with a recorder. It holds a reference to the local list,
    // so the previous performer is put back before the test ends.
    auto previous = ExternalFileDrag::setPerformer ([&dragged] (const juce::StringArray& files, bool, juce::Component*)
    {
        dragged = files;
        return true;
    });
    overlay->startDrag();
    EXPECT_EQ (dragged, juce::StringArray (overlay->getCachedDragFile().getFullPathName()));

    // A cache built for another signature is never handed over.
    // (The region moves on while the file for the last one is still being built.)
    overlay->setLoopRegion (0.25, 1.0, true);
    overlay->startDrag(); // builds the file for 0.25 at once
    const auto stale = overlay->getCachedDragFile();
    ASSERT_EQ (overlay->getCachedDragSignature().loopStart, 0.25);
    overlay->setLoopRegion (0.5, 1.0, true);
    // The valid file at this moment is for 0.25 and the region is at 0.5, so the drag must build a
    // new one instead of handing over the cached file.
    overlay->startDrag();
    ASSERT_EQ (dragged.size(), 1);
    EXPECT_NE (dragged[0], stale.getFullPathName());
    EXPECT_EQ (overlay->getCachedDragSignature().loopStart, 0.5);

    // The whole-file loop drags the file itself; a vanished file drags nothing.
    overlay->setLoopRegion (0.0, 1.0, true);
    overlay->startDrag();
    EXPECT_EQ (dragged[0], source.getFullPathName());
    source.deleteFile();
    // Emptied first, so that a path left from the previous drag cannot be taken for a new one.
    dragged.clear();
    overlay->startDrag();
    EXPECT_TRUE (dragged.isEmpty());
    ExternalFileDrag::setPerformer (std::move (previous));

    // Closing during a build drops its result.
    source.getParentDirectory().createDirectory();
    // The source was deleted above, so it is written again to give the build something to read.
    quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 480 } }).writeTo (source);
    overlay->setLoopRegion (0.25, 0.75, true);
    // The order matters: the overlay is destroyed while the build may be running, then the workers
    // finish and post their answers, and then the queue is drained. An answer that still used the
    // overlay would touch freed memory here.
    overlay.reset();
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
}
TEST_F (DetailPianoRollOverlayTest, RenderingAt1200By800)
{
    overlay->setPlayhead (0.5f, 16.0);
    const auto image = overlay->createComponentSnapshot (overlay->getLocalBounds(), true, 1.0f);
    // The point lies outside the panel, which starts at 62, 106. An alpha of 0x99 is 153 of 255,
    // or 60 % black.
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0x99000000u) << "the dimmed backdrop";

    // Lanes of the canvas: a black key's lane is darker than its white neighbour's.
    auto& c = overlay->getCanvas();
    const auto lanes = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    const float lane = c.getHeight() / 128.0f;
    const int x = c.keyboardWidth + 5;
    // Pitch 0 is at the bottom, and the half aims at the middle of the lane. At 5717 px a lane is
    // about 44.7 px, so the middle of pitch 65 is near y 2791. Neither 65 nor 66 has a note that
    // could cover the lane.
    const auto laneColour = [&] (int pitch) { return lanes.getPixelAt (x, (int) (c.getHeight() - (pitch + 0.5f) * lane)); };
    EXPECT_LT (laneColour (66).getBrightness(), laneColour (65).getBrightness()) << "F#4 against F4";

    // The playhead glows at its beat over ruler, roll and velocity lane.
    const auto l = overlay->layout();
    // The view shows the whole 16 beats, so the playhead at 0.5 falls on half of the width.
    const int px = l.noteX() + (int) (l.NW * 0.5);
    const auto line = image.getPixelAt (px, l.T + l.RH + 3);
    EXPECT_EQ (line.getRed(), 0xff);
    EXPECT_EQ (line.getGreen(), 0xa0);
    EXPECT_EQ (line.getBlue(), 0x40);
    EXPECT_EQ (image.getPixelAt (px, l.T + l.RH + l.RRH + 10).getGreen(), 0xa0);
}

TEST (DetailRollWidgets, ButtonColours)
{
    struct Case { bool active, highlighted, down; juce::uint32 fill; };
    // Hovering brightens the base colour by 0.06 and pressing by 0.12, for active and inactive
    // buttons alike.
    const Case cases[] = { { true, false, false, 0xffcd7000 }, { true, true, false, 0xffcf780e }, { true, false, true, 0xffd27f1b },
                           { false, false, false, 0xff141414 }, { false, true, false, 0xff212121 }, { false, false, true, 0xff2d2d2d } };
    for (const auto& c : cases)
    {
        DetailButton b ("x");
        b.setSize (30, 30);
        b.active = c.active;
        juce::Image image (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (image);
        b.paintButton (g, c.highlighted, c.down);
        EXPECT_EQ (image.getPixelAt (3, 15).getARGB(), c.fill) << c.active << c.highlighted << c.down;
    }
    // A channel c becomes 255 - (255 - c) / (1 + amount) with the fraction cut off: 0x14 is 20,
    // and 255 - 235 / 1.12 gives 45, which is 0x2d. The alpha must stay as it was.
    EXPECT_EQ (DetailRollColours::brighter (juce::Colour (0xb8141414), 0.12f).getARGB(), 0xb82d2d2du);
    EXPECT_EQ (DetailRollColours::brighter (juce::Colour (0x38ff8c00), 0.06f).getARGB(), 0x38ff920eu);

    // A drag handle starts only from 6 px (rounded).
    DetailPianoRollOverlay::DragButton drag ("Drag");
    drag.setSize (34, 30);
    int starts = 0;
    drag.onDragStart = [&starts] { ++starts; };
    // A move of 5 px is too short, while the 5.5 px of the next event round to 6 and start the
    // drag.
    drag.mouseDrag (quillo::test::mouseEventFrom (drag, { 10.0f, 10.0f }, { 15.0f, 10.0f }));
    EXPECT_EQ (starts, 0);
    drag.mouseDrag (quillo::test::mouseEventFrom (drag, { 10.0f, 10.0f }, { 15.5f, 10.0f }));
    EXPECT_EQ (starts, 1);
}
} // namespace

// Guards against a canvas that goes on showing an older picture after its notes or view changed.
// Each change must alter the pixels, and the result must match that of a canvas which never saw
// the earlier state.
TEST_F (DetailPianoRollOverlayTest, NotesRepaintAsTheNotesAndTheViewChange)
{
    const auto pattern = patternSpanning (60, 64);
    const auto snapshot = [] (DetailPianoRollOverlay::RollCanvas& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
            return false;
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        // Compared line by line over the visible width, because a line may be padded at its end
        // with bytes that are not part of the picture.
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
                return false;
        return true;
    };
    struct Change
    {
        const char* what;
        std::function<void (DetailPianoRollOverlay::RollCanvas&)> apply;
    };
    // The changes add up: each one is applied to the canvas as the earlier ones left it. They
    // write straight to its fields, so the canvas has to notice them when it paints.
    const Change changes[] = {
        { "a pitch offset", [] (auto& c) { c.pitchOffset = 5; } },
        { "a note moved", [] (auto& c) { c.pattern.notes[0].pitch += 7; } },
        { "a note added", [] (auto& c) { c.pattern.notes.push_back ({ 4.0, 2.0, 72, 90, 1 }); } },
        { "the view scrolled", [] (auto& c) { c.viewStartBeats += 2.0; } },
        { "the view zoomed", [] (auto& c) { c.viewLengthBeats /= 2.0; } },
        { "the canvas resized", [] (auto& c) { c.setSize (c.getWidth() - 100, c.getHeight() - 64); } },
    };
    auto& canvas = overlay->getCanvas();
    auto before = snapshot (canvas);
    for (const auto& change : changes)
    {
        change.apply (canvas);
        const auto after = snapshot (canvas);
        EXPECT_FALSE (same (after, before)) << change.what;

        // A canvas that never painted the earlier state draws the same pixels.
        DetailPianoRollOverlay fresh (pattern, {}, "Riff", workers, std::make_shared<std::atomic<bool>> (false));
        fresh.setSize (1200, 800);
        auto& other = fresh.getCanvas();
        // The other canvas must get the same size and the same four fields. A further field that
        // affects the notes would have to be copied here as well.
        other.setSize (canvas.getWidth(), canvas.getHeight());
        other.pattern = canvas.pattern;
        other.pitchOffset = canvas.pitchOffset;
        other.viewStartBeats = canvas.viewStartBeats;
        other.viewLengthBeats = canvas.viewLengthBeats;
        EXPECT_TRUE (same (snapshot (other), after)) << change.what;
        // The next change is compared with this picture, not with the first one, so a change
        // without effect cannot hide behind an earlier one.
        before = after;
    }
}

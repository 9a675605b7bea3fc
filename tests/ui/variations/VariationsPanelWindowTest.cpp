// The Variations panel on a real window over fake ports: generation on its worker with
// the variations the library port answers, stale results dropped, the source pattern
// loaded only while showing, the footer's drag, the help card and a playing card. What
// the algorithms make and what the audition plays are shown on the session's ports.
#include "ui/variations/VariationsPanel.h"

#include "master/libraryops/LibraryWorkers.h"
#include "core/midi/NotePatternExtractor.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/notes/ExternalFileDrag.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"

#include <QuilloBinaryData.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestWindow;
using namespace std::chrono_literals;

// Each test calls open() itself, so it can first prepare the fakes or ask for another window size.
// The members are destroyed in reverse order: the window goes before the panel it shows, and the
// panel before the settings, workers and fake ports it was built on. Keep that order when adding a
// member.
class VariationsPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // The random 64-bit suffix gives each test a folder of its own, so files such as Pads.mid,
        // which many tests write, do not meet those of another test or run.
        folder = quillo::test::TestHome::folder().getChildFile ("variations-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
        // The fake's state then moves with the play and stop requests, which the tests rely on
        // when they read the audition as inactive after a stop. Tests of the playhead overwrite
        // parts of that state by hand.
        audition.stateFollowsRequests = true;
        // Settings live inside the test's folder, so a test starts with nothing stored. The
        // creativity test depends on this when it expects a void value at first.
        settings = std::make_unique<QuilloSettings> (folder.getChildFile ("data"));
    }

    // Order matters here. The performer is shared beyond the fixture and may hold a lambda that
    // captures a finished test's locals, so it is cleared first. The window goes before the panel
    // it refers to, and the messages left in the queue are delivered before the folder is deleted.
    void TearDown() override
    {
        ExternalFileDrag::setPerformer ({});
        window.reset();
        panel.reset();
        TestWindow::pump();
        folder.deleteRecursively();
    }

    // The window is built on *panel, so the panel has to exist first. A test that opens a second
    // time must reset the window beforehand, because assigning the new panel destroys the old one
    // while the window would still refer to it.
    void open (int width = 620, int height = 900)
    {
        panel = std::make_unique<VariationsPanel> (audition, grid, library, *settings, workers,
                                                  std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*panel, width, height);
    }

    // Block chords a bass can be drawn from, lowest note `root`.
    juce::File chords (const juce::String& name, int root = 60)
    {
        // Four bars of one triad each, starting 1920 ticks apart and held for 1800, so
        // neighbouring chords do not touch. Odd bars sit 5 semitones higher: root 60 gives 60, 64,
        // 67 in bars 0 and 2, and 65, 69, 72 in bars 1 and 3. That makes 12 notes, and the lowest
        // pitch is always `root`, which lets a test tell by pitch which file was loaded.
        std::vector<TestNote> notes;
        for (int bar = 0; bar < 4; ++bar)
            for (int step : { 0, 4, 7 })
                notes.push_back ({ root + step + (bar % 2) * 5, bar * 1920, 1800, 90 });
        return MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (folder.getChildFile (name));
    }

    // Builds by hand what a library lookup would give. Key, tempo and track count are constants,
    // not read from the file; the tempo agrees with the 120 that chords() writes. Tests give
    // different files different ids.
    LibraryBrowse::FileRecord record (const juce::File& file, juce::int64 id)
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = id;
        r.filePath = file.getFullPathName();
        r.fileName = file.getFileName();
        r.key = "C";
        r.tempo = 120;
        r.trackCount = 1;
        return r;
    }

    // Sets the chip and the amount directly instead of by clicks, so updateControlState() has to
    // follow to bring the controls in line with them. The tests that click the chip need no such
    // call.
    void chooseBass (int amount)
    {
        panel->getChip (VariationRequest::bassFromChord).setOn (true, false);
        panel->getModel().setAmount (amount);
        panel->updateControlState();
    }

    // Zero pending jobs means only that the work is done. Its answers may still wait in the
    // message queue, so a test that checks something did not happen also calls
    // drainQueuedMessages() afterwards.
    bool poolIdle() { return panel->pendingJobs() == 0; }

    juce::File folder;
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeGridPort grid;
    quillo::test::FakeLibraryPort library;
    quillo::ui::WindowWorkers workers;
    std::unique_ptr<QuilloSettings> settings;
    std::unique_ptr<VariationsPanel> panel;
    std::unique_ptr<TestWindow> window;
};

TEST_F (VariationsPanelWindow, GeneratesOnItsWorkerAndShowsTheCards)
{
    open();
    panel->setFile (record (chords ("Pads.mid"), 3), "pad");
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return panel->getSourceThumbnail().getModel().hasPattern(); }, quillo::test::failureDeadline));
    // The fake library hands these files back as the result of the run. Each entry is a file, the
    // algorithm id and a label that tells the variations apart.
    for (const char* label : { "1", "2" })
        library.generatedVariations.push_back ({ chords (juce::String ("bass_") + label + ".mid", 36), "bassfromchord", label });
    chooseBass (2);
    panel->generate();
    // Read straight after generate() with no message pumped in between, so the button has to
    // change within the call itself and not when the worker gets going.
    EXPECT_EQ (panel->getGenerateButton().getButtonText(), "Generating...");
    EXPECT_FALSE (panel->getGenerateButton().isEnabled());
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().isGenerating(); }, 20000ms));
    ASSERT_EQ (panel->getCards().size(), 2u);
    EXPECT_EQ (panel->getGenerateButton().getButtonText(), "GENERATE");
    EXPECT_EQ (panel->getFilesCreatedLabel().getText(), "2 files created");
    for (const auto& card : panel->getCards())
    {
        EXPECT_TRUE (card->getFile().existsAsFile());
        EXPECT_FALSE (card->getPattern().notes.empty());
        // The export name comes from the source's name and the method, not from the generated
        // file: bass_1.mid made from Pads.mid is exported under a name starting with
        // Pads_BassFromChord.
        EXPECT_TRUE (card->getExportName().startsWith ("Pads_BassFromChord")) << card->getExportName();
    }
    // What the panel asked the port for: the source by full path, the one method whose chip is on,
    // and the amount that chooseBass (2) set.
    ASSERT_TRUE (library.variationsAsked.has_value());
    EXPECT_EQ (library.variationsAsked->sourcePath, folder.getChildFile ("Pads.mid").getFullPathName());
    EXPECT_EQ (library.variationsAsked->algorithmIds, juce::StringArray ("bassfromchord"));
    EXPECT_EQ (library.variationsAsked->count, 2);
}

// No generated files are prepared, so the run ends empty. It still has to count as finished: the
// label says 0 and the button is enabled again, since the chip is still on and the user may retry.
TEST_F (VariationsPanelWindow, AnUnknownMethodStillResetsTheButton)
{
    open();
    panel->setFile (record (chords ("Pads.mid"), 3), {});
    panel->getChip (VariationRequest::drumPattern).setOn (true, false); // the library makes none (no model installed)
    panel->updateControlState();
    panel->generate();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().isGenerating(); }, 20000ms));
    EXPECT_TRUE (panel->getCards().empty());
    EXPECT_EQ (panel->getFilesCreatedLabel().getText(), "0 files created");
    EXPECT_TRUE (panel->getGenerateButton().isEnabled());
}

TEST_F (VariationsPanelWindow, ANewSourceDuringARunDropsTheOldCards)
{
    open();
    panel->setFile (record (chords ("A.mid"), 1), {});
    library.generatedVariations.push_back ({ chords ("a_bass.mid", 36), "bassfromchord", "1" });
    chooseBass (2);
    panel->generate();
    // The second source arrives while the run for A.mid is under way and no message has been
    // pumped, so that run's answer cannot have been shown yet.
    panel->setFile (record (chords ("B.mid", 48), 2), {});
    // The button is free at once, without waiting for the old run to end.
    EXPECT_EQ (panel->getGenerateButton().getButtonText(), "GENERATE");
    EXPECT_TRUE (panel->getGenerateButton().isEnabled());
    // The old run must finish and its answer must be delivered before the empty check means
    // anything. Without the wait and the drain the test would pass merely because a_bass.mid had
    // not arrived yet.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return poolIdle(); }, 20000ms));
    quillo::test::drainQueuedMessages();
    EXPECT_TRUE (panel->getCards().empty());
}

TEST_F (VariationsPanelWindow, OnlyTheLastSourceLandsItsPattern)
{
    open();
    // The two files do not overlap in pitch: Low.mid spans 30 to 42, High.mid starts at 80. A
    // lowest pitch of 80 or more therefore proves that the second file's notes are the ones kept.
    panel->setFile (record (chords ("Low.mid", 30), 1), {});
    panel->setFile (record (chords ("High.mid", 80), 2), {});
    // Waiting for a pattern alone is not enough, because the first file's answer could still come
    // in later and replace the right one. Both jobs have to be done and the queue drained.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return poolIdle() && panel->getSourceThumbnail().getModel().hasPattern(); }, quillo::test::failureDeadline));
    quillo::test::drainQueuedMessages();
    EXPECT_GE (panel->getModel().sourcePattern().lowestPitch, 80);

    // Recycling A then B before A's notes arrive shows B only.
    std::vector<VariationsPanel::GeneratedCardData> records { { chords ("rA.mid", 30), "mirror", "a", {} },
                                                              { chords ("rB.mid", 90), "mirror", "b", {} } };
    // The records carry empty patterns, so recycling a card has to read its notes from the file on
    // a worker. That opens the gap in which the second recycle overtakes the first.
    panel->setCards (records);
    panel->recycleCard (*panel->getCards()[0]);
    panel->recycleCard (*panel->getCards()[1]);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return poolIdle() && panel->getSourceThumbnail().getModel().hasPattern(); }, quillo::test::failureDeadline));
    quillo::test::drainQueuedMessages();
    // 90 tells rB.mid from both rivals: rA.mid starts at 30, and High.mid, the source before the
    // recycling, starts at 80.
    EXPECT_GE (panel->getModel().sourcePattern().lowestPitch, 90);
    EXPECT_FALSE (panel->getCards()[0]->isRecycledSource());
    EXPECT_TRUE (panel->getCards()[1]->isRecycledSource());
}

TEST_F (VariationsPanelWindow, AHiddenPanelWaitsToReadItsSource)
{
    open();
    panel->setVisible (false);
    panel->setFile (record (chords ("Pads.mid"), 3), {});
    // The request is remembered as pending instead of being started, which is what lets the later
    // setVisible (true) pick it up.
    EXPECT_TRUE (panel->getModel().isSourcePatternPending());
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    // With the workers finished and the queue empty, a missing pattern means it was not read, not
    // that it was slow to arrive.
    quillo::test::drainQueuedMessages();
    EXPECT_FALSE (panel->getSourceThumbnail().getModel().hasPattern());
    panel->setVisible (true);
    // Showing the panel clears the pending mark within the call, as the reading has begun. The
    // notes themselves arrive later through the message loop, so the next check has to pump.
    EXPECT_FALSE (panel->getModel().isSourcePatternPending());
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return panel->getSourceThumbnail().getModel().hasPattern(); }, quillo::test::failureDeadline));
}

TEST_F (VariationsPanelWindow, ClosingDuringARunTouchesNothing)
{
    open();
    panel->setFile (record (chords ("Pads.mid"), 3), {});
    panel->getChip (VariationRequest::bassFromChord).setOn (true, false);
    panel->getChip (VariationRequest::chordGenerator).setOn (true, false);
    panel->getChip (VariationRequest::melodyMarkov).setOn (true, false);
    panel->updateControlState();
    library.generatedVariations.push_back ({ chords ("made.mid", 36), "bassfromchord", "1" });
    panel->generate();
    // The window and then the panel are destroyed with the run still open, so its answer finds no
    // panel to land on. The wait below goes through LibraryWorkers because the panel's own job
    // count went with it.
    window.reset();
    panel.reset();
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    // There is nothing left to inspect. The test passes by getting here, after the late answers
    // were delivered, without a crash.
    SUCCEED();
}

TEST_F (VariationsPanelWindow, TheFooterDragStartsAfterSixPixels)
{
    open();
    panel->setFile (record (chords ("Groove.mid"), 3), {});
    std::vector<VariationsPanel::GeneratedCardData> records { { chords ("g1.mid"), "drums_ai", "", {} } };
    panel->setCards (records);
    panel->getCards()[0]->setSelected (true);
    // setSelected() is called directly rather than by a click, so the footer has to be told to
    // count the selection again before its drag button is used.
    panel->updateFooterCounts();
    std::vector<juce::StringArray> drags;
    // Stands in for the system's drag and drop, so no real drag starts. The lambda writes to the
    // local `drags`, which is why TearDown clears the performer. canMove must be false: the
    // receiver may copy the files but not take them away.
    ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool canMove, juce::Component*)
    {
        EXPECT_FALSE (canMove);
        drags.push_back (files);
        return true;
    });
    quillo::test::ActivityCapture events;
    // getBounds() is in the parent's coordinates, which serves as a window position here because
    // the button sits straight in the panel. Controls nested deeper, such as those of a card, go
    // through getLocalPoint() instead.
    const auto centre = panel->getDragSelectedButton().getBounds().getCentre();
    window->mouseDown (centre);
    // Five pixels from the press is still short of the threshold and six reaches it. Both moves
    // are measured from the press, not from one another.
    window->mouseDrag (centre + juce::Point<int> (5, 0));
    EXPECT_TRUE (drags.empty());
    window->mouseDrag (centre + juce::Point<int> (6, 0));
    window->mouseUp (centre + juce::Point<int> (6, 0));
    ASSERT_EQ (drags.size(), 1u);
    ASSERT_EQ (drags[0].size(), 1);
    // The card's file is g1.mid, yet the drag carries a file with the export name, built from the
    // source Groove and the method drums_ai. It has to exist on disk by the time the drag starts,
    // since the receiver is given only a path.
    EXPECT_EQ (juce::File (drags[0][0]).getFileName(), "Groove_AIDrums.mid");
    EXPECT_TRUE (juce::File (drags[0][0]).existsAsFile());
    EXPECT_EQ (events.lines(), juce::StringArray ("file.export.drag surface=variations count=1"));
}

TEST_F (VariationsPanelWindow, HidingThePanelClosesItsHelpCard)
{
    open();
    panel->showHelp();
    EXPECT_TRUE (panel->getHelpOverlay().isVisible());
    panel->setVisible (false);
    EXPECT_FALSE (panel->getHelpOverlay().isVisible());
}

// A card and the source play by path (no library audition): their playheads follow the
// clip while it sounds, and the clip ending on its own lets the card and the source go.
TEST_F (VariationsPanelWindow, APlayingCardAndTheSourceFollowTheirClipUntilItEnds)
{
    open();
    panel->setFile (record (chords ("Pads.mid"), 3), {});
    std::vector<VariationsPanel::GeneratedCardData> records { { chords ("c1.mid", 55), "chordgen", "", {} } };
    panel->setCards (records);
    auto& card = *panel->getCards()[0];
    card.pressPlay();
    ASSERT_EQ (panel->getPlayingCard(), &card);
    // Only these two fields are changed. The rest of the state stays as the play request left it,
    // so the clip still counts as sounding. updatePlayhead() is called by hand to take the state
    // in at a known moment.
    audition.state.progress = 0.4f;
    audition.state.lengthBeats = 16.0;
    panel->updatePlayhead();
    EXPECT_FLOAT_EQ (card.getThumbnail().getModel().getPlayheadFraction(), 0.4f);
    EXPECT_DOUBLE_EQ (card.getThumbnail().getModel().getPlaybackAxisBeats(), 16.0);
    // A default state stands for a clip that ended by itself, with no stop requested by the panel.
    // The next updatePlayhead() has to notice it and release the card.
    audition.state = {};
    panel->updatePlayhead();
    EXPECT_EQ (panel->getPlayingCard(), nullptr);
    EXPECT_FALSE (card.isPlaying());
    EXPECT_EQ (card.getPlayButton().getTooltip(), "Play");

    panel->toggleSourcePlay();
    ASSERT_TRUE (panel->isSourcePlaying());
    // Progress past the end is held at the right edge: 1.3 is shown as 1.0.
    audition.state.progress = 1.3f;
    audition.state.lengthBeats = 8.0;
    panel->updatePlayhead();
    EXPECT_EQ (panel->getSourceThumbnail().getModel().getPlayheadFraction(), 1.0f);
    EXPECT_DOUBLE_EQ (panel->getSourceThumbnail().getModel().getPlaybackAxisBeats(), 8.0);
    audition.state = {};
    panel->updatePlayhead();
    EXPECT_FALSE (panel->isSourcePlaying());
    EXPECT_EQ (panel->getSourceHeader().playButton.getTooltip(), "Play");
    // -1 stands for no playhead, as 0 would draw one at the start. The axis length returns to 0
    // along with it.
    EXPECT_EQ (panel->getSourceThumbnail().getModel().getPlayheadFraction(), -1.0f);
    EXPECT_EQ (panel->getSourceThumbnail().getModel().getPlaybackAxisBeats(), 0.0);
}

// (That the card's audition is heard through the GM synth is shown on the session's audition port.)
TEST_F (VariationsPanelWindow, APlayingCardPlaysItsFileAndASecondPlayStopsIt)
{
    open();
    panel->setFile (record (chords ("Pads.mid"), 3), {});
    std::vector<VariationsPanel::GeneratedCardData> records { { chords ("c1.mid", 55), "chordgen", "", {} },
                                                              { chords ("c2.mid", 57), "chordgen", "", {} } };
    panel->setCards (records);
    auto& first = *panel->getCards()[0];
    auto& second = *panel->getCards()[1];
    first.pressPlay();
    EXPECT_EQ (panel->getPlayingCard(), &first);
    EXPECT_EQ (first.getPlayButton().getTooltip(), "Stop");
    // Starting a second card takes over from the first without a separate stop press, and the
    // first card's button goes back to "Play".
    second.pressPlay();
    EXPECT_EQ (panel->getPlayingCard(), &second);
    EXPECT_FALSE (first.isPlaying());
    EXPECT_EQ (first.getPlayButton().getTooltip(), "Play");
    // Two plays for three presses in all, of which the last, below, only stops. The files are
    // compared in order, so each card is seen to play its own file.
    ASSERT_EQ (audition.playedFiles.size(), 2u);
    EXPECT_EQ (audition.playedFiles[0].file, folder.getChildFile ("c1.mid"));
    EXPECT_EQ (audition.playedFiles[1].file, folder.getChildFile ("c2.mid"));

    second.pressPlay();
    EXPECT_EQ (panel->getPlayingCard(), nullptr);
    // At least one, not exactly one: the switch from the first card to the second may count as a
    // stop too, and this test leaves that open.
    EXPECT_GE (audition.stops, 1);
    EXPECT_FALSE (audition.getAuditionState().active);
}
} // namespace

namespace
{
TEST_F (VariationsPanelWindow, TheSourcePlaysWithItsStoredLoopAndStops)
{
    open();
    // The store is a local, so it is gone before TearDown destroys the panel. The test therefore
    // ends by handing the panel a null store.
    quillo::ui::LoopRegionStore store (folder.getChildFile ("loops.json"));
    const auto source = chords ("Looped.mid");
    // Regions are kept under the file's full path and this one is stored before setFile(), which
    // looks it up. The bounds are floats; 0.25 and 0.75 are exact in binary, so comparing them as
    // doubles holds, which it would not for a value such as 0.1.
    store.setRegion (source.getFullPathName(), 0.25f, 0.75f);
    panel->setLoopRegionStore (&store);
    panel->setFile (record (source, 4), {});
    EXPECT_TRUE (panel->getModel().sourceLoop().enabled);
    EXPECT_DOUBLE_EQ (panel->getModel().sourceLoop().start, 0.25);
    EXPECT_DOUBLE_EQ (panel->getSourceThumbnail().getModel().getLoopEnd(), 0.75);
    EXPECT_TRUE (panel->getSourceHeader().playButton.isEnabled());

    panel->toggleSourcePlay();
    EXPECT_TRUE (panel->isSourcePlaying());
    EXPECT_TRUE (panel->getSourceHeader().playButton.playing);
    EXPECT_EQ (panel->getSourceHeader().playButton.getTooltip(), "Stop");
    ASSERT_EQ (audition.playedFiles.size(), 1u);
    EXPECT_EQ (audition.playedFiles[0].file, source);
    ASSERT_TRUE (audition.playedFiles[0].loopRegion.has_value()) << "the clip loops";
    EXPECT_TRUE (audition.playedFiles[0].loopRegion->enabled);
    EXPECT_DOUBLE_EQ (audition.playedFiles[0].loopRegion->start, 0.25);
    EXPECT_DOUBLE_EQ (audition.playedFiles[0].loopRegion->end, 0.75);

    panel->toggleSourcePlay();
    EXPECT_FALSE (panel->isSourcePlaying());
    EXPECT_EQ (panel->getSourceHeader().playButton.getTooltip(), "Play");
    EXPECT_LT (panel->getSourceThumbnail().getModel().getPlayheadFraction(), 0.0f);

    // Without a stored region the source plays unlooped.
    store.removeRegion (source.getFullPathName());
    // Removing the region from the store does not by itself reach the panel in this test;
    // applyLoopRegion() makes it read the store again.
    panel->applyLoopRegion();
    EXPECT_FALSE (panel->getModel().sourceLoop().enabled);
    EXPECT_FALSE (panel->getSourceThumbnail().getModel().isLoopActive());
    panel->setLoopRegionStore (nullptr);
}
} // namespace

namespace
{
TEST_F (VariationsPanelWindow, AClickOnAHeaderCollapsesItsSectionAndADragDoesNot)
{
    open();
    const auto header = panel->getMethodsHeader().getBounds().getCentre();
    window->mouseDown (header);
    // The pointer is released 20 px from the press. A header that reacted to any release would
    // collapse here, so the section has to be still open before the real click follows.
    window->mouseDrag (header + juce::Point<int> (20, 0));
    window->mouseUp (header + juce::Point<int> (20, 0));
    EXPECT_FALSE (panel->getModel().isMethodsCollapsed());
    EXPECT_TRUE (panel->getMethodsViewport().isVisible());

    window->click (header);
    EXPECT_TRUE (panel->getModel().isMethodsCollapsed());
    EXPECT_TRUE (panel->getMethodsHeader().collapsed);
    EXPECT_FALSE (panel->getMethodsViewport().isVisible());
    EXPECT_FALSE (panel->getChip (VariationRequest::melodyY).isVisible());
    EXPECT_EQ (panel->getAmountLabel().getY(), panel->getMethodsHeader().getBottom()) << "the amount row moves up";

    window->click (panel->getSourceHeader().getBounds().getCentre() - juce::Point<int> (40, 0));
    EXPECT_TRUE (panel->getModel().isSourceCollapsed());
    EXPECT_FALSE (panel->getSourceThumbnail().isVisible());
}
} // namespace

namespace
{
TEST_F (VariationsPanelWindow, AStillClickOnARowsThumbnailOpensThePianoRoll)
{
    open();
    panel->setFile (record (chords ("Groove.mid"), 3), {});
    int opened = 0;
    // Kept beyond the callback so that it can be used below while the card lives and again after
    // the card is gone.
    ThumbLoopAccessor lastAccessor;
    panel->callbacks().onOpenDetail = [&] (const NotePattern& pattern, const juce::File&, const juce::String& name, ThumbLoopAccessor loop)
    {
        ++opened;
        EXPECT_FALSE (pattern.notes.empty());
        EXPECT_EQ (name, "take");
        lastAccessor = loop;
    };
    const auto take = chords ("take.mid");
    // The pattern is extracted up front, so the card has its notes at once. The click needs no
    // wait for a worker, and the callback may insist on a pattern that is not empty.
    std::vector<VariationsPanel::GeneratedCardData> records { { take, "chordgen", "", NotePatternExtractor::extract (take) } };
    panel->setCards (records);
    auto& card = *panel->getCards()[0];
    // A point on the note area, 20 px from the thumbnail's left edge and at half its height,
    // turned into panel coordinates because that is what the test window's mouse calls are given.
    const auto body = panel->getLocalPoint (&card.getThumbnail(), juce::Point<int> (20, card.getThumbnail().getHeight() / 2));

    window->mouseDown (body);
    window->mouseDrag (body + juce::Point<int> (12, 0));
    window->mouseUp (body + juce::Point<int> (12, 0));
    EXPECT_EQ (opened, 0) << "a press that moved draws a loop instead";
    window->mouseDown (body);
    window->mouseDrag (body + juce::Point<int> (1, 0));
    window->mouseUp (body + juce::Point<int> (1, 0));
    EXPECT_EQ (opened, 0) << "a press moved by a single pixel moved all the same";
    window->click (body);
    EXPECT_EQ (opened, 1);

    // The accessor follows the card and goes quiet once the card is gone.
    ASSERT_FALSE (lastAccessor.empty());
    lastAccessor.setLoop (0.25, 0.5, true);
    EXPECT_TRUE (card.getLoopRegion().enabled);
    panel->clearCards();
    EXPECT_FALSE (lastAccessor.getLoop().active);
    // The card this accessor pointed to no longer exists, so the call has to do nothing. `card`
    // dangles from clearCards() on and must not be used below it.
    lastAccessor.setLoop (0.1, 0.2, true);

    // Setting the records again makes new cards, hence the fresh reference `tile`. The count stays
    // at 1 from the earlier click, so another opening would show as 2.
    panel->setCards (records);
    panel->setViewMode (VariationsPanel::ViewMode::Cards);
    auto& tile = *panel->getCards()[0];
    window->click (panel->getLocalPoint (&tile.getThumbnail(), juce::Point<int> (40, tile.getThumbnail().getHeight() / 2)));
    EXPECT_EQ (opened, 1) << "in Cards only the gutter's expand button opens it";
}
} // namespace

// A card's reuse button shows the built-in recycle picture, scaled into the face's icon box.
TEST_F (VariationsPanelWindow, TheReuseButtonShowsTheRecyclePicture)
{
    open();
    const auto take = chords ("take.mid");
    panel->setCards ({ { take, "chordgen", "", NotePatternExtractor::extract (take) } });
    // Parks the pointer in a corner, away from the button, so it is drawn without its hover look.
    // The face it is compared with is not hovered either.
    window->moveMouse ({ 1, 1 });
    TestWindow::pump();
    const auto& button = panel->getCards()[0]->getRecycleButton();
    const auto area = panel->getLocalArea (&button, button.getLocalBounds());
    // The icon box is the button less 5 px on each side. The two size checks below make sure that
    // the pixel loop has something to compare.
    const auto box = juce::Rectangle<int> (5, 5, button.getWidth() - 10, button.getHeight() - 10);
    ASSERT_GT (box.getWidth(), 4);
    ASSERT_GT (box.getHeight(), 4);

    // The face alone, then the picture as the button should draw it.
    quillo::ui::StyledButton face ({}, quillo::ui::StyledButton::Secondary);
    face.setSize (button.getWidth(), button.getHeight());
    const auto plainFace = face.createComponentSnapshot (face.getLocalBounds());
    // A juce::Image shares its pixels when it is merely assigned. Without createCopy() the icon
    // would be drawn into plainFace as well, and the count of inked pixels would be 0.
    auto expected = plainFace.createCopy();
    const auto icon = juce::ImageCache::getFromMemory (QuilloBinaryData::recycle_button_png, QuilloBinaryData::recycle_button_pngSize);
    ASSERT_TRUE (icon.isValid());
    {
        juce::Graphics g (expected);
        // The smaller of the two ratios keeps the picture's proportions and fits it inside the
        // box. For instance, a 64 x 64 icon in a box of 16 x 20 gives min (0.25, 0.3125) = 0.25,
        // so it is drawn at 16 x 16 and centred.
        const float scale = std::min ((float) box.getWidth() / (float) icon.getWidth(), (float) box.getHeight() / (float) icon.getHeight());
        g.drawImage (icon, juce::Rectangle<float> ((float) icon.getWidth() * scale, (float) icon.getHeight() * scale).withCentre (box.toFloat().getCentre()));
    }

    const auto shown = window->snapshot();
    int differing = 0, inked = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            // `shown` covers the whole window and `expected` just the button, so only the first
            // needs the button's offset added.
            const auto a = shown.getPixelAt (area.getX() + x, area.getY() + y), b = expected.getPixelAt (x, y);
            // Counts the pixels where the expected picture is clearly brighter than the bare face.
            // Without this a blank icon would match a button that draws nothing, and the
            // comparison would prove nothing.
            inked += b.getBrightness() > plainFace.getPixelAt (x, y).getBrightness() + 0.2f;
            // A channel may be off by up to 12 of 255, which absorbs small rounding differences
            // between the two drawings. A pixel counts once however many of its channels are off.
            differing += std::abs (a.getRed() - b.getRed()) > 12 || std::abs (a.getGreen() - b.getGreen()) > 12
                         || std::abs (a.getBlue() - b.getBlue()) > 12;
        }
    EXPECT_GT (inked, 8) << "the picture shows on the face";
    EXPECT_EQ (differing, 0);
}

// With results present the methods area takes all the height but one row of results
// (158 px in Cards, 70 px in List) and scrolls the chips and rows it cannot show.
TEST_F (VariationsPanelWindow, TheMethodsAreaLeavesOneResultsRowAndScrollsTheRest)
{
    // Combinations whose methods fit are skipped below, so this counter guards against a test that
    // passes because it skipped them all.
    int scrolling = 0;
    // Sizes whose footer is one row of four.
    for (const auto size : { juce::Point<int> (700, 600), juce::Point<int> (586, 640) })
        for (const auto mode : { VariationsPanel::ViewMode::Cards, VariationsPanel::ViewMode::List })
        {
            SCOPED_TRACE (size.toString() + (mode == VariationsPanel::ViewMode::Cards ? " cards" : " list"));
            // The window of the previous round has to go before open() replaces the panel it
            // shows.
            window.reset();
            open (size.x, size.y);
            panel->setFile (record (chords ("source.mid"), 7), "melody");
            panel->getChip (VariationRequest::mirror).setOn (true, false);
            panel->updateControlState();
            std::vector<VariationsPanel::GeneratedCardData> made;
            for (const char* label : { "pitch", "time" })
                made.push_back ({ chords (juce::String ("out_") + label + ".mid"), "mirror", label, {} });
            panel->setCards (made);
            panel->setViewMode (mode);
            TestWindow::pump();

            auto& methods = panel->getMethodsViewport();
            // When the whole content fits there is nothing to scroll and the results may take more
            // than one row, so the exact heights below do not apply.
            if (methods.getHeight() >= methods.getViewedComponent()->getHeight())
                continue; // all of it shows
            ++scrolling;
            EXPECT_EQ (panel->getResultsViewport().getHeight(), mode == VariationsPanel::ViewMode::Cards ? 158 : 70);

            // The amount row sits directly under the methods area however tall that area is, so
            // the space it gives up is not left empty.
            EXPECT_EQ (panel->getAmountLabel().getY(), methods.getBottom());
        }
    EXPECT_GE (scrolling, 2) << "the Cards view scrolls its methods at each size";
}

namespace
{
// A person's path through the panel: a chip, an amount and GENERATE by clicks, then the
// view buttons, which change how the cards sit and nothing else about them.
TEST_F (VariationsPanelWindow, ClicksChooseTheMethodTheAmountAndTheView)
{
    open();
    panel->setFile (record (chords ("Pads.mid"), 3), "pad");
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return panel->getSourceThumbnail().getModel().hasPattern(); }, quillo::test::failureDeadline));
    const auto centreOf = [this] (juce::Component& c) { return panel->getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    // Joins the captions of all the selected buttons. One choice reads "4"; if the old choice
    // stayed on beside the new one it would read "48", so a single comparison also proves that
    // only one is on.
    const auto selectedAmounts = [this]
    {
        juce::String on;
        for (const auto& b : panel->getAmountButtons())
            on << (b->selected ? b->getButtonText() : juce::String());
        return on;
    };
    EXPECT_EQ (selectedAmounts(), "4");
    EXPECT_TRUE (panel->getListButton().selected);
    EXPECT_FALSE (panel->getCardsButton().selected);

    window->click (centreOf (panel->getChip (VariationRequest::bassFromChord)));
    ASSERT_TRUE (panel->getChip (VariationRequest::bassFromChord).getToggleState());
    window->click (centreOf (*panel->getAmountButtons()[3]));
    EXPECT_EQ (selectedAmounts(), "8");
    // The number of files is methods times amount, here 1 x 8.
    EXPECT_EQ (panel->getGenerateInfoLabel().getText(), "1 method -> 8 files");

    for (const char* label : { "1", "2" })
        library.generatedVariations.push_back ({ chords (juce::String ("bass_") + label + ".mid", 36), "bassfromchord", label });
    window->click (centreOf (panel->getGenerateButton()));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().isGenerating() && panel->getCards().size() == 2; }, 20000ms));
    ASSERT_TRUE (library.variationsAsked.has_value());
    EXPECT_EQ (library.variationsAsked->algorithmIds, juce::StringArray ("bassfromchord"));
    EXPECT_EQ (library.variationsAsked->count, 8);
    // The summary sets what was made beside what was asked for: the fake library answers with 2
    // files although 8 were requested. The dot and the arrow are spelled as UTF-8 bytes and go
    // through fromUTF8(), as a juce::String made from a plain char pointer expects ASCII.
    EXPECT_EQ (panel->getResultsSummaryLabel().getText(), juce::String::fromUTF8 ("2 files \xc2\xb7 1 method \xe2\x86\x92 8"));

    auto& first = *panel->getCards()[0];
    // One card is selected and another is playing before the view changes, so the steps below can
    // show that both survive.
    window->click (centreOf (panel->getCards()[1]->getSelectToggle()));
    ASSERT_TRUE (panel->getCards()[1]->isSelected());
    window->click (centreOf (first.getPlayButton()));
    ASSERT_EQ (panel->getPlayingCard(), &first);

    struct Step
    {
        quillo::ui::StyledButton& button;
        bool cards;
    };
    // Cards is clicked twice on purpose: the second click must leave the view as it is, not toggle
    // it back.
    for (const auto& step : { Step { panel->getCardsButton(), true }, Step { panel->getCardsButton(), true },
                              Step { panel->getListButton(), false } })
    {
        window->click (centreOf (step.button));
        EXPECT_EQ (panel->getCardsButton().selected, step.cards);
        EXPECT_EQ (panel->getListButton().selected, ! step.cards);
        // `first` is still the reference taken before the first switch, so changing the view has
        // to lay out the same card objects anew and not rebuild them.
        EXPECT_EQ (first.getHeight(), step.cards ? 150 : 42);
        EXPECT_EQ (first.getPlayButton().isVisible(), ! step.cards);
        EXPECT_EQ (panel->getPlayingCard(), &first) << "the playing card keeps playing";
        EXPECT_TRUE (panel->getCards()[1]->isSelected());
        EXPECT_EQ (panel->getSaveSelectedButton().getButtonText(), "Save Selected (1)");
    }
}
} // namespace

namespace
{
// The source's header button plays and stops it when clicked; the gutters' "expand"
// buttons open the piano roll: the source's with its own notes and no loop to share, a
// card's (in Cards, where its body does not open it) with the card's loop.
TEST_F (VariationsPanelWindow, TheHeaderPlaysTheSourceAndExpandOpensThePianoRoll)
{
    open();
    const auto source = chords ("Pads.mid");
    panel->setFile (record (source, 3), "pad");
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return panel->getSourceThumbnail().getModel().hasPattern(); }, quillo::test::failureDeadline));
    const auto centreOf = [this] (juce::Component& c) { return panel->getLocalPoint (&c, c.getLocalBounds().getCentre()); };

    auto& play = panel->getSourceHeader().playButton;
    window->click (centreOf (play));
    ASSERT_EQ (audition.playedFiles.size(), 1u);
    EXPECT_EQ (audition.playedFiles[0].file, source);
    EXPECT_TRUE (panel->isSourcePlaying());
    EXPECT_EQ (play.getTooltip(), "Stop");
    window->click (centreOf (play));
    EXPECT_FALSE (panel->isSourcePlaying());
    // Still one play: the second click stopped the source and did not start it again.
    EXPECT_EQ (audition.playedFiles.size(), 1u);
    EXPECT_EQ (play.getTooltip(), "Play");

    struct Opened
    {
        juce::File file;
        juce::String name;
        size_t notes = 0;
        bool sharesLoop = false;
    };
    std::vector<Opened> opened;
    panel->callbacks().onOpenDetail = [&] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop)
    { opened.push_back ({ file, name, pattern.notes.size(), ! loop.empty() }); };
    // The gutter's buttons are plain entries with an id and bounds, not components, so the click
    // is worked out from the gutter's own coordinates. The return on a match skips the failure
    // below, which reports a gutter that has no such button.
    const auto clickExpand = [&] (NoteThumbnailComponent& thumbnail)
    {
        auto& gutter = thumbnail.getGutter();
        for (const auto& b : gutter.buttons)
            if (b.id == "expand")
                return window->click (panel->getLocalPoint (&gutter, b.bounds.getCentre()));
        ADD_FAILURE() << "no expand button";
    };

    clickExpand (panel->getSourceThumbnail());
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].file, source);
    EXPECT_EQ (opened[0].name, "Pads");
    EXPECT_EQ (opened[0].notes, panel->getModel().sourcePattern().notes.size());
    // An empty accessor tells the piano roll that there is no loop to share. The card further down
    // hands over one that is not empty.
    EXPECT_FALSE (opened[0].sharesLoop);

    const auto take = chords ("take.mid");
    std::vector<VariationsPanel::GeneratedCardData> records { { take, "chordgen", "", NotePatternExtractor::extract (take) } };
    panel->setCards (records);
    window->click (centreOf (panel->getCardsButton()));
    clickExpand (panel->getCards()[0]->getThumbnail());
    ASSERT_EQ (opened.size(), 2u);
    EXPECT_EQ (opened[1].file, take);
    EXPECT_EQ (opened[1].name, "take");
    EXPECT_TRUE (opened[1].sharesLoop);
}
} // namespace

namespace
{
// Each result control clicked in the list, in a person's order, and what the status line
// and the cards then say.
TEST_F (VariationsPanelWindow, ClickedResultControlsSaySoInTheStatusLine)
{
    open();
    panel->setFile (record (chords ("Pads.mid"), 3), "pad");
    grid.rowLabels = { "Drums", "Bass", "Chords", "Lead" };
    // The grid's answer to the send: row 1, column 0. Row 1 of the labels above is "Bass" and
    // columns are shown counting from 1, which gives the "Bass 1" in the status line and in the
    // send button's tooltip.
    grid.placement = { 1, 0, quillo::ui::GridPort::StackCellPlacement::Status::Placed };
    int stackChanges = 0;
    panel->callbacks().onStackChanged = [&] { ++stackChanges; };
    std::vector<VariationsPanel::GeneratedCardData> records { { chords ("one.mid", 36), "bassfromchord", "1", {} },
                                                              { chords ("two.mid", 36), "bassfromchord", "2", {} } };
    panel->setCards (records);
    const auto& cards = panel->getCards();
    const auto clickOn = [this] (const juce::Component& c) { window->click (panel->getLocalPoint (&c, c.getLocalBounds().getCentre())); };

    struct Step
    {
        std::function<void()> click;
        const char* says;
    };
    // The order matters. Card 0 is saved first, so the later Save Selected has only card 1 left to
    // save. Select All has no message of its own and leaves the previous line standing.
    const Step steps[] = {
        { [&] { clickOn (cards[0]->getSaveButton()); }, "Saved to library" },
        { [&] { clickOn (cards[0]->getSendButton()); }, "Sent to Bass 1" },
        { [&] { clickOn (cards[1]->getRecycleButton()); }, "Recycled as source" },
        { [&] { clickOn (panel->getSelectAllButton()); }, "Recycled as source" },
        { [&] { clickOn (panel->getSaveSelectedButton()); }, "Saved to library" },
    };
    for (const auto& step : steps)
    {
        step.click();
        EXPECT_EQ (panel->getGenerateInfoLabel().getText(), step.says);
    }
    for (const auto& card : cards)
    {
        EXPECT_TRUE (card->isSaved());
        EXPECT_EQ (card->getSaveButton().getButtonText(), "Saved");
        EXPECT_FALSE (card->getSaveButton().isEnabled());
    }
    juce::StringArray saves;
    // The fake logs other calls too, so only the saves are picked out. Comparing the whole list
    // also catches a second save of card 0.
    for (const auto& call : library.calls)
        if (call.startsWith ("saveVariationToLibrary "))
            saves.add (call);
    juce::StringArray expected;
    for (const auto& card : cards)
        expected.add ("saveVariationToLibrary " + card->getFile().getFullPathName() + " " + card->getExportName());
    EXPECT_EQ (saves, expected)
        << "each saved once, under its export name";
    // Recycling made two.mid the source, yet the card's export name still begins with Pads, the
    // source it was listed under when the cards were set.
    EXPECT_EQ (cards[1]->getExportName(), "Pads_BassFromChord_2.mid");
    EXPECT_EQ (stackChanges, 1);
    EXPECT_EQ (cards[0]->getSendButton().getTooltip(), "-> Bass 1");
    EXPECT_TRUE (cards[1]->isRecycledSource());
    EXPECT_EQ (panel->getSourceHeader().title, "two.mid");
    EXPECT_EQ (panel->getSelectAllButton().getButtonText(), "Unselect All");
    // The count is of selected cards, including those already saved.
    EXPECT_EQ (panel->getSaveSelectedButton().getButtonText(), "Save Selected (2)");
}
} // namespace

namespace
{
// The creativity slider, shown once an AI chip is clicked on: a drag writes the setting
// once, when it ends; a turn of the wheel writes it at once.
TEST_F (VariationsPanelWindow, CreativityIsStoredWhenADragEndsAndOnAWheelTurn)
{
    open();
    // Reads the settings afresh on each call. A property that was never written comes back as a
    // void var, which is how the test tells "not stored" from a stored number.
    const auto stored = [this] { return settings->loadObject().getProperty ("browseVariationsTemperature", juce::var()); };
    auto& chip = panel->getChip (VariationRequest::drumPattern);
    window->click (panel->getLocalPoint (&chip, chip.getLocalBounds().getCentre()));
    auto& slider = panel->getCreativitySlider();
    ASSERT_TRUE (slider.isShowing());
    EXPECT_TRUE (stored().isVoid()) << "nothing written yet";

    const auto from = panel->getLocalPoint (&slider, slider.getLocalBounds().getCentre());
    window->mouseDown (from);
    // The offsets are measured from the press, so this is one steady pull to the left that ends 40
    // px away, with several changes of value that must not be written.
    for (const int dx : { -10, -25, -40 })
        window->mouseDrag (from + juce::Point<int> (dx, 0));
    EXPECT_TRUE (stored().isVoid()) << "a drag writes nothing while it lasts";
    window->mouseUp (from + juce::Point<int> (-40, 0));
    EXPECT_LT (slider.getValue(), 1.0);
    EXPECT_DOUBLE_EQ ((double) stored(), slider.getValue());

    const double before = slider.getValue();
    window->wheel (from, 1.0f);
    // Needed for the next check to mean anything: if the wheel left the slider where it was, the
    // value stored by the drag would match it anyway.
    EXPECT_NE (slider.getValue(), before);
    EXPECT_DOUBLE_EQ ((double) stored(), slider.getValue());
}
} // namespace

namespace
{
// The inspector handing in the same file with edited fields only renews the header; another
// file starts over: the audition stops, the results go and the count reads 0.
TEST_F (VariationsPanelWindow, TheSameFileAgainKeepsTheResultsAndAnotherStartsOver)
{
    open();
    auto first = record (chords ("Pads.mid"), 3);
    panel->setFile (first, "pad");
    const auto take = chords ("take.mid");
    std::vector<VariationsPanel::GeneratedCardData> records { { take, "chordgen", "", NotePatternExtractor::extract (take) } };
    panel->setCards (records);
    auto& card = *panel->getCards()[0];
    window->click (panel->getLocalPoint (&card.getPlayButton(), card.getPlayButton().getLocalBounds().getCentre()));
    ASSERT_EQ (panel->getPlayingCard(), &card);
    // The setup may already have caused stops, so both checks below compare with this number and
    // not with 0.
    const int stopsBefore = audition.stops;

    // Path and id stay the same and only described fields change, so the panel has to treat this
    // as the same source: the header shows 96 and Dm while the card goes on playing.
    first.tempo = 96;
    first.key = "Dm";
    panel->setFile (first, "pad");
    EXPECT_EQ (panel->getSourceHeader().summary, juce::String::fromUTF8 (" \xc2\xb7 96 BPM - Key Dm - 1 track"));
    EXPECT_EQ (panel->getCards().size(), 1u);
    EXPECT_EQ (panel->getPlayingCard(), &card);
    EXPECT_EQ (audition.stops, stopsBefore);
    EXPECT_EQ (panel->getFilesCreatedLabel().getText(), "1 file created");

    // Another path and id. The cards are destroyed here, so `card` must not be used from this
    // point on.
    panel->setFile (record (chords ("Other.mid"), 4), "pad");
    EXPECT_TRUE (panel->getCards().empty());
    EXPECT_EQ (panel->getPlayingCard(), nullptr);
    EXPECT_GT (audition.stops, stopsBefore);
    EXPECT_EQ (panel->getFilesCreatedLabel().getText(), "0 files created");
    EXPECT_EQ (panel->getSourceHeader().title, "Other.mid");
}
} // namespace

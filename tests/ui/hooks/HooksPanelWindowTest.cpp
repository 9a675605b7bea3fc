/*
 * Runs the hooks panel in a real test window with a fake audition port that records what would be
 * played. Setting a file on an active panel queues a job on the panel's lane, and the result comes
 * back through the message loop, so the tests pump messages until the model is no longer in flight
 * and only then look at cards. Clicks and drags go in through the window at positions taken from
 * the laid-out buttons. Settings, port and workers belong to the fixture and are shared by each
 * panel a test builds.
 */
#include "ui/hooks/HooksPanel.h"

#include "app/settings/QuilloSettings.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/ui/hooks/HooksTestFiles.h"
#include "tests/support/TestHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/notes/ThumbnailGutter.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using quillo::test::TestWindow;

using quillo::test::hooks::recordFor;
using quillo::test::hooks::writeRiff;

// Holds what the panel refers to, so a test can destroy the panel and build a second one on the
// same settings, port and workers.
class HooksPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // An empty settings object makes the knobs start at their defaults instead of at values an
        // earlier test stored.
        settings.writeObject (juce::var (new juce::DynamicObject()));
        panel = std::make_unique<QuilloHooksPanel> (audition, settings, workers, std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*panel, 800, 900);
        fileA = writeRiff ("a.mid");
        fileB = writeRiff ("b.mid", 4);
    }

    void TearDown() override
    {
        // A test that stopped early may have left a job waiting on this event; the signal lets it
        // return before the panel goes. The window is taken down first because it shows the panel,
        // which it does not own.
        release.signal();
        window.reset();
        panel.reset();
    }

    // Returns true at once if no request is running, so the caller must have started one, normally
    // by giving an active panel a file. Messages have to be pumped meanwhile because the result is
    // delivered on this thread. After 60 seconds it gives up and returns false.
    bool waitForResult()
    {
        quillo::test::pumpMessagesUntil ([&] { return ! panel->getModel().isInFlight(); }, std::chrono::seconds (60));
        return ! panel->getModel().isInFlight();
    }

    // Members are destroyed in reverse order, so settings, audition and workers stand before the
    // panel that uses them.
    QuilloSettings settings;
    quillo::test::FakeAuditionPort audition;
    quillo::ui::WindowWorkers workers;
    std::unique_ptr<QuilloHooksPanel> panel;
    std::unique_ptr<TestWindow> window;
    // A manual-reset event stays signalled, so a job that begins to wait after the signal returns
    // at once.
    juce::WaitableEvent release { true };
    juce::File fileA, fileB;
};

TEST_F (HooksPanelWindow, SettingsAreClampedAndKnobBurstsGiveOneRequestAndOneWrite)
{
    // The panel takes its knobs from the settings when it is built, so it has to be rebuilt after
    // the values change, window first.
    window.reset();
    panel.reset();
    settings.setValue ("hooksMinLen", 9);
    settings.setValue ("hooksTolerance", -4);
    panel = std::make_unique<QuilloHooksPanel> (audition, settings, workers, std::make_shared<std::atomic<bool>> (false));
    window = std::make_unique<TestWindow> (*panel, 800, 900);
    // Stored values outside a knob's range move to its nearest end: 9 becomes 6 and -4 becomes 0.
    EXPECT_EQ (panel->getModel().getKnobs().minLen, 6);
    EXPECT_EQ (panel->getModel().getKnobs().tolerance, 0);
    EXPECT_EQ (panel->getToleranceKnob().formatValue (0), "Exact");
    EXPECT_EQ (panel->getToleranceKnob().formatValue (3), "1/8");
    EXPECT_EQ (panel->getMinFrequencyKnob().formatValue (2), juce::String (juce::CharPointer_UTF8 ("2\xc3\x97")));

    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    // The callbacks are called directly, as a drag over three values would. No messages run
    // between them and the first check, so a timer cannot fire there and the generation has to be
    // unchanged.
    const int before = panel->getModel().getGeneration();
    for (const int v : { 3, 4, 5 })
        panel->getMinLenKnob().onValueChange (v);
    panel->getMinLenKnob().onDragEnd();
    EXPECT_EQ (panel->getModel().getGeneration(), before) << "nothing before the 200 ms pause";
    quillo::test::pumpMessagesUntil ([&] { return panel->getModel().getGeneration() != before; }, std::chrono::seconds (60));
    // Three changes and the end of the drag add up to one request, made with the last value. The 0
    // in the key is the tolerance clamped above.
    EXPECT_EQ (panel->getModel().getGeneration(), before + 1);
    EXPECT_TRUE (panel->getModel().getRequestKey().endsWith ("|5,12,0,2"));
    EXPECT_EQ ((int) settings.getValue ("hooksMinLen", 0), 5);

    // A knob no int holds starts at its default, not at a wrapped or cut value.
    window.reset();
    panel.reset();
    // 4294967300 is 2^32 + 4 and would wrap to 4, a valid length, so a clamp alone could not catch
    // it; the default 3 shows that it was refused. In the same way 4294967299 would wrap to 3
    // where the default is 2. The value 1.0e300 must give the default too, not the knob's upper
    // end.
    settings.setValue ("hooksMinLen", (juce::int64) 4294967300);
    settings.setValue ("hooksMaxLen", 1.0e300);
    settings.setValue ("hooksTolerance", 1.0e300);
    settings.setValue ("hooksMinFrequency", (juce::int64) 4294967299);
    panel = std::make_unique<QuilloHooksPanel> (audition, settings, workers, std::make_shared<std::atomic<bool>> (false));
    EXPECT_EQ (panel->getModel().getKnobs().minLen, 3);
    EXPECT_EQ (panel->getModel().getKnobs().maxLen, 12);
    EXPECT_EQ (panel->getModel().getKnobs().tolerance, 2);
    EXPECT_EQ (panel->getModel().getKnobs().minFrequency, 2);
}

TEST_F (HooksPanelWindow, LeavingTheTabAndComingBackToTheSameFileFindsItsHooksAgain)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    ASSERT_FALSE (panel->getMotifCards().empty());
    ASSERT_TRUE (panel->getModel().getLoop().valid);
    EXPECT_EQ (panel->getModel().getLoop().bars, 2);
    EXPECT_EQ (panel->getModel().getLoop().repeats, 4);

    // Giving the inactive panel another file drops the results of the first. When the first file
    // returns before the tool is active again, the activation itself has to start the request.
    panel->setActiveTool (false);
    panel->setFile (recordFor (fileB));
    EXPECT_FALSE (panel->getModel().isInFlight()) << "an inactive panel computes nothing";
    panel->setFile (recordFor (fileA));
    panel->setActiveTool (true);
    EXPECT_TRUE (panel->getModel().isInFlight());
    ASSERT_TRUE (waitForResult());
    EXPECT_FALSE (panel->getMotifCards().empty());
    EXPECT_FALSE (panel->getEmptyLabel().isVisible());

    // The same unchanged file again: no job, the cards stay.
    const int generation = panel->getModel().getGeneration();
    // Keeps the card's address: a rebuilt list would hold new card objects, and anything tied to
    // the old ones, such as a loop set on a card, would be lost.
    auto* firstCard = panel->getMotifCards().front().get();
    panel->setFile (recordFor (fileA));
    EXPECT_EQ (panel->getModel().getGeneration(), generation);
    EXPECT_EQ (panel->getMotifCards().front().get(), firstCard);
}

TEST_F (HooksPanelWindow, ARefreshOfTheSameFileKeepsTheCardAudition)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    // The port names the launch mode, and the panel has to pass it on unchanged with the file it
    // plays.
    audition.toolPanelMode = AuditionLaunchMode::NextBar;
    panel->toggleHookRowPlayback (0);
    // Playing a row writes the hook's file first and then hands it to the port. Owner 3 is a motif
    // card and 0 is nobody; the card index tells which motif.
    EXPECT_EQ (panel->getModel().getAuditionOwner(), 3);
    EXPECT_EQ (panel->getModel().getAuditionCardIndex(), 0);
    EXPECT_TRUE (panel->getModel().isAuditionPending());
    ASSERT_TRUE (juce::File (panel->getModel().hookFilePath (0)).existsAsFile());
    ASSERT_EQ (audition.playedFiles.size(), 1u);
    const auto& played = audition.playedFiles.front();
    EXPECT_EQ (played.file.getFullPathName(), panel->getModel().hookFilePath (0));
    ASSERT_TRUE (played.loopRegion.has_value());
    EXPECT_TRUE (played.loopRegion->enabled);
    // The region is given in fractions of the file, so 0 to 1 is the whole hook, and enabled makes
    // it repeat.
    EXPECT_EQ (played.loopRegion->start, 0.0);
    EXPECT_EQ (played.loopRegion->end, 1.0) << "a card without a loop plays whole";
    EXPECT_TRUE (played.matchDisplayAxis);
    EXPECT_EQ (played.launchMode, audition.toolPanelMode);

    panel->setFile (recordFor (fileA));
    EXPECT_EQ (panel->getModel().getAuditionOwner(), 3);
    EXPECT_EQ (panel->getModel().getAuditionCardIndex(), 0);

    // Another file replaces the cards, so the audition has no card left to belong to and the owner
    // is released.
    panel->setFile (recordFor (fileB));
    EXPECT_EQ (panel->getModel().getAuditionOwner(), 0);
    EXPECT_EQ (panel->getModel().getAuditionCardIndex(), -1);
}

TEST_F (HooksPanelWindow, ResultsForAnEarlierFileAreDropped)
{
    panel->setActiveTool (true);
    // Holds up the lane so that the request for the first file is already out of date when its
    // turn comes. The 10 second limit keeps a failed test from blocking the lane for good.
    panel->getLane().addJob ([this] { release.wait (10000); });
    panel->setFile (recordFor (fileA));
    panel->setFile (recordFor (fileB));
    release.signal();
    ASSERT_TRUE (waitForResult());
    // One more round of messages gives a late answer for the first file the chance to arrive, so
    // the checks would notice if it replaced the second file's notes.
    TestWindow::pump();
    ASSERT_NE (panel->getModel().getSource(), nullptr);
    EXPECT_EQ (panel->getModel().getSource()->notes.size(), 16u) << "four bars of four notes";
    EXPECT_TRUE (panel->getModel().getSourceKey().startsWith (fileB.getFullPathName()));
}

TEST_F (HooksPanelWindow, CardsStandInOneColumnUpTo357AndInTwoFrom358)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    ASSERT_NE (panel->getSuggestionCard(), nullptr);
    ASSERT_NE (panel->getSuggestionLoopButton(), nullptr);
    struct Case
    {
        int viewportWidth;
        bool two;
    };
    // The two widths are the last with one column and the first with two. At 358 each column gets
    // (358 - 8) / 2 = 175 px, with 8 px between them.
    for (const auto c : { Case { 357, false }, Case { 358, true } })
    {
        // The viewport's width is the panel's less 20; tall enough for no scroll bar.
        panel->setSize (c.viewportWidth + 20, 3000);
        // Bounds are read after the resize, which lays the cards out again; copies taken earlier
        // would describe the other width.
        const auto card = panel->getSuggestionCard()->getBounds();
        const auto button = panel->getSuggestionLoopButton()->getBounds();
        if (c.two)
        {
            EXPECT_EQ (card.getWidth(), (c.viewportWidth - 8) / 2) << c.viewportWidth;
            EXPECT_EQ (button.getY(), card.getY()) << c.viewportWidth;
            EXPECT_EQ (button.getX(), card.getRight() + 8) << c.viewportWidth;
        }
        else
        {
            EXPECT_EQ (card.getWidth(), c.viewportWidth) << c.viewportWidth;
            // In one column the button goes under the card instead of beside it, 136 px below the
            // card's top.
            EXPECT_EQ (button.getY(), card.getY() + 136) << c.viewportWidth;
        }
    }
}

TEST_F (HooksPanelWindow, HookCardNotesStartAtTheClipStart)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    ASSERT_FALSE (panel->getMotifCards().empty());
    // The clip and the pattern both belong to hook 0 of the same result, so their lengths can be
    // compared.
    const auto& clip = panel->getModel().getFound().clips.front();
    std::vector<int> classes;
    const auto pattern = panel->getModel().buildHookPattern (0, classes);
    ASSERT_FALSE (pattern.notes.empty());
    // Starts are counted from the clip's first tick, not from the start of the file. A hook found
    // in a later bar would otherwise begin many beats in, and its card would open with empty
    // space.
    EXPECT_GE (pattern.notes.front().startBeats, 0.0);
    EXPECT_LT (pattern.notes.front().startBeats, 1.0);
    EXPECT_DOUBLE_EQ (pattern.lastNoteEndBeats, (clip.endTick - clip.startTick) / 480.0);
    EXPECT_EQ (classes, std::vector<int> (pattern.notes.size(), 0));
}
// A drag on a card's drag button hands over a freshly written file of its notes and reports
// the card's own surface; the whole file's button reports "hooks".
TEST_F (HooksPanelWindow, ACardDragHandsOverAFreshFileAndReportsItsSurface)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    TestWindow::pump();
    ASSERT_FALSE (panel->getMotifCards().empty());
    ASSERT_NE (panel->getSuggestionCard(), nullptr);
    quillo::test::ActivityCapture events;
    juce::StringArray handed;
    // Replaces the system's drag with a function that notes the file list and reports success, so
    // no real drag begins. The previous performer is kept to be put back at the end.
    const auto previous = ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool, juce::Component*)
    {
        handed = files;
        return true;
    });
    // Finds the button by its id and sends the whole gesture through the window, so hit testing
    // and drag detection take part. The gutter's coordinates are converted to the panel's, and the
    // 12 px move makes the press a drag and not a click. It returns false if the gutter has no
    // such button.
    auto dragOn = [&] (NoteThumbnailComponent& thumbnail)
    {
        auto& gutter = thumbnail.getGutter();
        for (const auto& b : gutter.buttons)
            if (b.id == "drag")
            {
                const auto from = panel->getLocalPoint (&gutter, b.bounds.getCentre());
                window->mouseDown (from);
                window->mouseDrag (from + juce::Point<int> (12, 0));
                window->mouseUp (from + juce::Point<int> (12, 0));
                TestWindow::pump();
                return true;
            }
        return false;
    };
    // The whole file stands last because the check after the loop reads the list its drag left
    // behind.
    const struct { NoteThumbnailComponent& thumbnail; const char* surface; const char* nameEnd; } cases[] = {
        { panel->getMotifCards().front()->thumbnail, "hooks-motif", "_Hook_A.mid" },
        { panel->getSuggestionCard()->thumbnail, "hooks-loop", "_Loop.mid" },
        { panel->getFileThumbnail(), "hooks", "a.mid" },
    };
    // The capture keeps the events of earlier cases, so the count grows by one each time, 1, 2, 3,
    // and the newest event is the last. A drag that reported twice would break the count.
    int drags = 0;
    for (const auto& c : cases)
    {
        handed.clear();
        ASSERT_TRUE (dragOn (c.thumbnail)) << c.surface;
        ASSERT_EQ (handed.size(), 1) << c.surface;
        EXPECT_TRUE (handed[0].endsWith (c.nameEnd)) << c.surface << ": " << handed[0];
        EXPECT_TRUE (juce::File (handed[0]).existsAsFile()) << c.surface;
        std::vector<ActivityEvent> exported;
        for (const auto& e : events.events())
            if (e.name == "file.export.drag")
                exported.push_back (e);
        ASSERT_EQ ((int) exported.size(), ++drags) << c.surface;
        EXPECT_EQ (exported.back().details["surface"], c.surface);
    }
    EXPECT_EQ (juce::File (handed[0]).getFullPathName(), fileA.getFullPathName()) << "the whole file goes as it is";
    handed.clear();
    ASSERT_TRUE (dragOn (panel->getMotifCards().front()->thumbnail));
    ASSERT_EQ (handed.size(), 1);
    EXPECT_NE (handed[0], panel->getModel().hookFilePath (0)) << "every drag writes its own file";
    ExternalFileDrag::setPerformer (previous);
}

// A card's play button plays its hook file in a loop and, once the poll sees it sound, reads
// Stop; a second press stops it. "Loop this section" of the suggestion sets the file's loop to
// the suggested bars.
TEST_F (HooksPanelWindow, ACardPlaysFromItsButtonAndTheSuggestionSetsTheFilesLoop)
{
    // The fake port now changes its own state on play and stop requests, so the state passed to
    // the panel below is the one its clicks caused.
    audition.stateFollowsRequests = true;
    std::vector<std::pair<double, double>> loops;
    panel->onSetAuditionLoop = [&loops] (double start, double end) { loops.push_back ({ start, end }); };
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    TestWindow::pump();
    ASSERT_FALSE (panel->getMotifCards().empty());
    auto& card = *panel->getMotifCards().front();
    // The buttons are looked up again on each press because the same place in the gutter changes
    // its id between play and stop.
    auto pressGutter = [&] (const juce::String& id)
    {
        auto& gutter = card.thumbnail.getGutter();
        for (const auto& b : gutter.buttons)
            if (b.id == id)
            {
                window->click (panel->getLocalPoint (&gutter, b.bounds.getCentre()));
                return true;
            }
        return false;
    };
    ASSERT_TRUE (pressGutter ("play"));
    ASSERT_EQ (audition.playedFiles.size(), 1u);
    EXPECT_EQ (audition.playedFiles.back().file.getFullPathName(), panel->getModel().hookFilePath (0));
    // The test stands in for the regular poll. The card changes to Stop here, when the state says
    // it sounds, and not at the click itself.
    panel->updateAudition (audition.getAuditionState());
    ASSERT_EQ (card.thumbnail.getGutter().buttons.front().id, "stop") << "the card reads Stop once it sounds";
    EXPECT_EQ (card.thumbnail.getGutter().buttons.front().label, "Stop playback");
    ASSERT_TRUE (pressGutter ("stop"));
    EXPECT_FALSE (audition.getAuditionState().active);
    // The port has stopped already; the card goes back to Play only once the panel is told.
    panel->updateAudition (audition.getAuditionState());
    EXPECT_EQ (card.thumbnail.getGutter().buttons.front().id, "play");
    EXPECT_EQ (card.thumbnail.getGutter().buttons.front().label, "Play this motif in a loop");

    auto* loopButton = panel->getSuggestionLoopButton();
    ASSERT_NE (loopButton, nullptr);
    // The extra height brings the loop button into the visible part of the list. A click at the
    // position of a button scrolled out of view would miss it.
    panel->setSize (panel->getWidth(), 3000);
    TestWindow::pump();
    window->click (panel->getLocalPoint (loopButton, loopButton->getLocalBounds().getCentre()));
    ASSERT_EQ (loops.size(), 1u);
    // The loop is given in fractions of the whole file. The suggestion starts at the first bar, so
    // only the end depends on the bars found.
    EXPECT_EQ (loops[0].first, 0.0);
    EXPECT_DOUBLE_EQ (loops[0].second, panel->getModel().getLoopEndFraction());
    EXPECT_GT (loops[0].second, 0.0);
}

// A card's magnifier opens its notes and hook file under its own name; the piano roll edits
// the card's loop, which the card's next play uses, and forgets it once the card is gone.
TEST_F (HooksPanelWindow, ACardsPianoRollOpensItsFileAndEditsTheCardsLoop)
{
    // Keeps what the piano roll is given, including the loop accessor, so the test can use it
    // after the callback has returned, as an open piano roll would.
    struct Opened
    {
        juce::String file, title;
        size_t notes = 0;
        ThumbLoopAccessor loop;
        double axis = 0.0;
    };
    std::vector<Opened> opened;
    panel->onOpenPianoRoll = [&opened] (const NotePattern& p, const juce::File& f, const juce::String& title, ThumbLoopAccessor loop, double axis)
    {
        opened.push_back ({ f.getFullPathName(), title, p.notes.size(), std::move (loop), axis });
    };
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    TestWindow::pump();
    ASSERT_FALSE (panel->getMotifCards().empty());
    auto& card = *panel->getMotifCards().front();
    auto& gutter = card.thumbnail.getGutter();
    ASSERT_GE (gutter.buttons.size(), 2u);
    ASSERT_EQ (gutter.buttons[1].id, "expand");
    window->click (panel->getLocalPoint (&gutter, gutter.buttons[1].bounds.getCentre()));
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].file, panel->getModel().hookFilePath (0));
    EXPECT_EQ (opened[0].title, "Motif A - a");
    EXPECT_EQ (opened[0].notes, card.data.pattern.notes.size());
    EXPECT_GT (opened[0].axis, 0.0);

    // Writes through the accessor alone. The card's own flag and its thumbnail must both follow,
    // since the next play takes its region from the card.
    opened[0].loop.setLoop (0.25, 0.5, true);
    EXPECT_TRUE (card.loopActive);
    EXPECT_TRUE (card.thumbnail.getModel().isLoopActive());
    panel->toggleHookRowPlayback (0);
    ASSERT_FALSE (audition.playedFiles.empty());
    ASSERT_TRUE (audition.playedFiles.back().loopRegion.has_value());
    EXPECT_EQ (audition.playedFiles.back().loopRegion->start, 0.25);
    EXPECT_EQ (audition.playedFiles.back().loopRegion->end, 0.5) << "the card plays its own loop";

    // The cards of the first file are gone after this call, so card and gutter must not be used
    // any more. The accessor outlives them and has to answer without its card: an inactive loop
    // over the whole range, 0 to 1.
    panel->setFile (recordFor (fileB));
    const auto after = opened[0].loop.getLoop();
    EXPECT_FALSE (after.active) << "a card that is gone has no loop";
    EXPECT_EQ (after.start, 0.0);
    EXPECT_EQ (after.end, 1.0);
}

// A motif card reads its letter, then its notes, repeats and the bars it starts in; the
// suggestion reads its bars, repeats and score.
TEST_F (HooksPanelWindow, CardsReadTheirLettersRepeatsBarsAndScore)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    const auto& found = panel->getModel().getFound();
    ASSERT_FALSE (panel->getMotifCards().empty());
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    const auto& motif = found.patterns.front();
    // At 480 ticks per beat a 4/4 bar has 1920 ticks, so a start at tick 3840 reads as bar 3.
    // Occurrences that start in the same bar name it once.
    juce::StringArray bars;
    for (const auto& occurrence : motif.occurrences)
        bars.addIfNotAlreadyThere (juce::String (occurrence.startTick / 1920 + 1));
    const auto& card = panel->getMotifCards().front()->data;
    EXPECT_EQ (card.title, "Motif A");
    // The display name adds the file's name without its extension, here the a of a.mid; the piano
    // roll uses it as its title.
    EXPECT_EQ (card.displayName, "Motif A - a");
    EXPECT_EQ (card.subtitle, juce::String (motif.length) + " notes" + dot + juce::String (motif.count) + juce::String::fromUTF8 ("\xc3\x97")
                                  + dot + "Bars " + bars.joinIntoString (","));

    const auto& loop = panel->getModel().getLoop();
    ASSERT_TRUE (loop.valid);
    auto* suggestion = panel->getSuggestionCard();
    ASSERT_NE (suggestion, nullptr);
    EXPECT_EQ (suggestion->data.title, "Bars 1-" + juce::String (loop.bars));
    EXPECT_EQ (suggestion->data.subtitle, "Repeats " + juce::String (loop.repeats) + "x - " + juce::String (loop.scorePercent) + "%");
    // The value -1 stands for no score; the percentage appears in the subtitle instead.
    EXPECT_EQ (suggestion->data.score, -1) << "the suggestion shows no score";
    EXPECT_EQ (suggestion->getTooltip(), "Suggested loop: this section repeats");
}

// The motif cards' heading is one template with the count, in capitals of every script.
TEST_F (HooksPanelWindow, TheMotifsHeadingIsOneTemplateWithItsCountInCapitals)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    ASSERT_FALSE (panel->getMotifCards().empty());
    // The count comes from the cards on show, so the expected text does not depend on how many
    // motifs the extraction finds.
    const auto count = juce::String ((int) panel->getMotifCards().size());
    // The count's brackets belong to the template, which lets Japanese use its full-width pair.
    // The Russian row needs capitals beyond ASCII, while the Japanese script has no case and stays
    // as it is.
    const struct
    {
        const char* language;
        const char* heading;
    } cases[] = {
        { "en", "MOTIFS ({count})" },
        { "ru", "\xD0\x9C\xD0\x9E\xD0\xA2\xD0\x98\xD0\x92\xD0\xAB ({count})" },                    // МОТИВЫ
        { "ja", "\xE3\x83\xA2\xE3\x83\x81\xE3\x83\xBC\xE3\x83\x95\xEF\xBC\x88{count}\xEF\xBC\x89" }, // モチーフ（…）
    };
    for (const auto& c : cases)
    {
        // The language changes for one case only, with no new extraction, so the heading has to be
        // put together in the language in force when it is asked for.
        const quillo::test::UiLanguageScope language (c.language, true);
        EXPECT_EQ (panel->getMotifsHeading(), juce::String::fromUTF8 (c.heading).replace ("{count}", count)) << c.language;
    }
}
} // namespace

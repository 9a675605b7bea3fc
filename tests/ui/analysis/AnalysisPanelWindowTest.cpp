/*
 * Runs the real analysis panel in a test window, with fake audition and library ports but real
 * analysis jobs on the panel's own lane. A test sets the tab active and gives the panel a file;
 * the lane's worker analyses it and the result comes back through the message queue, so a test has
 * to pump messages before it reads the model. Holding the worker lets tests change the file, close
 * the window or destroy the panel while a request is still open. Other tests click tabs and chips,
 * then compare snapshots pixel by pixel with the model's report.
 */
#include "ui/analysis/AnalysisPanel.h"

#include "app/settings/QuilloSettings.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/analysis/AnalysisTexts.h"
#include "ui/notes/NotePatternCache.h"

#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using quillo::test::TestWindow;

juce::File writeNotes (const juce::String& name, int count)
{
    std::vector<quillo::test::TestNote> notes;
    // The count comes back as the report's totalNotes, which is how the tests tell whose result
    // they hold: 12 for fileA, 20 for fileB.
    for (int i = 0; i < count; ++i)
        notes.push_back ({ 60 + (i % 5), i * 240, 200, 90 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes)
        .writeTo (quillo::test::TestHome::folder().getChildFile ("analysis").getChildFile (name));
}

LibraryBrowse::FileRecord recordFor (const juce::File& file, std::int64_t id)
{
    LibraryBrowse::FileRecord r;
    r.found = true;
    r.id = id;
    r.filePath = file.getFullPathName();
    r.fileName = file.getFileName();
    r.tempo = 120;
    return r;
}

TEST (AnalysisTexts, TempoValueText)
{
    FileAnalysis::AnalysisReport report;
    const auto arrow = juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));
    const auto dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    struct Case
    {
        int recordTempo;
        std::vector<double> points;
        juce::String expected;
    };
    // Without a record tempo a dash shows, even with a point at 140. Points that round to the same
    // number count as one: 120.2 and 119.6 both give 120, so no arrow. With 120, 140 and 90 the
    // text goes from the first to the second, and the 90 is left out.
    const std::vector<Case> cases { { 0, { 140.0 }, dash },
                                    { 120, {}, "120" },
                                    { 120, { 120.2, 119.6 }, "120" },
                                    { 120, { 120.0, 140.0, 90.0 }, "120" + arrow + "140" },
                                    { 96, { 95.5 }, "96" } };
    for (const auto& c : cases)
    {
        // One report serves all the cases, so the points of the case before have to go first.
        report.tempoMap.clear();
        for (const double bpm : c.points)
            report.tempoMap.push_back ({ 1, bpm });
        EXPECT_EQ (analysisTempoText (c.recordTempo, report), c.expected) << c.recordTempo;
    }
}

class AnalysisPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // The panel takes its first subtab and mode from the settings, so each test starts from an
        // empty object, not from values stored earlier.
        settings.writeObject (juce::var (new juce::DynamicObject()));
        panel = std::make_unique<QuilloAnalysisPanel> (audition, library, settings, cache, workers, windowLifetime);
        window = std::make_unique<TestWindow> (*panel, 900, 700);
        fileA = writeNotes ("a.mid", 12);
        fileB = writeNotes ("b.mid", 20);
    }

    void TearDown() override
    {
        // A test that failed while the worker was held never signalled. Destroying the panel waits
        // for the running job, so without this it could block for the rest of the job's ten
        // seconds. After a skipped SetUp the pointers are null and the resets do nothing.
        release.signal();
        // The window was built on a reference to the panel, so it goes first.
        window.reset();
        panel.reset();
    }

    // Holds the panel's only worker until release is signalled.
    void holdPool()
    {
        // The wait ends by itself after ten seconds, so a test that forgets to signal is slow but
        // doesn't hang.
        panel->getAnalysisLane().addJob ([this] { release.wait (10000); });
    }

    bool waitForResult()
    {
        // Answers true at once when no request is open. Tests that need proof that an analysis ran
        // check isPending before, or the report after.
        quillo::test::pumpMessagesUntil ([&] { return ! panel->getModel().isPending(); }, std::chrono::seconds (60));
        return ! panel->getModel().isPending();
    }

    QuilloSettings settings;
    quillo::ui::WindowWorkers workers;
    // Built on workers, so it is declared after it; members are destroyed in reverse order, and
    // the cache goes before the workers it uses.
    NotePatternCache cache { workers };
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeLibraryPort library;
    // Shared with the panel and false while the window lives. Setting it to true tells results
    // still on their way that the window is closing.
    quillo::ui::WindowWorkers::Flag windowLifetime = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<QuilloAnalysisPanel> panel;
    std::unique_ptr<TestWindow> window;
    // True makes this a manual-reset event: once signalled it stays so, and a worker that reaches
    // its wait after the signal passes straight through.
    juce::WaitableEvent release { true };
    juce::File fileA, fileB;
};

TEST_F (AnalysisPanelWindow, AResultForAnEarlierFileIsDropped)
{
    panel->setActiveTab (true);
    // The worker is held before either file is set, so fileA's request cannot finish before fileB
    // replaces it.
    holdPool();
    panel->setFile (recordFor (fileA, 1));
    panel->setFile (recordFor (fileB, 2));
    EXPECT_TRUE (panel->getModel().isPending());
    release.signal();
    ASSERT_TRUE (waitForResult());
    TestWindow::pump();
    EXPECT_TRUE (panel->getModel().isValid());
    // Twenty notes can only come from fileB; a report for fileA would say 12.
    EXPECT_EQ (panel->getModel().getReport().totalNotes, 20);
    EXPECT_EQ (panel->getModel().getFile().id, 2);
}

TEST_F (AnalysisPanelWindow, AnInactivePanelRequestsNothingAndCatchesUpOnActivation)
{
    const auto analysing = juce::String (juce::CharPointer_UTF8 ("Analysing\xe2\x80\xa6"));
    EXPECT_EQ (panel->contentPlaceholder(), "Select a file to analyse");
    // An inactive panel takes the file but asks for nothing, so the request key stays empty until
    // the tab is activated.
    panel->setFile (recordFor (fileA, 1));
    EXPECT_FALSE (panel->getModel().isPending());
    EXPECT_TRUE (panel->getModel().getRequestKey().isEmpty());
    EXPECT_EQ (panel->contentPlaceholder(), analysing) << "not asked yet";
    panel->setActiveTab (true);
    EXPECT_TRUE (panel->getModel().isPending());
    EXPECT_EQ (panel->contentPlaceholder(), analysing);
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (panel->getModel().getReport().totalNotes, 12);
    EXPECT_TRUE (panel->contentPlaceholder().isEmpty()) << "the result shows";

    // The same unchanged file keeps its result and takes the new record.
    auto again = recordFor (fileA, 1);
    // Only the record differs here, not the file on disk, so the new key has to reach the model
    // without another analysis.
    again.key = "D Minor";
    panel->setFile (again);
    EXPECT_FALSE (panel->getModel().isPending());
    EXPECT_TRUE (panel->getModel().isValid());
    EXPECT_EQ (panel->getModel().getFile().key, "D Minor");

    // A, leave the tab, B then A, return: A is analysed again.
    panel->setActiveTab (false);
    // Setting fileB drops fileA's result even though the tab is hidden. When fileA returns there
    // is nothing left to keep, and activation has to ask again.
    panel->setFile (recordFor (fileB, 2));
    panel->setFile (recordFor (fileA, 1));
    EXPECT_FALSE (panel->getModel().isPending());
    panel->setActiveTab (true);
    EXPECT_TRUE (panel->getModel().isPending());
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (panel->getModel().getReport().totalNotes, 12);
}

TEST_F (AnalysisPanelWindow, AnUnreadableFileIsAttemptedButNotValid)
{
    const auto broken = quillo::test::TestHome::folder().getChildFile ("analysis").getChildFile ("broken.mid");
    ASSERT_TRUE (broken.replaceWithText ("not a midi file"));
    panel->setActiveTab (true);
    panel->setFile (recordFor (broken, 3));
    ASSERT_TRUE (waitForResult());
    // Attempted but not valid is what separates a file that failed from one still waiting, and it
    // picks the placeholder checked below.
    EXPECT_TRUE (panel->getModel().isAttempted());
    EXPECT_FALSE (panel->getModel().isValid());
    EXPECT_EQ (panel->contentPlaceholder(), "No analysable notes found");
    // ASSERT, not EXPECT, because the next lines index into the buttons.
    ASSERT_EQ (panel->getThumbnail().getGutter().buttons.size(), 3u);
    EXPECT_TRUE (panel->getThumbnail().getGutter().buttons[0].enabled);
    EXPECT_FALSE (panel->getThumbnail().getGutter().buttons[1].enabled);
}

TEST_F (AnalysisPanelWindow, AResultAfterTheWindowStartedClosingIsDropped)
{
    panel->setActiveTab (true);
    holdPool();
    panel->setFile (recordFor (fileA, 1));
    // Set while the worker is still held, so the flag is up before the job can post its result.
    windowLifetime->store (true);
    release.signal();
    // The job has to be finished before the queue is drained; drained earlier, the queue might not
    // hold the result yet and the test would prove nothing.
    ASSERT_TRUE (panel->getAnalysisLane().waitUntilIdle (60000));
    quillo::test::drainQueuedMessages();
    // Still pending, because the dropped result never reached the model to close the request.
    EXPECT_TRUE (panel->getModel().isPending());
    EXPECT_FALSE (panel->getModel().isValid());
}

TEST_F (AnalysisPanelWindow, AResultAfterThePanelIsGoneTouchesNothing)
{
    panel->setActiveTab (true);
    holdPool();
    panel->setFile (recordFor (fileA, 1));
    // Released just before the panel is destroyed, so the job may still be running or may already
    // have posted its result.
    release.signal();
    window.reset();
    panel.reset(); // waits for the running job; its posted result finds the flag set
    TestWindow::pump();
    // There is no panel left to ask. The test passes if pumping the late message doesn't crash.
    SUCCEED();
}
} // namespace

namespace
{
// Pixels of the strip's step bars (any of its three colours at the bars' alpha over its fill).
int stepBarPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Colour fill (0xff141416);
    int count = 0;
    for (const auto colour : { GrooveProfileStrip::kLate, GrooveProfileStrip::kEarly, GrooveProfileStrip::kNeutral })
    {
        // Works out the opaque colour seen on screen. Alpha 0xe6 is 230 of 255, about 0.9, so a
        // channel of 200 over the fill's 20 ends near 182. The tolerance of 3 below absorbs
        // rounding in the drawing.
        const auto bar = fill.overlaidWith (juce::Colour (colour).withAlpha ((juce::uint8) 0xe6));
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                count += std::abs (p.getRed() - bar.getRed()) <= 3 && std::abs (p.getGreen() - bar.getGreen()) <= 3
                                 && std::abs (p.getBlue() - bar.getBlue()) <= 3
                             ? 1
                             : 0;
            }
    }
    return count;
}
} // namespace

TEST_F (AnalysisPanelWindow, TheGrooveSubTabDrawsTheFilesGrooveProfile)
{
    const auto file = writeNotes ("groove.mid", 32);
    panel->setActiveTab (true);
    panel->setFile (recordFor (file, 4));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().isPending(); }, std::chrono::milliseconds (20000)));
    // Without a groove in the report the strip would have no reason to show, and the checks after
    // the click would fail for the wrong cause.
    ASSERT_TRUE (panel->getModel().getReport().hasGroove);
    EXPECT_FALSE (panel->getGrooveStrip().isVisible()) << "the Overview shows no strip";

    window->click (panel->getTabAreas()[1].getCentre());
    ASSERT_EQ (panel->getModel().getSubtab(), 1);
    EXPECT_TRUE (panel->getGrooveStrip().isVisible());
    EXPECT_EQ (panel->getGrooveStrip().getBounds(), panel->getGrooveStripArea());
    EXPECT_EQ (panel->getGrooveStrip().timingPercent, 100);
    EXPECT_EQ (panel->getGrooveStrip().velocityPercent, 100);
    TestWindow::pump();
    const auto image = window->snapshot();
    // Two pixels in from the left edge lies the bare fill, which shows that the strip itself was
    // painted there before its bars are counted.
    EXPECT_EQ (image.getPixelAt (panel->getGrooveStripArea().getX() + 2, panel->getGrooveStripArea().getCentreY()), juce::Colour (0xff141416));
    EXPECT_GT (stepBarPixels (image, panel->getGrooveStripArea()), 100) << "the steps are drawn";

    window->click (panel->getTabAreas()[0].getCentre());
    EXPECT_FALSE (panel->getGrooveStrip().isVisible());
}

// The title row's chips switch what the thumbnail draws: chord frames, notes by track, and
// out-of-scale notes only for a result with harmony.
TEST_F (AnalysisPanelWindow, TheChipsSwitchTheThumbnailsFramesTracksAndOutOfScaleNotes)
{
    std::vector<quillo::test::TestNote> notes;
    // Each of the four bars holds C major (60, 64, 67) on its first beat and F major (65, 69, 72)
    // on its third. A bar is 1920 ticks, so the second chord of bar 1 starts at 1920 + 960 = 2880.
    for (int bar = 0; bar < 4; ++bar)
        for (const auto& [chord, beat] : { std::pair { std::array<int, 3> { 60, 64, 67 }, 0 }, { std::array<int, 3> { 65, 69, 72 }, 2 } })
            for (const int pitch : chord)
                notes.push_back ({ pitch, bar * 1920 + beat * 480, 900, 90 });
    // A C sharp on the last beat, at tick 7200, is the one note foreign to the C major scale that
    // the chords share.
    notes.push_back ({ 61, 3 * 1920 + 3 * 480, 240, 90 });
    const auto chords = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes)
                            .writeTo (quillo::test::TestHome::folder().getChildFile ("analysis").getChildFile ("chords.mid"));
    panel->setActiveTab (true);
    panel->setFile (recordFor (chords, 4));
    ASSERT_TRUE (waitForResult());
    TestWindow::pump();
    // Kept as references, so the checks after each click read the thumbnail's current state and
    // not a copy from before it.
    const auto& marks = panel->getThumbnail().getModel().getMarks();
    const auto& looks = panel->getThumbnail().getModel().getLooks();
    ASSERT_FALSE (panel->getModel().getChordSegments().empty());
    EXPECT_EQ (marks.chordSegments.size(), panel->getModel().getChordSegments().size()) << "Chords starts on";
    EXPECT_TRUE (looks.colourByChannel) << "Tracks starts on";
    EXPECT_FALSE (marks.highlightPitchClasses) << "Out of scale starts off";

    const auto& chips = panel->getChipAreas();
    window->click (chips[0].getCentre());
    EXPECT_TRUE (marks.chordSegments.empty());
    window->click (chips[0].getCentre());
    EXPECT_EQ (marks.chordSegments.size(), panel->getModel().getChordSegments().size());
    window->click (chips[1].getCentre());
    EXPECT_FALSE (looks.colourByChannel);
    window->click (chips[2].getCentre());
    EXPECT_EQ (marks.highlightPitchClasses, panel->getModel().getReport().hasHarmony)
        << "out-of-scale notes light up only with harmony";
}

// Too narrow for the chips beside it, the title still shows and the chips narrow after it.
TEST_F (AnalysisPanelWindow, ANarrowPanelKeepsItsTitleAndNarrowsTheChips)
{
    // The panel stays and only its window is replaced; the old window has to let go of it before
    // the new one takes it.
    window.reset();
    window = std::make_unique<TestWindow> (*panel, 300, 500);
    TestWindow::pump();
    const auto& chips = panel->getChipAreas();
    // The title starts 10 pixels in, and its width is rounded up to a whole pixel.
    const int titleEnd = 10 + (int) std::ceil (quillo::ui::uiFont (13.0f, juce::Font::bold).getStringWidthFloat ("Analysis"));
    EXPECT_EQ (chips[0].getX(), titleEnd + 8) << "the chips start after the title";
    // What a 300 pixel panel leaves from the first chip on, after margins of 10 and 34. The first
    // chip has to leave at least 60 of it free.
    const int room = (300 - 10 - 34) - chips[0].getX();
    EXPECT_LE (chips[0].getWidth(), room - 60);

    const auto shot = window->snapshot();
    // A pixel in the corner, left of and above the title, gives the colour that counts as no ink.
    const auto background = shot.getPixelAt (4, 4);
    int ink = 0;
    for (int y = 10; y < 38; ++y)
        for (int x = 10; x < titleEnd; ++x)
            ink += shot.getPixelAt (x, y) != background ? 1 : 0;
    EXPECT_GT (ink, 40) << "the title is drawn";
}

TEST_F (AnalysisPanelWindow, AThreeFourFileDrawsABarLineEveryThreeBeats)
{
    // Four bars of 3/4, one short note in each beat, none on a beat line itself.
    std::vector<quillo::test::TestNote> notes;
    // Notes start 120 ticks after their beat and last 240, so they end 120 before the next one. No
    // note covers the columns where bar lines are looked for.
    for (int beat = 0; beat < 12; ++beat)
        notes.push_back ({ 67 + (beat % 3) * 2, beat * 480 + 120, 240, 90 });
    const auto file = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).timeSignature (3, 4).notes (0, notes)
                          .writeTo (quillo::test::TestHome::folder().getChildFile ("analysis").getChildFile ("waltz.mid"));
    panel->setActiveTab (true);
    panel->setFile (recordFor (file, 5));
    ASSERT_TRUE (waitForResult());
    TestWindow::pump();
    ASSERT_TRUE (panel->getModel().getChordSegments().empty()) << "no chord bands over the bar lines";

    // The thumbnail's note area (right of its keyboard, left of its gutter) spans the
    // file's 12 beats; a bar line is a column lighter than the tile beside it.
    const auto image = window->snapshot();
    const auto thumb = panel->getThumbnail().getBounds();
    const int noteX = thumb.getX() + 26, noteW = thumb.getWidth() - 40 - 28, y = thumb.getY() + 20;
    const auto lineAt = [&] (double beat)
    {
        // Maps a beat to its column. With a note area 800 wide, beat 3 falls at 3 / 12 * 800 =
        // 200, and the column at 203 is the tile it is compared with.
        const int x = noteX + (int) (beat / 12.0 * noteW);
        return image.getPixelAt (x, y).getBrightness() > image.getPixelAt (x + 3, y).getBrightness() + 0.02f;
    };
    for (const double beat : { 3.0, 6.0, 9.0 })
        EXPECT_TRUE (lineAt (beat)) << "a bar starts at beat " << beat;
    // In 4/4 the lines would fall on beats 4 and 8, so these two catch a thumbnail that ignores
    // the file's time signature.
    for (const double beat : { 4.0, 8.0 })
        EXPECT_FALSE (lineAt (beat)) << "no 4/4 bar line at beat " << beat;
}

/*
 * Checks the overlay that assigns the parts of a split MIDI file to MidiStack rows, lets each part
 * be heard and sends the chosen rows. The row choice is first tested as a plain function; the rest
 * runs in a real window over fake audition and grid ports. Each open() builds a fresh overlay on
 * part files written to a temporary folder, the last of which is left missing on purpose. Clicks
 * reach the fakes, which record files, seeks and stops. In the other direction the test sets the
 * audition state itself, and the overlay reads it on closing and on each poll.
 */
#include "ui/split/AutoSplitOverlay.h"

#include "core/audition/TransformChain.h"

#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestTrack;
using quillo::test::TestWindow;

// chooseRow takes the current rows, the part clicked and the row clicked, and returns the new
// rows. A row belongs to at most one part, and -1 means the part is left out.
TEST (AutoSplitOverlayRows, AChipClickLeavesOutOrMovesTheRow)
{
    struct Case
    {
        std::vector<int> rows;
        int index, row;
        std::vector<int> expected;
    };
    // In the second case part 2 asks for row 2, which part 1 holds, so part 1 falls to -1 and part
    // 2 gets it. In the last one index 5 lies beyond two parts, and the list comes back unchanged.
    const Case cases[] = {
        { { 0, 1, 2 }, 1, 1, { 0, -1, 2 } },    // own chip: left out
        { { 0, 2, -1 }, 2, 2, { 0, -1, 2 } },   // another's row moves
        { { 0, -1, -1 }, 1, 3, { 0, 3, -1 } },  // free row
        { { 0, 1 }, 5, 0, { 0, 1 } },           // no such part
    };
    for (const auto& c : cases)
        EXPECT_EQ (AutoSplitOverlay::chooseRow (c.rows, c.index, c.row), c.expected);
}

// The overlay in a real window on fake ports; part files written by the test. What the
// fake audition answers stands for what the engine plays (the session's port is shown to
// play a file audition until stopped in its own test).
class AutoSplitOverlayWindow : public ::testing::Test
{
protected:
    // The window tests are skipped where there is no display. A random folder name keeps tests and
    // parallel runs from meeting each other's part files.
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        folder = quillo::test::TestHome::folder().getChildFile ("overlay-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
    }

    // The window goes before the overlay it shows, then queued messages run out, and the folder is
    // deleted last, when no overlay is left that could read its files.
    void TearDown() override
    {
        window.reset();
        overlay.reset();
        TestWindow::pump();
        folder.deleteRecursively();
    }

    // Writes a one-track file with eight notes of a single pitch, 480 apart, into the test's
    // folder. The track name is also the file name, so tests can find it again as "part0.mid".
    juce::File part (const juce::String& name, int pitch)
    {
        MidiFileBuilder builder;
        TestTrack t;
        t.name = name;
        t.channel = 0;
        for (int i = 0; i < 8; ++i)
            t.notes.push_back ({ pitch, i * 480, 480 });
        builder.track (t);
        return builder.writeTo (folder.getChildFile (name + ".mid"));
    }

    // Builds a proposal in which part i is assigned to row i, then shows it. It closes an earlier
    // overlay first, so a test may call it repeatedly with other widths or titles.
    void open (bool fromPanel, int width = 900, int height = 600, int count = 3)
    {
        close();
        quillo::master::AutoSplitProposal proposal;
        for (int i = 0; i < count; ++i)
        {
            quillo::master::SplitPartDto dto;
            dto.name = "Part " + juce::String (i + 1);
            dto.channel = i + 1;
            dto.noteCount = 8;
            // The last part points to a file that is never written. With the default of three,
            // part0.mid and part1.mid exist and part 2 cannot be played.
            dto.file = i == count - 1 ? folder.getChildFile ("missing.mid") : part ("part" + juce::String (i), 60 + i);
            proposal.parts.push_back (dto);
            proposal.rows.push_back (i);
        }
        LibraryBrowse::FileRecord record;
        record.fileName = "song.mid";
        overlay = std::make_unique<AutoSplitOverlay> (audition, grid, record, proposal, fromPanel, workers,
                                                     std::make_shared<std::atomic<bool>> (false));
        // The window is given the overlay by reference, so the overlay has to exist first and
        // outlive it.
        window = std::make_unique<TestWindow> (*overlay, width, height);
        TestWindow::pump();
    }

    // Same order as in TearDown: window first, overlay second. Does nothing when neither exists,
    // as on the first open().
    void close()
    {
        window.reset();
        overlay.reset();
    }

    // The engine plays the file: what the audition state says once a block has run.
    void sounds (const juce::File& file)
    {
        // The state is reset before it is filled, so nothing of a previously sounding file carries
        // over.
        audition.state = {};
        audition.state.active = true;
        audition.state.filePath = file.getFullPathName();
    }

    juce::File folder;
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeGridPort grid;
    quillo::ui::WindowWorkers workers;
    // Declared after the ports and workers and therefore destroyed before them, because the
    // overlay is constructed on those objects.
    std::unique_ptr<AutoSplitOverlay> overlay;
    std::unique_ptr<TestWindow> window;
};

// Goes from all parts chosen to none and back to one, checking that footer, Send button and row
// colour follow each step.
TEST_F (AutoSplitOverlayWindow, TitlesFooterAndSendFollowTheChoice)
{
    open (false);
    EXPECT_EQ (overlay->getTitle(), "Split song.mid and send it to the MidiStack");
    EXPECT_TRUE (overlay->getSubtitle().startsWith ("This file has 3 tracks, the MidiStack has 4 rows."));
    EXPECT_EQ (overlay->getFooterText(), "3 of 3 tracks will be sent");
    EXPECT_FALSE (overlay->partRow (2).playButton.isEnabled()); // its file is missing

    // Each part clicks the chip of its own row, which leaves it out. After three clicks the rows
    // are all -1 and there is nothing to send.
    for (int i = 0; i < 3; ++i)
        overlay->partRow ((size_t) i).onChipClicked (i);
    EXPECT_EQ (overlay->getFooterText(), "0 of 3 tracks will be sent");
    EXPECT_FALSE (overlay->getSendButton().isEnabled());
    // Alpha 0x73 is 115 of 255, so the name of a left-out part is drawn at about 45 percent.
    EXPECT_EQ (overlay->partRow (0).nameLabel.findColour (juce::Label::textColourId).getARGB(), 0x73e8e8e8u);

    overlay->partRow (1).onChipClicked (2);
    EXPECT_TRUE (overlay->getSendButton().isEnabled());
    std::vector<int> sent;
    overlay->onSendParts = [&] (std::vector<int> rows) { sent = rows; };
    // triggerClick posts the click instead of running it at once, so messages are pumped before
    // the result is read.
    overlay->getSendButton().triggerClick();
    TestWindow::pump();
    EXPECT_EQ (sent, (std::vector<int> { -1, 2, -1 }));

    open (true);
    EXPECT_EQ (overlay->getTitle(), "Send parts to the MidiStack");
}

// At 684 pixels the chips fit beside the part in a row 44 high. One pixel less puts them on a
// second line, and the row grows to 70.
TEST_F (AutoSplitOverlayWindow, RowsAndChipsFollowTheWidth)
{
    struct Case
    {
        int width, rowHeight;
    };
    for (const auto& c : { Case { 683, 70 }, Case { 684, 44 }, Case { 900, 44 } })
    {
        open (false, c.width);
        overlay->resized();
        auto& row = overlay->partRow (0);
        EXPECT_EQ (row.getHeight(), c.rowHeight) << c.width;
        const int w = row.getWidth();
        // In the low row, chip 3 starts 3 x 78 = 234 into a 320 wide strip at the right edge and
        // is centred vertically at y = 11. In the tall row, four equal columns share the width
        // less 42, none narrower than 53, and each chip is 5 narrower than its column.
        if (c.rowHeight == 44)
            EXPECT_EQ (row.chipBounds (3), juce::Rectangle<int> (w - 320 + 234, (44 - 22) / 2, 72, 22));
        else
            EXPECT_EQ (row.chipBounds (1), juce::Rectangle<int> (12 + std::max (53, (w - 42) / 4), 43,
                                                                 std::max (53, (w - 42) / 4) - 5, 22));
        EXPECT_EQ (row.chipAt (row.chipBounds (2).getCentre()), 2);
        EXPECT_EQ (row.chipAt ({ 1, 1 }), -1);
    }
}

// Only a bare Escape cancels. For Shift+Escape and other keys keyPressed returns false, so they
// remain available to whoever handles them next.
TEST_F (AutoSplitOverlayWindow, EscapeWithoutModifiersCancels)
{
    open (false);
    int cancels = 0;
    overlay->onCancel = [&] { ++cancels; };
    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (cancels, 0);
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (cancels, 1);
}

// On closing, the overlay stops the audition only if it started the sounding file itself, not
// merely because something is playing.
TEST_F (AutoSplitOverlayWindow, ClosingStopsOnlyItsOwnAudition)
{
    open (false);
    int beforePlay = 0;
    overlay->onBeforePlay = [&] { ++beforePlay; };
    // DAW sync over a playing host: the part starts on the next bar, as the browser's do.
    audition.launchTiming = { false, true, true, true, false };
    overlay->partRow (0).playButton.triggerClick();
    TestWindow::pump();
    EXPECT_EQ (beforePlay, 1);
    EXPECT_EQ (overlay->getPlayingIndex(), 0);
    ASSERT_EQ (audition.playedFiles.size(), 1u);
    EXPECT_EQ (audition.playedFiles[0].file, folder.getChildFile ("part0.mid"));
    EXPECT_EQ (audition.playedFiles[0].launchMode, AuditionLaunchMode::NextBar);
    // The fake does not report playback by itself. Without this the overlay would find nothing
    // sounding when it closes and have no audition to stop.
    sounds (folder.getChildFile ("part0.mid"));

    // A part without its file plays nothing and keeps the running audition known.
    overlay->startPart (2, 0.0);
    EXPECT_EQ (overlay->getPlayingIndex(), 0);
    EXPECT_TRUE (overlay->partRow (0).playing);
    EXPECT_EQ (audition.playedFiles.size(), 1u);
    close();
    EXPECT_EQ (audition.stops, 1) << "its own audition is stopped";

    // An audition started elsewhere keeps playing.
    open (false);
    // The sounding file is even one of this overlay's parts, but the overlay never started it, so
    // the stop count stays at 1.
    sounds (folder.getChildFile ("part1.mid"));
    close();
    EXPECT_EQ (audition.stops, 1);
}

// A part's play button clicked in the window starts it as the browser starts a file:
// at once, or on the next bar or beat while DAW sync follows a usable host clock.
TEST_F (AutoSplitOverlayWindow, APartStartsWithTheBrowsersLaunchMode)
{
    using Timing = quillo::ui::AuditionPort::LaunchTiming;
    struct Case
    {
        const char* what;
        Timing timing;
        AuditionLaunchMode mode;
    };
    // The fourth flag is DAW sync, and the fifth picks the beat instead of the bar. The last case
    // has sync on as well, but its host clock is not usable, so the part starts at once.
    const Case cases[] = {
        { "no DAW sync", { false, true, true, false, false }, AuditionLaunchMode::Immediate },
        { "DAW sync on the bar", { false, true, true, true, false }, AuditionLaunchMode::NextBar },
        { "DAW sync on the beat", { false, true, true, true, true }, AuditionLaunchMode::NextBeat },
        { "a Receiver over a stopped host", { true, false, true, true, false }, AuditionLaunchMode::Immediate },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (false);
        // The fake port outlives the reopened overlay and still lists the plays of earlier cases.
        // Clearing it makes the count of one and index 0 refer to this case.
        audition.playedFiles.clear();
        // Set after the overlay is open, because the timing is read when the part is started.
        audition.launchTiming = c.timing;
        auto& button = overlay->partRow (1).playButton;
        window->click (overlay->getLocalPoint (&button, button.getLocalBounds().getCentre()));
        ASSERT_EQ (audition.playedFiles.size(), 1u);
        EXPECT_EQ (audition.playedFiles[0].file, folder.getChildFile ("part1.mid"));
        EXPECT_EQ (audition.playedFiles[0].launchMode, c.mode);
        EXPECT_TRUE (overlay->partRow (1).playing) << "the row shows the playing state";
    }
}

// The chips clicked and hovered in the window: a part's own chip leaves it out, another
// part's row moves over, and each chip says what a click would do.
TEST_F (AutoSplitOverlayWindow, ChipsInTheWindowChooseRowsAndSayWhatTheyDo)
{
    // The labels are in place before the overlay opens, and the tooltips below name rows by them.
    grid.rowLabels = { "Drums", "Bass", "Harmony", "Melody" };
    open (false);
    // Gives the centre of a part's chip in overlay coordinates, as the window's mouse calls
    // expect.
    const auto chip = [&] (size_t part, int row)
    {
        auto& r = overlay->partRow (part);
        return overlay->getLocalPoint (&r, r.chipBounds (row).getCentre());
    };
    struct Hover
    {
        int row;
        const char* says;
    };
    // Part 0 holds row 0, so that chip offers to leave it out. Row 1 is held by part 1 and would
    // be moved, and row 3 is free and would be assigned.
    for (const auto& hover : { Hover { 0, "Leave this track out" }, Hover { 1, "Move Bass to this track" },
                               Hover { 3, "Assign this track to Melody" } })
    {
        window->moveMouse (chip (0, hover.row));
        EXPECT_EQ (overlay->partRow (0).getTooltip(), hover.says) << "chip " << hover.row;
    }

    window->click (chip (0, 0));
    EXPECT_EQ (overlay->chosenRows(), (std::vector<int> { -1, 1, 2 })) << "its own chip leaves the part out";
    EXPECT_EQ (overlay->getFooterText(), "2 of 3 tracks will be sent");
    EXPECT_EQ (overlay->partRow (0).nameLabel.findColour (juce::Label::textColourId).getARGB(), 0x73e8e8e8u) << "the row dims";

    // Part 1 gives up row 1 for row 2, and part 2, which held it, is left out: { -1, 1, 2 }
    // becomes { -1, 2, -1 }.
    window->click (chip (1, 2));
    EXPECT_EQ (overlay->chosenRows(), (std::vector<int> { -1, 2, -1 })) << "the row moves to the clicked part";
    EXPECT_EQ (overlay->getFooterText(), "1 of 3 tracks will be sent");

    std::vector<int> sent;
    overlay->onSendParts = [&] (std::vector<int> rows) { sent = rows; };
    auto& send = overlay->getSendButton();
    window->click (overlay->getLocalPoint (&send, send.getLocalBounds().getCentre()));
    EXPECT_EQ (sent, (std::vector<int> { -1, 2, -1 }));
}

// A second click on the playing part stops it; a click on its picture seeks it, a click on
// another part's picture starts that part there.
TEST_F (AutoSplitOverlayWindow, PlayAgainStopsAndAPictureClickSeeksOrStartsThere)
{
    open (false);
    // Turns a fraction of the picture's width into a point at half its height. Rounding to whole
    // pixels is why the positions below are compared with a tolerance of 0.02.
    const auto pictureAt = [&] (size_t part, double fraction)
    {
        auto& thumb = overlay->partRow (part).thumbnail;
        return overlay->getLocalPoint (&thumb, juce::Point<int> ((int) std::lround (fraction * thumb.getWidth()), thumb.getHeight() / 2));
    };
    const auto playButton = [&] (size_t part)
    {
        auto& b = overlay->partRow (part).playButton;
        return overlay->getLocalPoint (&b, b.getLocalBounds().getCentre());
    };

    window->click (playButton (0));
    ASSERT_EQ (audition.playedFiles.size(), 1u);
    EXPECT_EQ (overlay->partRow (0).playButton.getTooltip(), "Stop");
    // The fake is told that part 0 sounds, so the click on its picture that follows meets a part
    // that is really playing.
    sounds (folder.getChildFile ("part0.mid"));

    window->click (pictureAt (0, 0.5));
    ASSERT_EQ (audition.seeks.size(), 1u) << "the playing part seeks";
    EXPECT_NEAR (audition.seeks[0], 0.5, 0.02);
    EXPECT_EQ (audition.playedFiles.size(), 1u);

    // Part 1 is not playing, so the same kind of click starts it at a quarter of its length, and
    // part 0 loses its playing look.
    window->click (pictureAt (1, 0.25));
    ASSERT_EQ (audition.playedFiles.size(), 2u) << "another part starts where it was clicked";
    EXPECT_EQ (audition.playedFiles[1].file, folder.getChildFile ("part1.mid"));
    EXPECT_NEAR (audition.playedFiles[1].startNorm, 0.25, 0.02);
    EXPECT_EQ (overlay->getPlayingIndex(), 1);
    EXPECT_FALSE (overlay->partRow (0).playing);
    EXPECT_EQ (overlay->partRow (0).playButton.getTooltip(), "Play");
    sounds (folder.getChildFile ("part1.mid"));

    // The count is taken just before the click, so stops made while switching parts don't matter.
    const int stops = audition.stops;
    window->click (playButton (1));
    EXPECT_EQ (audition.stops, stops + 1) << "a second click stops it";
    EXPECT_EQ (overlay->getPlayingIndex(), -1);
    EXPECT_FALSE (overlay->partRow (1).playing);
    EXPECT_EQ (overlay->partRow (1).playButton.getTooltip(), "Play");

    // Another file taking the audition over ends the part's playing look at the next poll.
    window->click (playButton (0));
    // followAudition is the poll, called by hand here. While the state names part 0's own file the
    // row keeps its playing look; as soon as it names another file, the look ends.
    sounds (folder.getChildFile ("part0.mid"));
    overlay->followAudition (audition.state);
    EXPECT_TRUE (overlay->partRow (0).playing);
    sounds (folder.getChildFile ("part1.mid"));
    overlay->followAudition (audition.state);
    EXPECT_FALSE (overlay->partRow (0).playing);
    EXPECT_EQ (overlay->getPlayingIndex(), -1);
}

// A part just started may not be sounding yet, so a stopped state is tolerated for 25 polls in a
// row. The 26th ends the wait and resets the row.
TEST_F (AutoSplitOverlayWindow, ThePollGivesUpAfterTwentyFivePollsWithoutPlaying)
{
    open (false);
    overlay->startPart (0, 0.0);
    quillo::ui::AuditionPort::State stopped;
    for (int i = 0; i < 25; ++i)
        overlay->followAudition (stopped);
    EXPECT_EQ (overlay->getPlayingIndex(), 0);
    overlay->followAudition (stopped);
    EXPECT_EQ (overlay->getPlayingIndex(), -1);
    EXPECT_FALSE (overlay->partRow (0).playing);
}

TEST_F (AutoSplitOverlayWindow, TheCardAndAChipArePaintedInTheirColours)
{
    open (false, 900, 600);
    overlay->resized();
    const auto image = overlay->createComponentSnapshot (overlay->getLocalBounds(), true, 1.0f);
    // The corner lies outside the card, where only the dimming layer is drawn: alpha 0x8c is 140
    // of 255, about 55 percent.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0x8c);
    // Subtracting the two screen positions gives the row's place inside the overlay, which is also
    // its place in the image.
    const auto card = overlay->partRow (0).getScreenPosition() - overlay->getScreenPosition();
    // Five pixels above the first row and eight in from the right edge of the list, the point
    // shows the card itself and no row.
    EXPECT_EQ (image.getPixelAt (card.x + overlay->getRowList().getWidth() - 8, card.y - 5).getARGB(), 0xff242424u);
    auto& row = overlay->partRow (1);
    // Part 1 holds row 1, so this chip has the chosen colour. The sample is taken 20 pixels left
    // of the centre to miss the label; with a chip 72 wide it is still inside.
    const auto chip = row.chipBounds (1).getCentre() + row.getScreenPosition() - overlay->getScreenPosition();
    EXPECT_EQ (image.getPixelAt (chip.x - 20, chip.y).getARGB(), 0xff4080e8u);
    const auto free = row.chipBounds (0).getCentre() + row.getScreenPosition() - overlay->getScreenPosition();
    EXPECT_EQ (image.getPixelAt (free.x - 25, free.y).getARGB(), 0xff303030u);

    // The title names the file in orange when it comes from the file menu, not from the panel.
    const auto orangeInTitle = [this]
    {
        const auto shot = window->snapshot();
        const auto list = overlay->getRowList().getBounds();
        // The title strip is 26 high and starts 18 pixels inside the header, which sits directly
        // above the row list.
        const juce::Rectangle<int> title (list.getX() + 18, list.getY() - overlay->headerHeight() + 18, list.getWidth() - 36, 26);
        int count = 0;
        for (int y = title.getY(); y < title.getBottom(); ++y)
            for (int x = title.getX(); x < title.getRight(); ++x)
            {
                const auto c = shot.getPixelAt (x, y);
                // Orange is matched as a range of strong red, medium green and little blue,
                // because smoothed letter edges don't have one exact colour.
                count += c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 60 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT (orangeInTitle(), 20) << "song.mid in orange";
    open (true, 900, 600);
    EXPECT_EQ (orangeInTitle(), 0);
}
} // namespace

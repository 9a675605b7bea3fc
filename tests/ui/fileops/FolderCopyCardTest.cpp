/*
 * Checks the copy card by rendering it to an image and sampling pixels, then by calling its Stop
 * handler directly. Counts are written straight into the card's fields before the text and bar are
 * read.
 */
#include "ui/fileops/FolderCopyCard.h"

#include <gtest/gtest.h>

using quillo::ui::FolderCopyCard;

TEST (FolderCopyCard, CountsFillTheTrackAndStopSitsBottomRight)
{
    struct Case
    {
        int copied, total;
        const char* text;
        int barEnd; // first track pixel past the bar; 16 when no bar
    };
    // The track runs from 16 to 312, 296 pixels wide, so 3 of 12 fills 296 * 3 / 12 = 74. A total
    // of 0 must give an empty bar.
    const Case cases[] = { { 3, 12, "Copying 3 of 12 files...", 16 + 74 }, { 0, 0, "Copying 0 of 0 files...", 16 }, { 12, 12, "Copying 12 of 12 files...", 312 } };
    for (const auto& c : cases)
    {
        FolderCopyCard card;
        card.setSize (328, 100);
        card.filesDone = c.copied;
        card.filesTotal = c.total;
        EXPECT_EQ (card.progressText(), c.text);
        EXPECT_EQ (card.stopButton.getBounds(), juce::Rectangle<int> (222, 60, 90, 28));
        EXPECT_EQ (card.stopButton.getButtonText(), "Stop");

        const auto image = card.createComponentSnapshot (card.getLocalBounds());
        EXPECT_EQ (image.getPixelAt (5, 30), juce::Colour (0xff171c27));
        if (c.barEnd > 16)
        {
            // Sampled a few pixels off the bar's end, away from the edge itself.
            EXPECT_EQ (image.getPixelAt (c.barEnd - 3, 59), juce::Colour (0xffff8c00)) << c.text;
        }
        if (c.barEnd < 312)
        {
            EXPECT_EQ (image.getPixelAt (c.barEnd + 2, 59), juce::Colour (0xff3a3a3a)) << c.text;
        }
        EXPECT_EQ (image.getPixelAt (200, 64), juce::Colour (0xff171c27)) << "track is 5 high";
    }
}

TEST (FolderCopyCard, StopRunsTheOwnersActionWhileTheCardLives)
{
    int stops = 0;
    std::function<void()> click;
    {
        FolderCopyCard card;
        card.stopButton.onClick(); // nothing set yet
        card.onStop = [&] { ++stops; };
        card.stopButton.onClick();
        card.stopButton.onClick();
        EXPECT_FALSE (card.getWantsKeyboardFocus());
        EXPECT_FALSE (card.stopButton.getWantsKeyboardFocus());
        // This copy outlives the card, so calling it later must neither touch the destroyed card
        // nor raise stops above 2.
        click = card.stopButton.onClick;
    }
    click(); // a click queued before the card went
    EXPECT_EQ (stops, 2);
}

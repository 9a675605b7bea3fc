/*
 * Drives the export overlay through its setup, running and finished states and checks card size,
 * button visibility and painted pixels. Setup starts with export disabled until a target is set; a
 * refused target adds an error line that a new target clears. showRunning and showFinished then
 * swap the visible buttons. Painting goes to an off-screen image, so no window is needed.
 */
#include "ui/fileops/FolderExportOverlay.h"

#include <gtest/gtest.h>

using quillo::ui::FolderExportOverlay;

namespace
{
// The image starts fully transparent, so alpha read from it is what the overlay painted. Child
// components are painted too.
juce::Image paintOf (FolderExportOverlay& overlay)
{
    juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g (image);
    overlay.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST (FolderExportOverlayTest, CardGrowsForLargeFoldersAndRefusedTargets)
{
    struct Case
    {
        int files;
        bool refused;
        int cardHeight;
        juce::String exportText;
    };
    // The base height is 244. Reaching 1000 files adds 18 and a refused target another 18, hence
    // 262 and 280; 999 is the last count without the extra line.
    for (const auto& c : std::vector<Case> { { 999, false, 244, "Export" }, { 1000, false, 262, "Export 1000 files" }, { 1000, true, 280, "Export 1000 files" } })
    {
        FolderExportOverlay overlay (c.files, {});
        overlay.setBounds (0, 0, 880, 620);
        if (c.refused)
            overlay.setTargetError ("Choose a folder outside of the exported folder.");
        // Centred in 880 by 620: the 430 wide card starts at 440 - 215 = 225, and a height of 244
        // puts its top at 310 - 122 = 188.
        EXPECT_EQ (overlay.cardBounds(), juce::Rectangle<int> (440 - 215, 310 - c.cardHeight / 2, 430, c.cardHeight)) << c.files;
        EXPECT_EQ (overlay.start.getButtonText(), c.exportText);
        EXPECT_FALSE (overlay.start.isEnabled());
        EXPECT_TRUE (overlay.choose.isVisible() && overlay.cancel.isVisible() && overlay.start.isVisible());
        EXPECT_FALSE (overlay.show.isVisible() || overlay.close.isVisible());
        // Buttons right-aligned in the content, 54 above the card's bottom; export rightmost.
        const auto card = overlay.cardBounds();
        // The content is inset by 22 and 386 wide, so its right edge lies 22 inside the card.
        EXPECT_EQ (overlay.start.getRight(), card.getX() + 22 + (462 - 76));
        EXPECT_EQ (overlay.start.getY(), card.getBottom() - 54);
        EXPECT_EQ (overlay.cancel.getRight(), overlay.start.getX() - 8);

        const auto image = paintOf (overlay);
        EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0x9e) << "the dimmed field";
        EXPECT_EQ (image.getPixelAt (card.getCentreX(), card.getY() + 4), juce::Colour (0xff242424));
        if (c.refused)
        {
            // The large-folder line pushes the field down by 18, from 146 to 164; the extra 1
            // moves the sample onto the outline.
            const int fieldTop = card.getY() + (c.files >= 1000 ? 164 : 146) + 1;
            const auto outline = image.getPixelAt (card.getX() + 60, fieldTop);
            EXPECT_GT (outline.getRed(), outline.getGreen() + 0x30) << "the refused field's red outline";
        }
    }

    FolderExportOverlay overlay (3, "Key Shift");
    overlay.setBounds (0, 0, 880, 620);
    overlay.setTargetError ("x");
    overlay.setTarget (juce::File ("/tmp/out"));
    // An accepted target enables export, drops the error and shrinks the card back to its base
    // height.
    EXPECT_TRUE (overlay.start.isEnabled());
    EXPECT_TRUE (overlay.errorText.isEmpty());
    EXPECT_EQ (overlay.cardBounds().getHeight(), 244);
}

TEST (FolderExportOverlayTest, RunningAndFinishedStatesAndEscape)
{
    FolderExportOverlay overlay (10, {});
    overlay.setBounds (0, 0, 880, 620);
    int cancels = 0;
    overlay.onCancel = [&cancels] { ++cancels; };
    overlay.showRunning (10);
    EXPECT_EQ (overlay.cardBounds().getHeight(), 170);
    EXPECT_TRUE (overlay.cancel.isVisible());
    EXPECT_FALSE (overlay.choose.isVisible() || overlay.start.isVisible());
    // Escape is swallowed while running but must not cancel; the count of exactly 1 after the
    // click below confirms that. With Shift held the key is not consumed.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "consumed, and nothing else";
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    overlay.cancel.triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before onCancel can be
    // counted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (cancels, 1);
    EXPECT_FALSE (overlay.cancel.isEnabled());

    overlay.progressDone = 5;
    auto image = paintOf (overlay);
    const auto card = overlay.cardBounds();
    // With 5 of 10 done, 50 pixels in lies on the filled half and 300 pixels in on the empty
    // track.
    EXPECT_EQ (image.getPixelAt (card.getX() + 22 + 50, card.getY() + 66), juce::Colour (0xffff8c00)) << "half the bar";
    EXPECT_EQ (image.getPixelAt (card.getX() + 22 + 300, card.getY() + 66), juce::Colour (0xff141414));

    overlay.showFinished (4, 2, true, juce::File ("/tmp/out"));
    EXPECT_TRUE (overlay.close.isVisible() && overlay.show.isVisible());
    EXPECT_FALSE (overlay.cancel.isVisible());
    // setTarget() was not called here, so the path comes from the file given to showFinished().
    EXPECT_EQ (overlay.targetPath, "/tmp/out");
}

/*
 * Draws the progress of a folder copy as a line of text and a bar, with a Stop button that passes
 * the click to onStop. Text and bar both read filesDone and filesTotal while painting, so new
 * numbers show only after a repaint.
 */
#include "ui/fileops/FolderCopyCard.h"

#include "ui/toolkit/CountText.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
FolderCopyCard::FolderCopyCard() : stopButton (juce::translate ("Stop"), StyledButton::Secondary)
{
    setWantsKeyboardFocus (false);
    stopButton.setWantsKeyboardFocus (false);
    // The handler holds its own copy of the flag and a SafePointer, which turns null once the card
    // is deleted. After the flag is raised, further clicks do nothing.
    stopButton.onClick = [safe = juce::Component::SafePointer<FolderCopyCard> (this), flag = cancelFlag] {
        if (flag->load() || safe == nullptr || ! safe->onStop)
            return;
        safe->onStop();
    };
    addAndMakeVisible (stopButton);
}

FolderCopyCard::~FolderCopyCard()
{
    // Destroying the card also raises the flag, so whatever still holds it sees the cancellation.
    cancelFlag->store (true);
}

juce::String FolderCopyCard::progressText() const
{
    return countOfText (filesDone, filesTotal, NEEDS_TRANS ("Copying %d of %n file..."), NEEDS_TRANS ("Copying %d of %n files..."));
}

void FolderCopyCard::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<float> card (1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2));
    g.setColour (juce::Colour (0xff171c27));
    g.fillRoundedRectangle (card, 9.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card, 9.0f, 1.0f);

    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (uiFont (14.0f));
    g.drawFittedText (progressText(), 16, 0, juce::jmax (w - 32, 0), juce::jmax (h - 54, 0), juce::Justification::centredLeft, 1);

    const float trackW = (float) (w - 32);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRoundedRectangle (16.0f, 57.0f, trackW, 5.0f, 2.5f);

    // No total yet: an empty bar rather than a division by zero.
    const float fraction = filesTotal >= 1 ? (float) filesDone / (float) filesTotal : 0.0f;
    // On a card 332 wide the track is 300, so 3 of 12 files fill 75 pixels.
    g.setColour (juce::Colour (0xffff8c00));
    g.fillRoundedRectangle (16.0f, 57.0f, juce::jmax (trackW * fraction, 0.0f), 5.0f, 2.5f);
}

void FolderCopyCard::resized()
{
    stopButton.setBounds (getWidth() - 106, getHeight() - 40, 90, 28);
}
} // namespace quillo::ui

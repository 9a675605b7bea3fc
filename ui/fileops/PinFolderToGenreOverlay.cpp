/*
 * Builds a question card whose buttons and dismissals each end the modal state with their own
 * number. paint and resized both derive the card from cardBounds, so frame and buttons stay
 * aligned at any overlay size.
 */
#include "ui/fileops/PinFolderToGenreOverlay.h"

#include "ui/fileops/ModalOverlay.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
PinFolderToGenreOverlay::PinFolderToGenreOverlay (juce::String text) : message (std::move (text))
{
    setWantsKeyboardFocus (true);
    addAndMakeVisible (applyNowButton);
    addAndMakeVisible (laterButton);
    // The callback runs before the modal state ends, and an unset callback is skipped while the
    // result is still delivered.
    applyNowButton.onClick = [this] {
        if (onApplyNow)
            onApplyNow();
        exitModalState (1);
    };
    laterButton.onClick = [this] {
        if (onLater)
            onLater();
        exitModalState (2);
    };
}

juce::String PinFolderToGenreOverlay::messageFor (const juce::File& folder, const juce::String& genreName)
{
    return TRANS ("Pin folder '{folder}' to genre '{genre}'?\n\nApply Now reclassifies matching files immediately. Later defers the "
                  "change until the next scan or Genre save.")
        .replace ("{folder}", folder.getFullPathName())
        .replace ("{genre}", genreName);
}

juce::Rectangle<int> PinFolderToGenreOverlay::cardBounds (int w, int h) { return centredCard (w, h, 280, 450, 170, 210); }

void PinFolderToGenreOverlay::paint (juce::Graphics& g)
{
    const auto card = cardBounds (getWidth(), getHeight());
    OverlayCardText text;
    text.title = TRANS ("Pin folder to Genre");
    text.message = message;
    // The 82 px left out hold the title above and the button row below. A card 170 high gives the
    // message 88 px; from 178 up it stays at 96.
    text.messageHeight = juce::jmin (card.getHeight() - 82, 96);
    text.messageLines = 4;
    paintOverlayCard (g, getLocalBounds(), card, text);
}

void PinFolderToGenreOverlay::resized()
{
    const auto card = cardBounds (getWidth(), getHeight());
    const int left = card.getX() + 22;
    const int width = juce::jmax (card.getWidth() - 44, 0);
    const int y = card.getBottom() - 54;
    // Later takes its width first, at least 60 + 28 = 88 px, and Apply Now gets what remains. With
    // a width of 406 and Later at 88, rest becomes 310 after the gap, so Apply Now ends 8 px left
    // of Later.
    const int laterW = juce::jmin (width, juce::jmax (captionWidth (laterButton.getButtonText(), uiFont (13.0f)), 60) + 28);
    laterButton.setBounds (left + width - laterW, y, laterW, 32);
    int rest = width - laterW;
    // Taking at most what is left keeps rest from going negative on a narrow card.
    rest -= juce::jmin (rest, 8);
    const int applyW = juce::jmin (rest, juce::jmax (captionWidth (applyNowButton.getButtonText(), uiFont (13.0f, juce::Font::bold)), 68) + 28);
    applyNowButton.setBounds (left + rest - applyW, y, applyW, 32);
}

// Clicks on the buttons go to those child components, so this sees clicks elsewhere, the card's
// own surface included.
void PinFolderToGenreOverlay::mouseDown (const juce::MouseEvent&) { exitModalState (0); }

bool PinFolderToGenreOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! isPlainKey (key, juce::KeyPress::escapeKey))
        return false;
    exitModalState (0);
    return true;
}
} // namespace quillo::ui

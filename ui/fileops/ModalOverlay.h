#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the window's modal cards share: the card frame, its keys and its buttons.
// Message thread only.
namespace quillo::ui
{
// The dimmed layer, the card (fill, outline), its title on one line and its
// fitted message; every card of the window draws these the same way.
struct OverlayCardText
{
    juce::String title;
    juce::String message;
    int messageHeight = 0;
    int messageLines = 1;
    float minimumHorizontalScale = 0.0f;
};
void paintOverlayCard (juce::Graphics& g, juce::Rectangle<int> overlayBounds, juce::Rectangle<int> card, const OverlayCardText& text);

// The dimmed layer alone: black at alpha 0x9e over everything behind a card.
void paintDimLayer (juce::Graphics& g, juce::Rectangle<int> overlayBounds);

// A card of the clamped size centred in a w x h overlay (halves rounded toward zero).
juce::Rectangle<int> centredCard (int w, int h, int minW, int maxW, int minH, int maxH);

// A caption's width in a font, taken to the next whole pixel.
int captionWidth (const juce::String& caption, const juce::Font& font);

// True for Return or Escape (or any key) pressed without shift, control, alt or command.
bool isPlainKey (const juce::KeyPress& key, int keyCode);

// A text card's keys: plain Return submits, plain Escape ends the modal state with 0;
// true when the key was one of them.
bool handleSubmitOrCancelKey (juce::Component& card, const juce::KeyPress& key, const std::function<void()>& submit);

// A card's two 32 px buttons right-aligned in its content column [left, left + width)
// at y: Cancel at the right, 8 px gap, the confirm button; each max (88, caption + 28),
// Cancel keeping its width first.
struct ButtonRow
{
    juce::Rectangle<int> confirm, cancel;
};
ButtonRow confirmButtonRow (int left, int width, int y, const juce::String& confirmCaption, const juce::String& cancelCaption);
} // namespace quillo::ui

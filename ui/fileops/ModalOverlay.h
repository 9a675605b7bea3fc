#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

// What the window's modal cards share: the card frame and the one way they are put
// on screen and taken off again. Message thread only.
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

// Puts an overlay in its slot and shows it modally over the whole host. When its
// modal state ends the slot is emptied, unless the host has closed (closed set),
// is gone, or the slot meanwhile holds another overlay (a replaced card's late
// callback must not take down the card that replaced it).
template <typename Overlay>
Overlay& presentModalOverlay (juce::Component& host, std::unique_ptr<Overlay>& slot, std::unique_ptr<Overlay> overlay,
                              std::shared_ptr<std::atomic<bool>> closed)
{
    slot = std::move (overlay);
    Overlay& shown = *slot;
    shown.setVisible (true);
    host.addAndMakeVisible (shown);
    shown.setBounds (host.getLocalBounds());
    shown.toFront (true);
    shown.grabKeyboardFocus();
    shown.enterModalState (true,
                           juce::ModalCallbackFunction::create (
                               [safeHost = juce::Component::SafePointer<juce::Component> (&host),
                                safeOverlay = juce::Component::SafePointer<juce::Component> (&shown), closed, &slot] (int) {
                                   if (closed == nullptr || closed->load() || safeHost == nullptr)
                                       return;
                                   if (safeOverlay != nullptr && slot.get() == safeOverlay.getComponent())
                                       slot.reset();
                               }),
                           false);
    return shown;
}
} // namespace quillo::ui

#pragma once

#include "ui/about/UpdateNotificationDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quillo::ui
{
// The window's one update card: shown for a newer version the user has not put
// off, hidden while a modal dialog is open, dismissed for that version for good.
// Owned by the window; message thread only.
class UpdateNotice
{
public:
    // clearPending forgets the processor's pending version once the card is dismissed.
    UpdateNotice (juce::Component& window, std::shared_ptr<std::atomic<bool>> closing, std::function<void()> clearPending);
    ~UpdateNotice();

    void showUpdateNotification (const juce::String& newVersion);
    // The window's timer: visible exactly while no modal component blocks it.
    void tick();
    // The window's resized: centred again.
    void layout();

    UpdateNotificationDialog* getCard() const noexcept { return card.get(); }

private:
    void dismiss (const juce::String& version);
    void centre();

    juce::Component& window;
    std::shared_ptr<std::atomic<bool>> closing;
    std::function<void()> clearPending;
    std::unique_ptr<UpdateNotificationDialog> card;
};
} // namespace quillo::ui

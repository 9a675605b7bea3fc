/*
 * Manages a single update card as a child of the window. showUpdateNotification creates it, tick
 * follows the modal state, layout recentres it, and dismiss stores the version before the card is
 * deleted in a later message.
 */
#include "ui/about/UpdateNotice.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "app/version/BuildInfo.h"
#include "ui/session/WindowWorkers.h"

namespace quillo::ui
{
UpdateNotice::UpdateNotice (juce::Component& w, std::shared_ptr<std::atomic<bool>> c, std::function<void()> clear)
    : window (w), closing (std::move (c)), clearPending (std::move (clear))
{
}

UpdateNotice::~UpdateNotice() = default;

void UpdateNotice::centre()
{
    if (card != nullptr)
        card->setTopLeftPosition ((window.getWidth() - card->getWidth()) / 2, (window.getHeight() - card->getHeight()) / 2);
}

void UpdateNotice::showUpdateNotification (const juce::String& newVersion)
{
    // While a card exists further calls are ignored, even for another version.
    if (newVersion.isEmpty() || card != nullptr)
        return;
    if (QuilloSettings().getDismissedUpdateVersion() == newVersion)
        return;

    card = std::make_unique<UpdateNotificationDialog> (newVersion, quillo::build::versionNumbers());
    card->onDismiss = [this, newVersion] { dismiss (newVersion); };
    // Choosing Download therefore also records the version as dismissed.
    card->onDownload = card->onDismiss;
    // Added invisible, so a card blocked by a modal component does not appear before the check
    // below.
    window.addChildComponent (*card);
    centre();
    card->setAlwaysOnTop (true);
    card->setWantsKeyboardFocus (true);

    const bool blocked = card->isCurrentlyBlockedByAnotherModalComponent();
    card->setVisible (! blocked);
    card->toFront (! blocked);
    const auto b = card->getBounds();
    QuilloLog::write (juce::String ("Update notice ") + (blocked ? "deferred (modal open)" : "shown") + ": bounds="
                      + juce::String (b.getX()) + " " + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " "
                      + juce::String (b.getHeight()));
}

void UpdateNotice::dismiss (const juce::String& version)
{
    // The whole settings object is loaded, changed in one field and written back, so the other
    // settings survive. If it is not an object, nothing is stored but the card still closes.
    const QuilloSettings settings;
    auto object = settings.loadObject();
    if (auto* fields = object.getDynamicObject())
    {
        fields->setProperty ("dismissedUpdateVersion", version);
        settings.writeObject (object);
    }
    if (clearPending)
        clearPending();
    // Never deleted from inside its own button handler.
    WindowWorkers::postIfAlive ({ closing }, [safe = juce::Component::SafePointer<juce::Component> (&window), self = this] {
        // The window owns this notice, so self may be used only while the window still exists.
        if (safe == nullptr)
            return;
        self->card.reset();
    });
}

void UpdateNotice::tick()
{
    if (card == nullptr)
        return;
    const bool show = ! card->isCurrentlyBlockedByAnotherModalComponent();
    if (card->isVisible() != show)
        card->setVisible (show);
}

void UpdateNotice::layout()
{
    centre();
}
} // namespace quillo::ui

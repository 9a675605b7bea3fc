/*
 * Owns the window's modal cards in one slot per tag. show puts a card into its slot, lays it out
 * and starts its modal state; when that state ends, modalStateEnded takes the card out and hands
 * it to the Closed callback. closeOverlay and closeAll empty slots directly and skip the callback.
 */
#include "ui/overlays/OverlayHost.h"

namespace quillo::ui
{
OverlayHost::OverlayHost (juce::Component& w, std::shared_ptr<std::atomic<bool>> windowLifetime) : window (w), lifetime (std::move (windowLifetime)) {}

OverlayHost::~OverlayHost()
{
    closeAll();
}

void OverlayHost::show (OverlayTag tag, std::unique_ptr<juce::Component> card, Placement placement, Closed closed)
{
    messageThread.assertCurrentThread();
    auto& slot = slots[tag];
    slot.card = std::move (card);
    slot.placement = std::move (placement);
    auto& shown = *slot.card;
    auto& parent = slot.placement.parent != nullptr ? *slot.placement.parent : window;
    const bool focus = slot.placement.takesFocus;
    parent.addAndMakeVisible (shown);
    fit (slot);
    shown.toFront (focus);
    if (focus)
        shown.grabKeyboardFocus();
    // The final false keeps JUCE from deleting the card, which the slot owns. The modal end
    // arrives later, when the card or the host may be gone, so the lambda tests the flag and the
    // window before it uses this.
    shown.enterModalState (focus,
                           juce::ModalCallbackFunction::create (
                               [this, tag, safeWindow = juce::Component::SafePointer<juce::Component> (&window),
                                safeCard = juce::Component::SafePointer<juce::Component> (&shown), flag = lifetime,
                                closed = std::move (closed)] (int) {
                                   // The host lives as long as the window, which sets the flag before it goes.
                                   if (flag == nullptr || flag->load() || safeWindow == nullptr)
                                       return;
                                   modalStateEnded (tag, safeCard.getComponent(), closed);
                               }),
                           false);
}

void OverlayHost::modalStateEnded (OverlayTag tag, juce::Component* card, const Closed& closed)
{
    // A replaced card's late end must not take down the card that replaced it.
    const auto found = slots.find (tag);
    if (card == nullptr || found == slots.end() || found->second.card.get() != card)
        return;
    // The slot is emptied before the callback runs, so the callback may show a new card under the
    // same tag.
    auto gone = std::move (found->second.card);
    slots.erase (found);
    if (closed)
        closed (std::move (gone));
}

void OverlayHost::fit (Slot& slot)
{
    auto& card = *slot.card;
    if (slot.placement.fit)
        slot.placement.fit (card);
    else if (auto* parent = card.getParentComponent())
        card.setBounds (parent->getLocalBounds());
}

void OverlayHost::closeOverlay (OverlayTag tag)
{
    messageThread.assertCurrentThread();
    const auto found = slots.find (tag);
    if (found == slots.end())
        return;
    // The card is destroyed on return, after its slot is gone, so a destructor asking the host
    // finds the tag closed.
    auto gone = std::move (found->second.card);
    slots.erase (found);
}

juce::Component* OverlayHost::getOverlayIfOpen (OverlayTag tag) const
{
    const auto found = slots.find (tag);
    return found != slots.end() ? found->second.card.get() : nullptr;
}

void OverlayHost::layout()
{
    for (auto& [tag, slot] : slots)
        if (slot.card != nullptr)
            fit (slot);
}

void OverlayHost::closeAll()
{
    while (! slots.empty())
        closeOverlay (slots.begin()->first);
}
} // namespace quillo::ui

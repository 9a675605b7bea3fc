#pragma once

#include "app/threads/ThreadRole.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace quillo::ui
{
// The window's modal cards, one slot each.
enum class OverlayTag
{
    message,
    confirmation,
    fileTextInput,
    fileType,
    autoSplit,
    collectionRename,
    pinFolderToGenre,
    folderExport,
    batchRename,
    genreEditor,
    smartCollectionEditor,
    settings,
    help
};

// Where and how a card is shown. Declared outside the host: a nested type's member
// initializers cannot serve a default argument of the host's own members.
struct OverlayPlacement
{
    // The component the card lies in; the window when null.
    juce::Component* parent = nullptr;
    // Brought to the front with the keyboard focus and modal with it; else neither.
    bool takesFocus = true;
    // Gives the card its bounds, when shown and at each layout; the parent's whole
    // area when empty.
    std::function<void (juce::Component&)> fit {};
};

// Holds the window's modal cards: at most one card per tag, shown modally over the
// window (or a part of it) and taken off again when its modal state ends. Whether a
// second card of a tag replaces the first or is dropped is the caller's rule: it asks
// isOpen first. Message thread only.
class OverlayHost
{
public:
    // lifetime is the window's lifetime token: once raised, a card's late modal end leaves
    // everything as it is.
    OverlayHost (juce::Component& window, std::shared_ptr<std::atomic<bool>> lifetime);
    ~OverlayHost();

    using Placement = OverlayPlacement;
    // Called when the card's modal state has ended and it has left its slot; the card
    // is destroyed when the callback drops it. Without one it is destroyed at once.
    using Closed = std::function<void (std::unique_ptr<juce::Component> card)>;

    // Shows the card in the tag's slot, destroying a card the slot held.
    template <typename Card>
    Card& showOverlay (OverlayTag tag, std::unique_ptr<Card> card, Placement placement = {}, Closed closed = {})
    {
        auto& shown = *card;
        show (tag, std::move (card), std::move (placement), std::move (closed));
        return shown;
    }

    // Destroys the tag's card, if any, without its Closed callback.
    void closeOverlay (OverlayTag tag);

    // The card open in the tag's slot, or null.
    juce::Component* getOverlayIfOpen (OverlayTag tag) const;
    template <typename Card>
    Card* getOverlayIfOpen (OverlayTag tag) const
    {
        return dynamic_cast<Card*> (getOverlayIfOpen (tag));
    }
    bool isOpen (OverlayTag tag) const { return getOverlayIfOpen (tag) != nullptr; }

    // Fits every card again, after the window's size changed.
    void layout();

    // Destroys every card; their late modal ends find the closed flag set.
    void closeAll();

private:
    struct Slot
    {
        std::unique_ptr<juce::Component> card;
        Placement placement;
    };

    void show (OverlayTag tag, std::unique_ptr<juce::Component> card, Placement placement, Closed closed);
    void fit (Slot& slot);
    void modalStateEnded (OverlayTag tag, juce::Component* card, const Closed& closed);

    juce::Component& window;
    std::shared_ptr<std::atomic<bool>> lifetime;
    std::map<OverlayTag, Slot> slots;
    quillo::ThreadRole messageThread { "overlay host (message thread)" };
};
} // namespace quillo::ui

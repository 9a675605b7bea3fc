/*
 * Exercises `OverlayHost` on a real window: a card goes into the slot of its tag, becomes modal
 * over its parent, and leaves when its modal state ends or the host closes it. The fixture owns
 * the root component, the window around it and the host, and shares one `closed` flag with the
 * host. Modal ends are handled through the message queue, so the tests pump messages between
 * ending a card and checking its slot. The cases cover replacement in one slot, the closing flag,
 * the callback that receives the card, and a second layout after a resize.
 */
#include "ui/overlays/OverlayHost.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <chrono>

using quillo::ui::OverlayHost;
using quillo::ui::OverlayTag;
using namespace std::chrono_literals;

namespace
{
// Asks for the keyboard, so a test can tell whether the host gave the focus to the card or held it
// back.
struct Card : juce::Component
{
    Card() { setWantsKeyboardFocus (true); }
};
// A second type with no focus wish, used where focus doesn't matter and to show that a typed
// lookup of another card type finds nothing.
struct OtherCard : juce::Component
{
};

class OverlayHostWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<quillo::test::TestWindow> (root, 400, 300);
        host = std::make_unique<OverlayHost> (root, closed);
    }
    // Raises the flag before the host goes, so a modal end arriving during or after destruction
    // already sees a closing window. The flag exists from construction, so this also works when
    // SetUp stopped at the display check and both pointers are still null.
    void TearDown() override
    {
        closed->store (true);
        host.reset();
        window.reset();
    }

    juce::Component root;
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<quillo::test::TestWindow> window;
    std::unique_ptr<OverlayHost> host;
};
} // namespace

TEST_F (OverlayHostWindow, ACardShowsModallyOverTheWindowWithTheFocusAndGoesWhenItsModalStateEnds)
{
    auto& card = host->showOverlay (OverlayTag::message, std::make_unique<Card>());
    EXPECT_EQ (host->getOverlayIfOpen (OverlayTag::message), &card);
    EXPECT_EQ (host->getOverlayIfOpen<Card> (OverlayTag::message), &card);
    // The slot is occupied here, but by a `Card`, so the typed lookup gives null instead of a
    // wrongly cast pointer.
    EXPECT_EQ (host->getOverlayIfOpen<OtherCard> (OverlayTag::message), nullptr);
    EXPECT_FALSE (host->isOpen (OverlayTag::confirmation));
    EXPECT_EQ (card.getParentComponent(), &root);
    EXPECT_EQ (card.getBounds(), root.getLocalBounds());
    EXPECT_TRUE (card.isCurrentlyModal());
    EXPECT_TRUE (card.hasKeyboardFocus (false));

    card.exitModalState (0);
    // `exitModalState` only queues the end, so the slot is still filled right after the call and
    // empties while messages are pumped.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! host->isOpen (OverlayTag::message); }, quillo::test::failureDeadline));
}

TEST_F (OverlayHostWindow, TheClosedCallbackTakesTheCardAfterItLeftItsSlot)
{
    bool slotEmptyWhenCalled = false;
    juce::Component* handed = nullptr;
    auto& card = host->showOverlay (OverlayTag::settings, std::make_unique<Card>(), {},
                                    [&] (std::unique_ptr<juce::Component> gone)
                                    {
                                        slotEmptyWhenCalled = ! host->isOpen (OverlayTag::settings);
                                        // Only the address is kept. `gone` owns the card and
                                        // destroys it when the callback returns, so `handed` and
                                        // `shown` may be compared later but not dereferenced.
                                        handed = gone.get();
                                    });
    const auto* shown = &card;
    card.exitModalState (0);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return handed != nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (handed, shown);
    EXPECT_TRUE (slotEmptyWhenCalled);
}

TEST_F (OverlayHostWindow, AReplacedCardsLateModalEndLeavesTheCardThatReplacedIt)
{
    host->showOverlay (OverlayTag::confirmation, std::make_unique<Card>());
    // Same tag, so the first card is pushed out of the slot while its own modal end is still to be
    // delivered. That late end must be matched to its card and not just to the tag, or it would
    // close the second one.
    auto& second = host->showOverlay (OverlayTag::confirmation, std::make_unique<Card>());
    // The first card's modal state ends with its destruction; its callback comes later.
    quillo::test::TestWindow::pump();
    EXPECT_EQ (host->getOverlayIfOpen (OverlayTag::confirmation), &second);
    EXPECT_TRUE (second.isCurrentlyModal());
}

TEST_F (OverlayHostWindow, OnceTheWindowIsClosingAModalEndLeavesTheCard)
{
    bool called = false;
    auto& card = host->showOverlay (OverlayTag::fileType, std::make_unique<Card>(), {}, [&] (auto) { called = true; });
    // Set before the modal end is queued, so the pumped callback finds the flag up, keeps the card
    // in its slot and skips the closed callback.
    closed->store (true);
    card.exitModalState (0);
    quillo::test::TestWindow::pump();
    EXPECT_EQ (host->getOverlayIfOpen (OverlayTag::fileType), &card);
    EXPECT_FALSE (called);
}

TEST_F (OverlayHostWindow, LayoutFitsEveryCardAgainAndCloseOverlayDestroysOne)
{
    juce::Component part;
    root.addAndMakeVisible (part);
    part.setBounds (10, 10, 100, 80);
    auto& whole = host->showOverlay (OverlayTag::message, std::make_unique<OtherCard>());
    auto& fitted = host->showOverlay (OverlayTag::batchRename, std::make_unique<OtherCard>(),
                                      { .fit = [this] (juce::Component& c) { c.setBounds (root.getLocalBounds().reduced (root.getWidth() / 10)); } });
    auto& unfocused = host->showOverlay (OverlayTag::autoSplit, std::make_unique<Card>(), { .takesFocus = false });
    EXPECT_FALSE (unfocused.hasKeyboardFocus (true));
    EXPECT_TRUE (unfocused.isCurrentlyModal());
    auto& inPart = host->showOverlay (OverlayTag::help, std::make_unique<OtherCard>(), { .parent = &part });
    EXPECT_EQ (inPart.getParentComponent(), &part);
    EXPECT_EQ (inPart.getBounds(), part.getLocalBounds());

    root.setSize (600, 500);
    part.setSize (200, 150);
    host->layout();
    // The default fit takes the parent's whole area. The custom fit is evaluated again with the
    // new root: 600 / 10 = 60 off each side leaves 480 by 380 at (60, 60).
    EXPECT_EQ (whole.getBounds(), juce::Rectangle<int> (0, 0, 600, 500));
    EXPECT_EQ (fitted.getBounds(), juce::Rectangle<int> (60, 60, 480, 380));
    EXPECT_EQ (unfocused.getBounds(), juce::Rectangle<int> (0, 0, 600, 500));
    EXPECT_EQ (inPart.getBounds(), juce::Rectangle<int> (0, 0, 200, 150));

    // A `SafePointer` turns null when its component is deleted, which shows that closing destroys
    // the card and doesn't merely hide it.
    juce::Component::SafePointer<juce::Component> gone (&unfocused);
    host->closeOverlay (OverlayTag::autoSplit);
    EXPECT_EQ (gone, nullptr);
    EXPECT_FALSE (host->isOpen (OverlayTag::autoSplit));
    EXPECT_TRUE (host->isOpen (OverlayTag::message));
}

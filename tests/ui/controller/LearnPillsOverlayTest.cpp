// The learn pills over the file table: geometry, arming through clicks, badges,
// visibility, and the listeners it leaves behind when the window deletes it.
#include "ui/controller/LearnPillsOverlay.h"

#include "app/threads/ThreadRole.h"
#include "master/controller/MidiInputAdapter.h"
#include "ui/session/ProcessorControllerInputPort.h"

#include "tests/support/FakeControllerInputPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::MidiInputAdapter;
using quillo::ui::LearnPillsOverlay;
using Action = MidiInputAdapter::Mapping::ActionType;

// Shared setup: a real MidiInputAdapter behind the real port, with no window. Each test builds its
// own overlay as a local, so the overlay dies before the port and the adapter it is attached to.
class LearnPillsOverlayTest : public ::testing::Test
{
protected:
    LearnPillsOverlayTest()
    {
        MidiInputAdapter::Owner o;
        // getNonexistentChildFile() only picks an unused name, hence the createDirectory() after
        // it. A fresh folder keeps mappings saved by one test out of the next.
        o.dataFolder = quillo::test::TestHome::folder().getNonexistentChildFile ("pills", "");
        o.dataFolder.createDirectory();
        adapter = std::make_unique<MidiInputAdapter> (o);
    }
    LearnPillsOverlay::Editor editor()
    {
        // Both lambdas read the fixture's flags at the time of the call, so a test flips galaxy or
        // callout and then calls updateVisibility() to have the overlay look again.
        return { [this] { return galaxy; }, [this] { return callout; } };
    }
    void click (LearnPillsOverlay& overlay, juce::Point<float> at)
    {
        // Calls the handler directly, so no window is needed. The point is in the overlay's own
        // coordinates, the same space as the pill and exit bounds.
        overlay.mouseDown (quillo::test::mouseEventAt (overlay, at));
    }

    std::unique_ptr<MidiInputAdapter> adapter;
    quillo::ThreadRole messageThread { "learn pills test message thread" };
    // Declared after adapter and messageThread, so it is destroyed before both of them.
    quillo::ui::ProcessorControllerInputPort input { [this] { return adapter.get(); }, messageThread };
    bool galaxy = false, callout = false;
};

TEST_F (LearnPillsOverlayTest, FullAndCompactGeometry)
{
    LearnPillsOverlay overlay (input, editor());
    overlay.setSize (800, 300);
    // Four columns share 800 less two margins of 14 and three gaps of 10: 742 / 4 = 185.5 wide.
    // Each column therefore starts 195.5 after the one before.
    const float xs[] = { 14.0f, 209.5f, 405.0f, 600.5f };
    for (size_t i = 0; i < 8; ++i)
    {
        const auto b = overlay.getPills()[i].bounds;
        EXPECT_FLOAT_EQ (b.getX(), xs[i % 4]) << i;
        EXPECT_FLOAT_EQ (b.getY(), i < 4 ? 62.0f : 152.0f) << i;
        EXPECT_FLOAT_EQ (b.getWidth(), 185.5f);
        EXPECT_FLOAT_EQ (b.getHeight(), 70.0f);
    }
    // The second row ends at 152 + 70 = 222, and the exit button follows 10 px below it.
    EXPECT_FLOAT_EQ (overlay.getExitBounds().getY(), 232.0f);
    EXPECT_FLOAT_EQ (overlay.getExitBounds().getHeight(), 28.0f);
    EXPECT_NEAR (overlay.getExitBounds().getCentreX(), 400.0f, 0.01);

    // 276 is still the full layout and 275 already the compact one, so both sides of the switch
    // are pinned. Compact rows are 60 px apart instead of 90.
    overlay.setSize (800, 276);
    EXPECT_FALSE (overlay.isCompact());
    overlay.setSize (800, 275);
    EXPECT_TRUE (overlay.isCompact());
    EXPECT_FLOAT_EQ (overlay.getPills()[0].bounds.getY(), 42.0f);
    EXPECT_FLOAT_EQ (overlay.getPills()[4].bounds.getY(), 102.0f);
    EXPECT_FLOAT_EQ (overlay.getExitBounds().getHeight(), 26.0f);
    // Lower than its header: the header ends at the overlay's bottom and the rows follow it.
    overlay.setSize (800, 30);
    // The header ends at 30 and the first row starts 6 px below, at 36; the second keeps the
    // compact step of 60. Both lie outside the overlay, but their bounds stay well formed.
    EXPECT_FLOAT_EQ (overlay.getPills()[0].bounds.getY(), 36.0f);
    EXPECT_FLOAT_EQ (overlay.getPills()[4].bounds.getY(), 96.0f);

    // By the column formula each pill would get (100 - 28 - 30) / 4 = 10.5 px, so the minimum
    // width takes over.
    overlay.setSize (100, 300);
    EXPECT_FLOAT_EQ (overlay.getPills()[3].bounds.getWidth(), 40.0f) << "never narrower than 40";

    // The armed pill paints orange, an unmapped one stays dark inside.
    overlay.setSize (800, 300);
    click (overlay, overlay.getPills()[1].bounds.getCentre());
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
    // y 63 is one pixel below the pill's top at 62, so this samples its outline. Thresholds rather
    // than an exact colour leave room for blended edge pixels.
    const auto armedEdge = image.getPixelAt (juce::roundToInt (overlay.getPills()[1].bounds.getX() + 30), 63);
    EXPECT_GT (armedEdge.getRed(), 150);
    EXPECT_LT (armedEdge.getBlue(), 80);
    const auto plain = image.getPixelAt (juce::roundToInt (overlay.getPills()[2].bounds.getX() + 12), 120);
    EXPECT_LT (plain.getRed(), 60);
}

TEST_F (LearnPillsOverlayTest, ClicksArmCancelAndExitLearn)
{
    LearnPillsOverlay overlay (input, editor());
    overlay.setSize (800, 300);
    // Nothing calls updateVisibility() here: the overlay has to appear through its listener on the
    // adapter.
    adapter->setLearnMode (true);
    EXPECT_TRUE (overlay.isVisible());

    click (overlay, overlay.getPills()[2].bounds.getCentre());
    EXPECT_EQ (overlay.getArmedIndex(), 2);
    auto state = adapter->getLearnState();
    EXPECT_TRUE (state.learningArmed);
    EXPECT_EQ (state.learnType, Action::randomFile);
    EXPECT_EQ (state.learnRow, -1);

    // Clicking another pill moves the arming there in one step; clicking the armed pill again
    // cancels it.
    click (overlay, overlay.getPills()[5].bounds.getCentre());
    EXPECT_EQ (overlay.getArmedIndex(), 5);
    EXPECT_EQ (adapter->getLearnState().learnType, Action::octaveUp);
    click (overlay, overlay.getPills()[5].bounds.getCentre());
    EXPECT_EQ (overlay.getArmedIndex(), -1);
    EXPECT_FALSE (adapter->getLearnState().learningArmed);

    // Left of the 14 px margin and above the first row at 62, so this click hits no pill and must
    // arm nothing.
    click (overlay, { 5.0f, 5.0f });
    EXPECT_EQ (overlay.getArmedIndex(), -1);

    // A learned binding shows as a badge without its channel part.
    click (overlay, overlay.getPills()[0].bounds.getCentre());
    // Note 36 is C1 in the numbering where 60 is C3. The queue is drained before the overlay is
    // read, so that a result posted as a message has arrived.
    adapter->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (4, 36, (juce::uint8) 90));
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (overlay.getArmedIndex(), -1);
    EXPECT_EQ (overlay.getPills()[0].badge, "C1");

    click (overlay, overlay.getPills()[3].bounds.getCentre());
    // Learn mode stays on throughout: the flag alone hides the overlay, and clearing it brings the
    // overlay back, but the arming is lost.
    galaxy = true;
    overlay.updateVisibility();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (adapter->getLearnState().learningArmed) << "hiding cancels the armed learn";
    galaxy = false;
    overlay.updateVisibility();
    EXPECT_TRUE (overlay.isVisible());

    click (overlay, overlay.getExitBounds().getCentre());
    EXPECT_FALSE (adapter->learnMode.load());
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (LearnPillsOverlayTest, TheWindowDeletingItLeavesNoListenerOnTheAdapter)
{
    {
        auto overlay = std::make_unique<LearnPillsOverlay> (input, editor());
        overlay->setSize (800, 300);
        adapter->setLearnMode (true);
        click (*overlay, overlay->getPills()[4].bounds.getCentre());
        EXPECT_EQ (adapter->numLearnListeners(), 1u);
    }
    EXPECT_EQ (adapter->numLearnListeners(), 0u);
    EXPECT_FALSE (adapter->getLearnState().learningArmed) << "its armed learn went with it";
    // Both calls run with the overlay already destroyed; a listener left registered would be
    // called on a dead object here.
    adapter->setLearnMode (false);
    adapter->cancelLearning();
}
// On the fake port: the input's own calls (learn mode changed, a control learned) show,
// hide and refresh the overlay, and its badges are what the port answers.
TEST_F (LearnPillsOverlayTest, FollowsTheListenersTheInputFiresOnTheFakePort)
{
    // Lives outside the inner scope so that its listener list can still be read after the overlay
    // is gone.
    quillo::test::FakeControllerInputPort fake;
    fake.controllerInput = true;
    // Set before the overlay exists, so the first badge check covers what is read without any
    // event.
    fake.badges[{ Action::prevFile, -1, -1 }] = "C1 ch4";
    {
        LearnPillsOverlay overlay (fake, editor());
        overlay.setSize (800, 300);
        EXPECT_EQ (overlay.getPills()[0].badge, "C1") << "the badge without its channel part";
        EXPECT_EQ (fake.learnListeners.size(), 1u);

        // Setting a field on the fake tells nobody; the overlay reacts only once the matching fire
        // call is made.
        fake.learn.learnMode = true;
        fake.fireLearnModeChanged();
        EXPECT_TRUE (overlay.isVisible());

        click (overlay, overlay.getPills()[2].bounds.getCentre());
        ASSERT_EQ (fake.learnStarts.size(), 1u);
        EXPECT_EQ (fake.learnStarts[0], (quillo::test::FakeControllerInputPort::Target { Action::randomFile, -1, -1 }));
        EXPECT_EQ (overlay.getArmedIndex(), 2);

        // The new badge has to be in place before the event, because the overlay asks for its
        // badges while handling it.
        fake.badges[{ Action::randomFile, -1, -1 }] = "D2";
        fake.fireLearnComplete();
        EXPECT_EQ (overlay.getArmedIndex(), -1);
        EXPECT_EQ (overlay.getPills()[2].badge, "D2");

        click (overlay, overlay.getPills()[5].bounds.getCentre());
        fake.learn.learnMode = false;
        // Counted just before the event, so that only the cancel caused by hiding is measured and
        // not those of earlier steps.
        const int cancels = fake.learnCancels;
        fake.fireLearnModeChanged();
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_EQ (fake.learnCancels, cancels + 1) << "hiding cancels the armed learn";
    }
    EXPECT_TRUE (fake.learnListeners.empty());
}
} // namespace

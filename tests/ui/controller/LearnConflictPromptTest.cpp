/*
 * Checks the wording of the MIDI mapping conflict alert and the answers it hands back. The wording
 * checks call static functions and need no window; the rest share a fixture that opens a real
 * modal alert over a host component. There, ask() returns a slot that the callback fills, press()
 * sends a key to the open alert, and answered() pumps messages until the slot has a value. A test
 * follows that order, because a key's answer is waited for through the message loop, while some
 * requests are answered before ask() returns.
 */
#include "ui/controller/LearnConflictPrompt.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <optional>

using quillo::ui::LearnConflictPrompt;
using Key = LearnConflictPrompt::MappingKey;
using Mapping = LearnConflictPrompt::Mapping;
using A = Mapping::ActionType;

namespace
{
// The cast lets a test build types outside the enum, such as 42. Row and column stay -1 where the
// action has none.
Mapping action (int type, int row = -1, int col = -1) { return { (A) type, row, col }; }
} // namespace

TEST (LearnConflictPromptText, NamesTheControlAndTheMappedAction)
{
    EXPECT_EQ (LearnConflictPrompt::message ({ Key::ccButton, 21, 1, 0 }, action (9)),
               "CC21 ch1 is already mapped to Play / Stop.\n\nReplace the existing mapping?");
    // Channel 0 adds no channel to the text. Middle C, note 60, is named C3, so 61 is C#3 below.
    EXPECT_EQ (LearnConflictPrompt::message ({ Key::note, 60, 0, 0 }, action (2, 1)),
               "C3 is already mapped to Stack row 1 mute.\n\nReplace the existing mapping?");

    struct KeyCase { Key key; const char* text; };
    // Notes outside 0 to 127 have no name and show their number. For directions, 1 is left, 2 is
    // right and 0 adds no word; an unknown kind gives an empty text.
    const KeyCase keys[] { { { Key::note, 200, 0, 0 }, "Note 200" },   { { Key::note, -1, 0, 0 }, "Note -1" },
                           { { Key::note, 61, 16, 0 }, "C#3 ch16" },   { { Key::ccDirection, 7, 0, 2 }, "CC7 right" },
                           { { Key::ccDirection, 7, 2, 1 }, "CC7 left ch2" }, { { Key::ccDirection, 7, 0, 0 }, "CC7" },
                           { { 5, 7, 3, 0 }, "" } };
    for (const auto& c : keys)
        EXPECT_EQ (LearnConflictPrompt::controlText (c.key), c.text) << c.text;

    struct ActionCase { Mapping m; const char* text; };
    // Rows and columns are printed as stored, counting from 0. Types 2 and 9 are covered by the
    // messages above.
    const ActionCase actions[] { { action (0, 2, 3), "Stack cell [2,3]" }, { action (1, -1, 2), "Stack column 2" },
                                 { action (3, 0), "Stack row 0 solo" },   { action (4, -1, 1), "Stack column 1 fill" },
                                 { action (5), "Stack stop" },           { action (6), "Prev File" },
                                 { action (7), "Next File" },            { action (8), "Random File" },
                                 { action (10), "Octave Down" },         { action (11), "Octave Up" },
                                 { action (12), "Semitone Down" },       { action (13), "Semitone Up" },
                                 { action (42), "" } };
    for (const auto& c : actions)
        EXPECT_EQ (LearnConflictPrompt::actionText (c.m), c.text) << c.text;
}

namespace
{
class LearnConflictPromptWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // When the test is skipped here, window and prompt stay null, and the resets in TearDown
        // do nothing.
        QUILLO_SKIP_WITHOUT_DISPLAY();
        host.setSize (400, 300);
        window = std::make_unique<quillo::test::TestWindow> (host, 400, 300);
        prompt = std::make_unique<LearnConflictPrompt> (host, closed);
    }
    void TearDown() override
    {
        // The prompt goes before the window and host it was built on. Draining last runs what
        // their teardown queued, so it cannot spill into the next test.
        prompt.reset();
        window.reset();
        quillo::test::drainQueuedMessages();
    }

    // Asks; the answer lands in the returned slot.
    std::shared_ptr<std::optional<bool>> ask()
    {
        // An empty optional means "not answered yet", which a plain bool could not tell from
        // "keep". The callback shares ownership, so the slot outlives a test that returns early.
        auto answer = std::make_shared<std::optional<bool>>();
        prompt->ask ({ Key::ccButton, 22, 1, 0 }, action (7), { Key::ccButton, 21, 1, 0 }, action (9),
                     [answer] (bool replace) { *answer = replace; });
        return answer;
    }

    void press (int keyCode)
    {
        // A failed assert leaves press() but not the calling test.
        ASSERT_NE (prompt->getOpenAlert(), nullptr);
        // Going through the Component base reaches its public keyPressed, and the virtual call
        // still runs the alert's handling. No keyboard focus is needed.
        static_cast<juce::Component*> (prompt->getOpenAlert())->keyPressed (juce::KeyPress (keyCode));
    }

    // Gives up after two seconds and returns false, so a lost answer fails the test instead of
    // hanging it.
    static bool answered (const std::shared_ptr<std::optional<bool>>& a)
    {
        return quillo::test::pumpMessagesUntil ([a] { return a->has_value(); }, std::chrono::milliseconds (2000));
    }

    juce::Component host;
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<quillo::test::TestWindow> window;
    std::unique_ptr<LearnConflictPrompt> prompt;
};
} // namespace

TEST_F (LearnConflictPromptWindow, ReturnReplacesAndEscapeKeeps)
{
    auto first = ask();
    auto* alert = prompt->getOpenAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_EQ (alert->getName(), "MIDI Mapping Conflict");
    EXPECT_EQ (prompt->getCheckBox()->getButtonText(), "Don't ask again this session");
    EXPECT_EQ (prompt->getCheckBox()->getBounds().getWidth(), 260);
    // Compares addresses: the alert must use the host's very LookAndFeel object.
    EXPECT_EQ (&alert->getLookAndFeel(), &host.getLookAndFeel());
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (answered (first));
    EXPECT_TRUE (first->value());
    EXPECT_EQ (prompt->getOpenAlert(), nullptr);

    // Asking again on the same prompt shows that a finished alert leaves it ready for another.
    auto second = ask();
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (answered (second));
    EXPECT_FALSE (second->value());
}

TEST_F (LearnConflictPromptWindow, ASecondConflictWhileOpenIsKeptAtOnce)
{
    auto first = ask();
    auto second = ask();
    // No messages are pumped before this check, so the refusal must come from within ask() itself,
    // and the first alert stays open and unanswered.
    ASSERT_TRUE (second->has_value());
    EXPECT_FALSE (second->value());
    EXPECT_FALSE (first->has_value());
    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (answered (first));
}

TEST_F (LearnConflictPromptWindow, DontAskAgainCountsOnlyWithReplace)
{
    auto cancelled = ask();
    // Sets the tick without a notification, so the prompt has to read the box when the alert
    // closes.
    prompt->getCheckBox()->setToggleState (true, juce::dontSendNotification);
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (answered (cancelled));
    // Escape discards the tick, so the next ask() opens an alert again.
    EXPECT_FALSE (prompt->isDontAskAgainSet());

    auto replaced = ask();
    prompt->getCheckBox()->setToggleState (true, juce::dontSendNotification);
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (answered (replaced));
    EXPECT_TRUE (prompt->isDontAskAgainSet());

    auto later = ask();
    // Once the choice is remembered, replace is answered inside ask() and no alert opens.
    ASSERT_TRUE (later->has_value());
    EXPECT_TRUE (later->value());
    EXPECT_EQ (prompt->getOpenAlert(), nullptr);
}

TEST_F (LearnConflictPromptWindow, AClosedWindowNeverAnswers)
{
    auto answer = ask();
    // The flag is shared with the prompt and must be set before the reset, so that closing the
    // alert finds it true.
    closed->store (true);
    prompt.reset(); // the window's teardown deletes the alert
    // Gives a late callback its chance to run; without this the empty slot would prove nothing.
    quillo::test::drainQueuedMessages();
    EXPECT_FALSE (answer->has_value());
}

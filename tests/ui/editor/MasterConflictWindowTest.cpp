// The warning a Doruvu's window shows when a second live Doruvu is open.
#include "tests/ui/editor/EditorWindowTest.h"

#include "master/processor/EditorFactory.h"
#include "master/routing/MasterConflictWarning.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"

using namespace std::chrono_literals;
using quillo::test::ChildTestProcess;

namespace
{
// Starts a child process that registers as a second master, then prepares the processor, whose
// registry poll finds it and brings up a warning over the window. One test answers the dialog with
// its box and OK button, the other closes the window beneath it. Both then read the warning's
// flags, which live with the processor and not with the window, and the stored setting. The child
// must have reported its registration before the processor is prepared, or the wait for the dialog
// would also include the child's start.
class MasterConflictWindow : public quillo::test::EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        // As the host opens it, so the processor knows the window as its editor.
        quillo::master::setEditorFactory (&quillo::ui::createBrowseEditor);
        editor.reset (dynamic_cast<QuilloBrowseEditor*> (processor->createEditorIfNeeded()));
        // The factory is global, so it is cleared before the assertion below can leave the method
        // and let it reach later tests.
        quillo::master::setEditorFactory (nullptr);
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<quillo::test::TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, quillo::test::failureDeadline));
    }

    void TearDown() override
    {
        // Does nothing more when a test has already closed the window, because the editor is null
        // by then and resetting an empty pointer has no effect.
        closeWindow();
        EditorWindowTest::TearDown();
    }

    // As the host closes it: the processor forgets its editor first.
    void closeWindow()
    {
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());
        // The window was built on a reference to the editor, so it goes before the editor does.
        window.reset();
        editor.reset();
    }

    juce::Point<int> centreOf (juce::Component& c) const { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }
};
} // namespace

TEST_F (MasterConflictWindow, ASecondLiveDoruvuBringsUpTheWarningAndTheTickedBoxSilencesIt)
{
    ChildTestProcess other;
    ASSERT_TRUE (other.start (quillo::test::registryChildTest, "master",
                              { "QUILLO_TEST_SESSION=other-session", "QUILLO_TEST_OWNER=other-owner" }));
    // No reply within 20 seconds becomes an empty string, which fails the check instead of reading
    // an empty optional.
    ASSERT_TRUE (juce::String (other.nextReply (20s).value_or ("")).startsWith ("registered "));
    // Taken after the child's reply, so the measured span can only be shorter than the time since
    // it registered. Reaching 4000 ms here therefore proves that the warning waited at least that
    // long.
    const auto otherSeen = juce::Time::getMillisecondCounterHiRes();

    // The host prepares the plug-in, which starts its registry poll.
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return quillo::test::newestDialog (*editor) != nullptr; },
                                                  quillo::test::failureDeadline))
        << "the warning comes up over the window";
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - otherSeen, 4000.0) << "not before 4000 ms";
    EXPECT_EQ (quillo::test::newestDialogText (*editor),
               "Several Masters are open.|You can keep several Masters open. Change genres, smart collections, pinned "
               "items, browser tabs and folders, and start scans, in only one of them. Otherwise the Doruvu that saved "
               "last overwrites the others.");

    auto* dialog = quillo::test::newestDialog (*editor);
    auto boxes = quillo::test::childrenOf<juce::ToggleButton> (*dialog);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0]->getButtonText(), "Got it - don't show this again");
    window->click (centreOf (*boxes[0]));
    EXPECT_TRUE (boxes[0]->getToggleState());
    quillo::ui::StyledButton* ok = nullptr;
    for (auto* button : quillo::test::childrenOf<quillo::ui::StyledButton> (*dialog))
        if (button->getButtonText() == "OK")
            ok = button;
    ASSERT_NE (ok, nullptr);
    window->click (centreOf (*ok));

    auto& warning = processor->getMasterConflictWarning();
    // Waits for both the dialog to leave the window and the flag to fall, as the checks below need
    // the answer to have been handled.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil (
        [&] { return quillo::test::newestDialog (*editor) == nullptr && ! warning.masterConflictDialogOpen; },
        quillo::test::failureDeadline));
    // The ticked box is what writes this setting; the next test closes the dialog unticked and
    // finds it still false.
    EXPECT_TRUE ((bool) settings.getValue ("masterConflictWarnDismissed", false));
    EXPECT_TRUE (warning.masterConflictWarned) << "not again in this episode";
    processor->releaseResources();
}

TEST_F (MasterConflictWindow, AWarningOpenWhenTheWindowClosesCountsAsAnswered)
{
    ChildTestProcess other;
    ASSERT_TRUE (other.start (quillo::test::registryChildTest, "master",
                              { "QUILLO_TEST_SESSION=other-session", "QUILLO_TEST_OWNER=other-owner" }));
    ASSERT_TRUE (juce::String (other.nextReply (20s).value_or ("")).startsWith ("registered "));
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return quillo::test::newestDialog (*editor) != nullptr; },
                                                  quillo::test::failureDeadline));

    // The reference stays valid after the window closes, because the processor owns the warning
    // and is still there.
    auto& warning = processor->getMasterConflictWarning();
    EXPECT_TRUE (warning.masterConflictDialogOpen);
    closeWindow();
    // Nobody presses a button here, so closing the window alone has to bring the flag down.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! warning.masterConflictDialogOpen; },
                                                  quillo::test::failureDeadline));
    EXPECT_FALSE ((bool) settings.getValue ("masterConflictWarnDismissed", false));
    processor->releaseResources();
}

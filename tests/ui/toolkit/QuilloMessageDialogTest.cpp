/*
 * Checks the message dialog's size arithmetic and what each way of closing it reports. The size
 * test calls static functions and needs no window, while the others open a real one through
 * DialogFixture and are skipped without a display. Those tests follow one order: show the dialog,
 * pump messages so that it appears, click or press a key, then pump until the callback has
 * delivered its result. The dialog owns itself, so the tests look it up among the editor's
 * children and never delete it.
 */
#include "ui/toolkit/QuilloMessageDialog.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <optional>

using quillo::test::TestWindow;
using quillo::ui::QuilloMessageDialog;
using quillo::ui::StyledButton;

TEST (QuilloMessageDialogSize, CardSizeTable)
{
    struct Case
    {
        const char* name;
        juce::String message;
        bool input, checkbox;
        int height;
    };
    const juce::String line (juce::String::repeatedString ("x", 10));
    // Up to one line gives 150 and each further line adds 20: "a\n\nb" has three lines, so 150 + 2
    // * 20 = 190, and 91 characters wrap as 45 + 45 + 1, again three. Twenty lines would come to
    // 530 and stop at 520. The field and checkbox strips together add 68.
    const Case cases[] = {
        { "empty message", "", false, false, 150 },
        { "one line", "Saved.", false, false, 150 },
        { "empty line between breaks counts", "a\n\nb", false, false, 190 },
        { "twenty lines stop growing", juce::String::repeatedString ("line\n", 19) + "line", false, false, 520 },
        { "fifty lines", juce::String::repeatedString ("line\n", 49) + "line", false, false, 520 },
        { "one long line wraps by 45 characters", juce::String::repeatedString ("y", 91), false, false, 190 },
        { "field and checkbox strips", "", true, true, 218 },
    };
    for (const auto& c : cases)
    {
        const auto size = QuilloMessageDialog::cardSize ({ "OK", "Cancel" }, c.message, c.input, c.checkbox);
        EXPECT_EQ (size.y, c.height) << c.name;
        // Two short buttons need only 2 * 106 + 8 + 40 = 260, so the minimum width of 400 applies.
        EXPECT_EQ (size.x, 400) << c.name;
    }
    // Short and empty labels share the minimum button width.
    EXPECT_EQ (QuilloMessageDialog::buttonWidth ("OK"), 106);
    EXPECT_EQ (QuilloMessageDialog::buttonWidth (""), 106);

    const auto wide = juce::String::repeatedString ("W", 30);
    const auto size = QuilloMessageDialog::cardSize ({ wide, wide }, "m", false, false);
    // Past the minimum the card follows its buttons: both widths, 8 between them and 40 more for
    // the rest.
    EXPECT_EQ (size.x, 2 * QuilloMessageDialog::buttonWidth (wide) + 8 + 40);
}

namespace
{
// A plug-in window with a child panel that opens dialogs.
struct DialogFixture : public ::testing::Test
{
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs, with window and editor
        // null.
        if (! TestWindow::displayAvailable())
            GTEST_SKIP() << "needs a display: run under xvfb-run -a";
        editor = std::make_unique<juce::Component>();
        editor->addAndMakeVisible (panel);
        panel.setBounds (20, 20, 200, 200);
        window = std::make_unique<TestWindow> (*editor, 800, 600);
    }

    void TearDown() override
    {
        // The window was built on a reference to the editor, so it has to go first.
        window.reset();
        editor.reset();
        // Lets messages queued by the closing run before the next test starts.
        TestWindow::pump();
    }

    // The dialog is a child of the editor, not of the panel handed to the show functions. Null
    // means that none is open, which the tests also use to see that one has gone.
    QuilloMessageDialog* dialog() const
    {
        for (auto* child : editor->getChildren())
            if (auto* d = dynamic_cast<QuilloMessageDialog*> (child))
                return d;
        return nullptr;
    }

    // The dialog's first child of that type.
    template <typename Child>
    Child* dialogChild() const
    {
        // Needs an open dialog, because dialog() is used without a null check; tests therefore
        // pump first.
        for (auto* child : dialog()->getChildren())
            if (auto* typed = dynamic_cast<Child*> (child))
                return typed;
        return nullptr;
    }

    // Finds a button by its exact text and gives its centre in the editor's coordinates, the ones
    // window->click is given. A missing button fails the test without stopping it and yields (0,
    // 0), so the call also serves as a check that the button exists.
    juce::Point<int> centreOf (const juce::String& buttonText) const
    {
        for (auto* child : dialog()->getChildren())
            if (auto* button = dynamic_cast<StyledButton*> (child); button != nullptr && button->getButtonText() == buttonText)
                return editor->getLocalPoint (button, button->getLocalBounds().getCentre());
        ADD_FAILURE() << "no button " << buttonText;
        return {};
    }

    // Declared before the editor and therefore destroyed after it.
    juce::Component panel;
    std::unique_ptr<juce::Component> editor;
    std::unique_ptr<TestWindow> window;
};

using QuilloMessageDialogWindow = DialogFixture;
} // namespace

TEST_F (QuilloMessageDialogWindow, ThreeButtonResultsForEveryWayOut)
{
    struct Case
    {
        const char* name;
        std::function<void (DialogFixture&)> act;
        int result;
    };
    // Buttons report their position from 1. Return counts as the first button, while Escape gives
    // 0 and so differs from a click on Cancel, which gives 3.
    const Case cases[] = {
        { "button 1", [] (DialogFixture& f) { f.window->click (f.centreOf ("Save")); }, 1 },
        { "button 2", [] (DialogFixture& f) { f.window->click (f.centreOf ("Discard")); }, 2 },
        { "button 3", [] (DialogFixture& f) { f.window->click (f.centreOf ("Cancel")); }, 3 },
        { "Return", [] (DialogFixture& f) { EXPECT_TRUE (f.window->press (juce::KeyPress (juce::KeyPress::returnKey))); }, 1 },
        { "Escape", [] (DialogFixture& f) { EXPECT_TRUE (f.window->press (juce::KeyPress (juce::KeyPress::escapeKey))); }, 0 },
    };
    for (const auto& c : cases)
    {
        // Empty until the callback runs, so a reported 0 can be told from no report at all.
        std::optional<int> result;
        QuilloMessageDialog::showThreeButton (&panel, "Unsaved", "Save the set?", "Save", "Discard", "Cancel",
                                              [&result] (int r) { result = r; });
        TestWindow::pump();
        ASSERT_NE (dialog(), nullptr) << c.name;
        // The dialog covers the whole editor, not just the area of its card.
        EXPECT_EQ (dialog()->getBounds(), editor->getLocalBounds()) << c.name;
        c.act (*this);
        // The callback is not expected to have run when the click returns, hence the pumping up to
        // a deadline.
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return result.has_value(); }, quillo::test::failureDeadline))
            << c.name;
        EXPECT_EQ (*result, c.result) << c.name;
        TestWindow::pump();
        EXPECT_EQ (dialog(), nullptr) << c.name << ": the dialog deletes itself";
    }
}

TEST_F (QuilloMessageDialogWindow, CtrlReturnIsNotConsumed)
{
    std::optional<bool> result;
    QuilloMessageDialog::showOkCancel (&panel, "Delete", "Delete it?", "Delete", "Keep", [&result] (bool r) { result = r; });
    TestWindow::pump();
    // press() tells whether the key was consumed. Return and Escape count only without modifiers,
    // so both of these must pass through.
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    // Gives a wrongly triggered callback the chance to arrive before the check that there was
    // none.
    TestWindow::pump();
    EXPECT_FALSE (result.has_value());
    // That this click still finds its button and gets an answer shows that the dialog stayed open.
    window->click (centreOf ("Keep"));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return result.has_value(); }, quillo::test::failureDeadline));
    EXPECT_FALSE (*result);
}

TEST_F (QuilloMessageDialogWindow, InputTrimsAndCancelGivesNothing)
{
    for (const bool confirm : { true, false })
    {
        std::optional<std::pair<bool, juce::String>> result;
        QuilloMessageDialog::showInput (&panel, "Rename", "New name:", "old", "OK", "Cancel",
                                        [&result] (bool ok, juce::String text) { result = std::make_pair (ok, text); });
        TestWindow::pump();
        auto* field = dialogChild<juce::TextEditor>();
        ASSERT_NE (field, nullptr);
        // The field has the focus from the start, so the user can type without clicking it.
        EXPECT_TRUE (field->hasKeyboardFocus (false));
        field->setText ("  My Groove  ");
        window->press (juce::KeyPress (confirm ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return result.has_value(); }, quillo::test::failureDeadline));
        EXPECT_EQ (result->first, confirm);
        // Confirming trims the spaces at both ends; cancelling gives an empty text although the
        // field still holds one.
        EXPECT_EQ (result->second, confirm ? "My Groove" : "");
        // The first dialog has to be gone before the second pass, since dialog() returns the first
        // one it finds.
        TestWindow::pump();
    }
}

TEST_F (QuilloMessageDialogWindow, CheckboxStateReachesEveryDismissal)
{
    std::optional<bool> ticked;
    QuilloMessageDialog::showWithCheckbox (&panel, "Tip", "Drag files here.", "OK", "Don't show again",
                                           [&ticked] (bool t) { ticked = t; });
    TestWindow::pump();
    ASSERT_NE (dialogChild<juce::ToggleButton>(), nullptr);
    // No listener hears of this change, so the callback can only report it if the box itself is
    // read on closing.
    dialogChild<juce::ToggleButton>()->setToggleState (true, juce::dontSendNotification);
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ticked.has_value(); }, quillo::test::failureDeadline));
    EXPECT_TRUE (*ticked);
}

TEST_F (QuilloMessageDialogWindow, OkTextFollowsTheCheckbox)
{
    std::optional<std::pair<bool, bool>> result;
    QuilloMessageDialog::showOkCancelWithCheckbox (
        &panel, "Delete", "Delete 3 files?", "Delete", "Cancel", "Also from disk", false,
        [] (bool ticked) { return juce::String (ticked ? "Delete from disk" : "Remove"); },
        [&result] (bool ok, bool t) { result = std::make_pair (ok, t); });
    TestWindow::pump();
    auto* box = dialogChild<juce::ToggleButton>();
    ASSERT_NE (box, nullptr);
    // Called only for its check: the button's text comes from the function from the start,
    // "Remove" while unticked, and not from the "Delete" passed above.
    centreOf ("Remove");
    // The notification is synchronous, so the new button text is in place when the next line looks
    // for it.
    box->setToggleState (true, juce::sendNotificationSync);
    window->click (centreOf ("Delete from disk"));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return result.has_value(); }, quillo::test::failureDeadline));
    EXPECT_TRUE (result->first);
    EXPECT_TRUE (result->second);
}

TEST_F (QuilloMessageDialogWindow, ClosingTheWindowReportsZero)
{
    std::optional<int> result;
    QuilloMessageDialog::showThreeButton (&panel, "Unsaved", "Save?", "Save", "Discard", "Cancel",
                                          [&result] (int r) { result = r; });
    TestWindow::pump();
    // A SafePointer turns null when its component is deleted, so the last check can watch the
    // dialog without owning it.
    juce::Component::SafePointer<QuilloMessageDialog> open (dialog());
    ASSERT_NE (open, nullptr);
    window.reset();
    editor.reset(); // the plug-in window goes away with the dialog still open
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return result.has_value(); }, quillo::test::failureDeadline));
    EXPECT_EQ (*result, 0);
    // No modal state may be left behind, as it would block input to other windows.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // Destroying a parent component only detaches its children, so the dialog must see to its own
    // deletion even here.
    TestWindow::pump();
    EXPECT_EQ (open, nullptr) << "the dialog deletes itself";
}

TEST_F (QuilloMessageDialogWindow, ShowCallsBackAfterAnyDismissal)
{
    int closed = 0;
    QuilloMessageDialog::show (&panel, "Done", "", [&closed] { ++closed; });
    TestWindow::pump();
    // Looks the text up through the translation, so the button is found in whichever language is
    // active.
    window->click (centreOf (juce::translate ("OK")));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return closed == 1; }, quillo::test::failureDeadline));
}

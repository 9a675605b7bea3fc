/*
 * Exercises the card that asks for one line of text, first on its own and then inside an editor
 * window. The plain tests build the overlay directly and drive its text editor, lists and submit()
 * by hand. The fixture tests open the card through FileEditCards, find it again by its overlay tag
 * and send it keys and clicks; accepted texts land in a list the fixture owns. Before checking
 * that a card has closed, they pump messages until the overlay host no longer finds it.
 */
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/fileops/KeyInput.h"
#include "ui/overlays/OverlayHost.h"

#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/shell/window/FileEditCards.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using quillo::ui::FileTextInputOverlay;

TEST (ManualKeyInput, TypedKeysTakeTheirNormalForm)
{
    // A bare letter stays without a mode, while "C#" gains "maj". Text that is no key gives an
    // empty string.
    const std::pair<const char*, const char*> cases[] = {
        { "C", "C" },          { "c", "C" },         { "F# min", "F# min" }, { "f#m", "F# min" },
        { "Bb maj", "Bb maj" }, { "Am", "A min" },    { "c minor", "C min" }, { "B flat minor", "Bb min" },
        { "C#", "C# maj" },    { "H", "" },           { "   ", "" },
    };
    for (const auto& [typed, normal] : cases)
        EXPECT_EQ (quillo::ui::normalizeManualKeyInput (typed), juce::String (normal)) << typed;
}

TEST (FileTextInputOverlay, CardSizeFollowsTheWindowAndTheOptions)
{
    struct Case
    {
        int w, h;
        bool pickers, checkbox;
        juce::Rectangle<int> card;
    };
    // With room to spare the card is 500 x 240 and centred; the checkbox adds 30 to the height and
    // the key lists 60. In a smaller window it keeps 16 pixels free on each side, so 400 x 250
    // gives 368 x 218. Below that a minimum size wins and the card may overhang: at 300 x 200 the
    // height stays 210, so y is (200 - 210) / 2 = -5.
    const Case cases[] = {
        { 880, 620, false, false, { 190, 190, 500, 240 } }, { 880, 620, false, true, { 190, 175, 500, 270 } },
        { 880, 620, true, false, { 190, 160, 500, 300 } },  { 300, 200, false, false, { 0, -5, 300, 210 } },
        { 300, 200, false, true, { 0, -25, 300, 250 } },    { 300, 200, true, true, { 0, -50, 300, 300 } },
        { 400, 250, false, false, { 16, 16, 368, 218 } },   { 531, 1000, false, false, { 16, 380, 499, 240 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FileTextInputOverlay::cardFor (c.w, c.h, c.pickers, c.checkbox), c.card) << c.w << " x " << c.h;
}

TEST (FileTextInputOverlay, KeyListsFollowTheTextAndWriteItBack)
{
    FileTextInputOverlay overlay ("Change Key", "msg", "Bb maj", "Change", {}, true, {});
    EXPECT_EQ (overlay.noteBox.getText(), "A#"); // a flat root shows under its sharp name
    EXPECT_EQ (overlay.modeBox.getSelectedId(), 1);

    // The synchronous notification runs the list's change handler before the call returns, so the
    // text can be checked at once. Mode id 1 is major and 2 is minor.
    overlay.modeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (overlay.textEditor.getText(), "A# min");

    // Passing false sends no change message, so the lists have to be synced by hand.
    overlay.textEditor.setText ("H", false);
    overlay.syncPickersFromText();
    // Id 0 means nothing is selected, which is when a combo box shows its placeholder text.
    EXPECT_EQ (overlay.noteBox.getSelectedId(), 0);
    EXPECT_EQ (overlay.modeBox.getSelectedId(), 0);
    EXPECT_EQ (overlay.noteBox.getText(), "");
    EXPECT_EQ (overlay.noteBox.getTextWhenNothingSelected(), "Note");
    EXPECT_EQ (overlay.modeBox.getTextWhenNothingSelected(), "Major or minor");

    // A bare letter leaves the mode list empty; a note chosen then writes "<note> maj".
    overlay.textEditor.setText ("C", false);
    overlay.syncPickersFromText();
    // Note ids count semitones from C, starting at 1: C is 1 and G, seven semitones up, is 8.
    EXPECT_EQ (overlay.noteBox.getSelectedId(), 1);
    EXPECT_EQ (overlay.modeBox.getSelectedId(), 0);
    overlay.noteBox.setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (overlay.textEditor.getText(), "G maj");
    EXPECT_EQ (overlay.modeBox.getSelectedId(), 1);
}

TEST (FileTextInputOverlay, ARefusedTextStaysWithItsError)
{
    FileTextInputOverlay overlay ("Change Tempo", "msg", "abc", "Change",
                                  [] (const juce::String& t) { return t.containsOnly ("0123456789") ? juce::String() : juce::String ("Enter a number"); },
                                  false, "Also change the tempo in the MIDI file");
    // No flag was passed for the checkbox: a non-empty label is what turns it on.
    EXPECT_TRUE (overlay.showCheckbox);
    juce::StringArray submitted;
    overlay.onSubmit = [&] (juce::String t) { submitted.add (t); };
    // The validator runs first. Its non-empty answer goes to the error label, and onSubmit is not
    // called.
    overlay.submit();
    EXPECT_EQ (overlay.errorLabel.getText(), "Enter a number");
    EXPECT_TRUE (submitted.isEmpty());
    overlay.textEditor.setText (" 120", false);
    overlay.submit(); // untrimmed, so still refused
    overlay.textEditor.setText ("120", false);
    overlay.submit();
    EXPECT_EQ (submitted, juce::StringArray ("120"));
    EXPECT_EQ (overlay.textEditor.getText(), "120");
}

//==============================================================================
namespace
{
class FileTextInputWindow : public quillo::test::EditorWindowFixture
{
protected:
    // Returns false while another card is open. The validator refuses only an empty name, and the
    // accept handler records the text and then closes the card itself.
    bool open (bool pickers = false, juce::String checkboxLabel = {})
    {
        return editor->getFileEditCards().openFileTextInput (std::make_unique<FileTextInputOverlay> ("Rename File", "New name:", "Bass", "Rename",
                                                                                  [] (const juce::String& t) {
                                                                                      return t.isEmpty() ? juce::String ("Enter a name")
                                                                                                         : juce::String();
                                                                                  },
                                                                                  pickers, checkboxLabel),
                                          [this] (FileTextInputOverlay& card, const juce::String& text) {
                                              accepted.add (text);
                                              card.exitModalState (1);
                                          });
    }

    // Belongs to the fixture, so it can still be read after a test has destroyed the window and
    // the editor.
    juce::StringArray accepted;
};
} // namespace

TEST_F (FileTextInputWindow, OneCardAtATimeAndReturnSubmitsWhatWasTyped)
{
    ASSERT_TRUE (open());
    // This request asks for key lists, so showKeyPickers being false below shows that the first
    // card is the one still open.
    EXPECT_FALSE (open (true));
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    ASSERT_NE (card, nullptr);
    EXPECT_FALSE (card->showKeyPickers);
    // The component covers the whole editor; the visible card is only the frame that cardFor
    // places inside it.
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (card->textEditor.hasKeyboardFocus (false));
    // Controls that were not asked for are not added to the card, so they have no parent.
    EXPECT_EQ (card->noteBox.getParentComponent(), nullptr);
    EXPECT_EQ (card->checkbox.getParentComponent(), nullptr);

    const auto frame = FileTextInputOverlay::cardFor (editor->getWidth(), editor->getHeight(), false, false);
    EXPECT_EQ (frame.getHeight(), 240);
    // This point lies inside the card's corner but left of the text editor, which starts 22 pixels
    // in, so it shows the card's fill.
    EXPECT_EQ (window->colourAt ({ frame.getX() + 6, frame.getBottom() - 6 }), juce::Colour (0xff141414));
    EXPECT_EQ (card->textEditor.getBounds(), juce::Rectangle<int> (frame.getX() + 22, frame.getY() + 122, frame.getWidth() - 44, 30));
    EXPECT_EQ (card->cancelButton.getRight(), frame.getRight() - 22);
    EXPECT_EQ (card->okButton.getRight(), card->cancelButton.getX() - 8);

    // The selected text is replaced by what is typed; modified Return is not the card's.
    for (const char* c : { "K", "i", "c", "k" })
        window->press (juce::KeyPress (c[0], juce::ModifierKeys(), (juce::juce_wchar) c[0]));
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (card->textEditor.getText(), "Kick");
    // False means the key was not consumed.
    EXPECT_FALSE (card->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::returnKey)));
    // If the card stays open, the wait ends at the deadline and the check after it fails.
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), nullptr);
    EXPECT_EQ (accepted, juce::StringArray ("Kick"));
}

TEST_F (FileTextInputWindow, EscapeAndCancelCloseWithoutSubmitting)
{
    ASSERT_TRUE (open (true));
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    const auto frame = FileTextInputOverlay::cardFor (editor->getWidth(), editor->getHeight(), true, false);
    EXPECT_EQ (frame.getHeight(), 300);
    EXPECT_EQ (card->noteBox.getBounds().getY(), card->textEditor.getBottom() + 6);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), nullptr);

    ASSERT_TRUE (open (false, "Also change the tempo in the MIDI file"));
    // The earlier pointer belonged to the closed card, so the new card has to be looked up.
    card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    EXPECT_EQ (card->checkbox.getParentComponent(), card);
    // An empty name makes the OK click fail validation; the card then stays open and Cancel can be
    // tried on it.
    card->textEditor.setText ({}, false);
    window->click (centreOf (card->okButton));
    EXPECT_EQ (card->errorLabel.getText(), "Enter a name");
    window->click (centreOf (card->cancelButton));
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), nullptr);
    EXPECT_TRUE (accepted.isEmpty());
}

TEST_F (FileTextInputWindow, ClosingTheWindowWithTheCardOpenRunsNoHandler)
{
    ASSERT_TRUE (open());
    // The handler is copied out because the card does not outlive the window. Calling the copy
    // later must not reach the fixture's list.
    auto submit = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput)->onSubmit;
    window.reset();
    editor.reset();
    quillo::test::drainQueuedMessages();
    submit ("late");
    EXPECT_TRUE (accepted.isEmpty());
}

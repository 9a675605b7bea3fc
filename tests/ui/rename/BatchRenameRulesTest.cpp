/*
 * Drives a BatchRenameRules component as a user would, typing into its fields and clicking its
 * chips, then checks the settings, callbacks, colours and bounds that follow. Settings go in
 * through setSettings and come back through getSettings, so a test can compare what was loaded
 * with what the controls now hold. Editors and buttons report through posted messages, which is
 * why replaceText and click pump the queue before returning. Fields, chips and blocks are
 * addressed by index, so these numbers must stay in step with the component.
 */
#include "ui/rename/BatchRenameRules.h"

#include "core/rename/RenameSettingsJson.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/rename/BatchRenameCards.h"

#include <gtest/gtest.h>

using QuilloRename::InfoPart;
using QuilloRename::RenameSettings;
using quillo::test::TestWindow;
using quillo::test::typeAtEnd;
using quillo::ui::BatchRenameRules;

namespace
{
// Inserting over a full selection replaces the old text and still passes the editor's input
// filter. An empty text simply clears the field. The editor posts its change message, so without
// the pump the component would not have reacted yet.
void replaceText (juce::TextEditor& editor, const juce::String& text)
{
    editor.selectAll();
    editor.insertTextAtCaret (text);
    TestWindow::pump();
}

void click (juce::Button& button)
{
    // triggerClick only posts the click; the button's state changes when the queue runs.
    button.triggerClick();
    TestWindow::pump();
}

// Turns settings into text so that one comparison covers each value settingsToVar writes, and a
// failure prints both sides.
juce::String json (const RenameSettings& s)
{
    return juce::JSON::toString (QuilloRename::settingsToVar (s));
}

// Reads one background pixel of a block. x = 4 lies left of the controls, which start at x = 8, so
// no text or field can colour the sample.
juce::Colour blockColour (BatchRenameRules& rules, int block)
{
    const auto image = rules.content.createComponentSnapshot (rules.content.getLocalBounds());
    const auto area = rules.blocks[(size_t) block].area;
    return image.getPixelAt (4, area.getCentreY());
}
} // namespace

TEST (BatchRenameRules, LoadingFiresNothingAndReadsBackTheSameSettings)
{
    BatchRenameRules rules;
    int fired = 0;
    rules.onChange = [&] { ++fired; };
    rules.onOrderChange = [&] (std::vector<InfoPart>) { ++fired; };
    rules.onReset = [&] { ++fired; };

    // Values differ in kind on purpose: spaces around the find text, an empty prefix and a custom
    // order would each show a control that trims, fills in or reorders while loading.
    RenameSettings s;
    s.replaceEnabled = true;
    s.find = " a ";
    s.with = "b ";
    s.matchCase = true;
    s.firstN = 2;
    s.moveNumberEnabled = true;
    s.moveNumberMode = QuilloRename::MoveNumberMode::leadingNumberToBack;
    s.moveNumberPrefix = "";
    s.numberingEnabled = true;
    s.numberingAtEnd = false;
    s.numberingPerFolder = false;
    s.numberingSeparator = "-";
    s.oneName = "kept";
    s.wordStem = "  Loop ";
    s.useWordStem = true;
    s.useGenre = true;
    s.writeUnsure = true;
    s.infoOrder = { InfoPart::genre, InfoPart::stem, InfoPart::oldName, InfoPart::type, InfoPart::bpm, InfoPart::key, InfoPart::bars, InfoPart::folder };
    rules.setSettings (s, "Name from metadata");
    // Change messages posted during loading would arrive only now, so the count is checked after
    // the pump.
    TestWindow::pump();
    EXPECT_EQ (fired, 0);
    EXPECT_EQ (rules.noteText, "Started from \"Name from metadata\". Rules run from top to bottom.");
    EXPECT_EQ (rules.chipRow.chips[0].part, InfoPart::genre);

    // Two values are meant to differ after the round trip: the card becomes custom and the word
    // stem loses its outer spaces. The find text " a " and the replacement "b " must keep theirs.
    auto expected = s;
    expected.card = QuilloRename::RenameCard::custom;
    expected.wordStem = "Loop";
    EXPECT_EQ (json (rules.getSettings()), json (expected));
}

TEST (BatchRenameRules, OutOfRangeNumbersComeBackInRange)
{
    BatchRenameRules rules;
    rules.setSettings (RenameSettings(), "x");
    // One row types a text into a field and names, by member pointer, the setting it should reach.
    // An empty or zero step becomes 1, nine digits are capped at 6, an empty count reads as 0, and
    // 12 passes unchanged.
    struct Case
    {
        int field;
        juce::String text;
        int RenameSettings::*member;
        int expected;
    };
    const std::vector<Case> cases {
        { 11, "", &RenameSettings::numberingStep, 1 },
        { 11, "0", &RenameSettings::numberingStep, 1 },
        { 12, "9", &RenameSettings::numberingDigits, 6 },
        { 3, "", &RenameSettings::firstN, 0 },
        { 9, "12", &RenameSettings::insertAt, 12 },
    };
    for (auto& c : cases)
    {
        replaceText (*rules.fields[c.field], c.text);
        EXPECT_EQ (rules.getSettings().*c.member, c.expected) << c.field << " " << c.text;
    }
    // Digit fields take at most four digits.
    replaceText (*rules.fields[10], "12a345");
    // From "12a345" the letter is dropped before the length is limited, giving 1234. Cutting to
    // four characters first would have left only 123.
    EXPECT_EQ (rules.fields[10]->getText(), "1234");
}

TEST (BatchRenameRules, TypingIntoAnOffBlockSwitchesItOnOnce)
{
    BatchRenameRules rules;
    // The colour is sampled from laid-out block areas, so the component needs a size before the
    // first snapshot.
    rules.setSize (520, 600);
    rules.setSettings (RenameSettings(), "x");
    int changes = 0;
    rules.onChange = [&] { ++changes; };
    // An off block is drawn with alpha 0x8c, 140 of 255 or about 55%; once on, the same grey is
    // opaque.
    EXPECT_EQ (blockColour (rules, BatchRenameRules::replace), juce::Colour (0x8c141414));

    typeAtEnd (*rules.fields[1], "a");
    // The typed letter and the header it switches on together count as one change.
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (rules.blocks[BatchRenameRules::replace].header->getToggleState());
    EXPECT_TRUE (rules.getSettings().replaceEnabled);
    EXPECT_EQ (blockColour (rules, BatchRenameRules::replace), juce::Colour (0xff141414));
}

TEST (BatchRenameRules, ChipPairsSwapAndReportBoth)
{
    BatchRenameRules rules;
    rules.setSettings (RenameSettings(), "x");
    int changes = 0;
    rules.onChange = [&] { ++changes; };
    EXPECT_TRUE (rules.chips[5]->getToggleState());

    click (*rules.chips[5]); // the lit one stays lit
    EXPECT_TRUE (rules.chips[5]->getToggleState());
    EXPECT_FALSE (rules.chips[6]->getToggleState());
    // Only the swap below is counted, so whatever the click on the lit chip reported is discarded.
    changes = 0;

    click (*rules.chips[6]);
    EXPECT_FALSE (rules.chips[5]->getToggleState());
    EXPECT_TRUE (rules.chips[6]->getToggleState());
    // Both chips change state, one going off and one on, and each reports once.
    EXPECT_EQ (changes, 2);
    EXPECT_FALSE (rules.getSettings().numberingAtEnd);
}

TEST (BatchRenameRules, MoveExampleFollowsModeAndPrefix)
{
    BatchRenameRules rules;
    RenameSettings s;
    rules.setSettings (s, "x");
    // The arrow is given as UTF-8 bytes, so it has to go through fromUTF8; a plain char pointer is
    // read as ASCII.
    EXPECT_EQ (rules.moveExample->getText(), juce::String::fromUTF8 ("Example: Fusion1 \xe2\x86\x92 Fusion No1"));
    EXPECT_EQ (rules.moveExample->getWidth(), 230);

    s.moveNumberMode = QuilloRename::MoveNumberMode::leadingNumberToBack;
    s.moveNumberPrefix = "";
    rules.setSettings (s, "x");
    EXPECT_EQ (rules.moveExample->getText(), juce::String::fromUTF8 ("Example: 01 Chorus \xe2\x86\x92 Chorus 01"));
    // No setSettings follows this keystroke: the example must follow the field itself, turning 01
    // into #01.
    typeAtEnd (*rules.fields[5], "#");
    EXPECT_EQ (rules.moveExample->getText(), juce::String::fromUTF8 ("Example: 01 Chorus \xe2\x86\x92 Chorus #01"));
}

TEST (BatchRenameRules, WordStemSwitchesItsChipFromEmptyOnly)
{
    BatchRenameRules rules;
    rules.setSettings (RenameSettings(), "x");
    // The editor is dimmed while its chip is off. The tolerance is needed because a component
    // stores its alpha in 8 bits, so 0.5 does not come back exactly.
    EXPECT_NEAR (rules.wordStemEditor.getAlpha(), 0.5f, 0.01f);
    typeAtEnd (rules.wordStemEditor, "B");
    EXPECT_TRUE (quillo::ui::firstChipOn (rules.chipRow, InfoPart::stem));
    EXPECT_NEAR (rules.wordStemEditor.getAlpha(), 1.0f, 0.01f);
    // Clearing the text leaves the chip lit; only typing into the empty editor switches it.
    replaceText (rules.wordStemEditor, "");
    EXPECT_TRUE (quillo::ui::firstChipOn (rules.chipRow, InfoPart::stem));
}

TEST (BatchRenameRules, NarrowWidthPutsTheUnsureSwitchOnItsOwnLine)
{
    BatchRenameRules rules;
    int ownLine = 0;
    for (int W : { 900, 360 })
    {
        rules.setSize (W, 600);
        const auto s = rules.viewport.getScrollBarThickness();
        // The content is W - s - 2 wide with a margin of 8 on both sides, which leaves W - s - 18.
        // At 360 the space beside the field is at most 360 - 18 - 34 = 308 before the scroll bar
        // and label are taken off, so it falls under 304 once those two need more than 4 pixels.
        const auto c = W - s - 18;
        const auto beside = c - (rules.labels[0]->getWidth() + 34);
        const auto field = rules.fields[0]->getBounds();
        if (beside >= 304)
        {
            EXPECT_EQ (rules.unsureSwitch.getWidth(), beside - 24) << W;
            EXPECT_EQ (rules.unsureSwitch.getX(), field.getRight() + 18) << W;
        }
        else
        {
            ++ownLine;
            EXPECT_EQ (rules.unsureSwitch.getWidth(), c) << W;
            EXPECT_EQ (rules.unsureSwitch.getX(), 8) << W;
            EXPECT_GT (rules.unsureSwitch.getY(), field.getBottom()) << W;
        }
        EXPECT_EQ (rules.chipRow.getBounds().getTopLeft(), juce::Point<int> (8, 32)) << W;
        EXPECT_EQ (rules.blocks[0].header->getBounds(), juce::Rectangle<int> (8, 6, std::min (c, 220), 20));
        EXPECT_EQ (rules.resetButton.getBounds(), juce::Rectangle<int> (W - 90, 3, 90, 24));
        EXPECT_EQ (rules.content.getWidth(), W - s - 2);
        EXPECT_EQ (rules.blocks[1].area.getY(), rules.blocks[0].area.getBottom() + 5);
    }
    // Exactly one of the two widths must wrap. Without this count the test could pass having
    // checked a single branch twice.
    EXPECT_EQ (ownLine, 1);
}

// The replace rule reads as one sentence of the shown language, its two fields where
// that language puts them, and each field still fills its own setting.
TEST (BatchRenameRules, TheReplaceRuleIsOneSentenceOfTheShownLanguage)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    const struct
    {
        const char* language;
        const char* shown; // left to right, the fields as [find] and [with]
    } cases[] = {
        { "en", "Find [find] with [with]" },
        { "de", "[find] durch [with] ersetzen" },
        { "ja", "[find] \xE3\x82\x92 [with] \xE3\x81\xAB\xE7\xBD\xAE\xE3\x81\x8D\xE6\x8F\x9B\xE3\x81\x88" }, // を / に置き換え
    };
    for (const auto& c : cases)
    {
        // The language is set before the component is built and, as locals are destroyed in
        // reverse order, restored only after window and component are gone.
        const quillo::test::UiLanguageScope language (c.language, true);
        BatchRenameRules rules;
        TestWindow window (rules, 900, 600);
        rules.setSettings (RenameSettings(), "x");
        // A copy is sorted by x, so the block's own item order stays untouched.
        auto items = rules.blocks[BatchRenameRules::replace].items;
        std::stable_sort (items.begin(), items.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        juce::StringArray shown;
        for (auto* item : items)
        {
            // Dividing by 24 compares rows, not exact positions: items at y 24 and 30 both give
            // row 1.
            EXPECT_EQ (item->getY() / 24, items.front()->getY() / 24) << c.language << ": one line";
            if (item == rules.fields[1])
                shown.add ("[find]");
            else if (item == rules.fields[2])
                shown.add ("[with]");
            else if (auto* label = dynamic_cast<juce::Label*> (item))
                shown.add (label->getText());
        }
        EXPECT_EQ (shown.joinIntoString (" "), juce::String::fromUTF8 (c.shown)) << c.language;

        // The field numbers are the same in each language; 1 fills find and 2 fills with, wherever
        // the sentence places them.
        typeAtEnd (*rules.fields[1], "Loop");
        typeAtEnd (*rules.fields[2], "Beat");
        EXPECT_EQ (rules.getSettings().find, "Loop") << c.language;
        EXPECT_EQ (rules.getSettings().with, "Beat") << c.language;
    }
}

/*
 * Checks the three rename cards without a window: the example names they show, the settings they
 * give, which card a click selects, and the pixels they draw. The tests set the child editors and
 * chips directly, send mouse events to the component and read `cardBounds` for both aim and
 * expected layout. Card heights depend on wrapped text, so the expected values are built from a
 * separate text measurement plus fixed paddings. Text edits that go through the editor report
 * their change by message, which is why helpers pump.
 */
#include "ui/rename/BatchRenameCards.h"

#include "core/rename/RenameSettingsJson.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>

using QuilloRename::InfoPart;
using QuilloRename::RenameCard;
using quillo::test::mouseEventAt;
using quillo::test::TestWindow;
using quillo::test::typeAtEnd;
using quillo::test::paintedImage;
using quillo::ui::BatchRenameCards;

namespace
{
// Empties the field through the caret as a user would, so the change is announced. `TextEditor`
// posts that notice as a message, and without the pump the next typing could arrive before the
// cards had seen the empty text.
void clear (juce::TextEditor& editor)
{
    editor.selectAll();
    editor.insertTextAtCaret ({});
    TestWindow::pump();
}

bool stemChipOn (const BatchRenameCards& cards)
{
    return quillo::ui::firstChipOn (cards.chipRow, InfoPart::stem);
}

// Measures wrapped text on its own, so the layout tests don't take the expected height from the
// code they check. Part pixels round up, so 28.3 becomes 29, and the width is kept at 1 or more.
int descriptionHeight (const juce::String& text, int width)
{
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, quillo::ui::uiFont (12.0f, 0));
    juce::TextLayout layout;
    layout.createLayout (s, (float) std::max (1, width));
    return (int) std::ceil (layout.getHeight());
}

} // namespace

TEST (BatchRenameCards, DefaultExamplesFollowTheInputs)
{
    BatchRenameCards cards;
    EXPECT_EQ (cards.exampleNewName (0), "Pattern_0003_Bass_124BPM_Fmin_4bar_003.mid");
    EXPECT_EQ (cards.exampleNewName (1), "My Ideas 003.mid");
    EXPECT_EQ (cards.exampleNewName (2), "Trap Chorus No01 74bpm.mid");
    EXPECT_EQ (cards.editRulesButton.getName(), "editRules");
    // The word stem field is dimmed while its chip is off; typing into it brings it to full
    // strength in a later test.
    EXPECT_NEAR (cards.wordStemEditor.getAlpha(), 0.5f, 0.01f);

    // `false` sends no change notice, so the example and the settings must read the field when
    // asked. The blanks at both ends are dropped, giving "Drums".
    cards.nameEditor.setText ("  Drums  ", false);
    EXPECT_EQ (cards.exampleNewName (1), "Drums 003.mid");
    EXPECT_EQ (cards.getCardSettings (RenameCard::oneName).oneName, "Drums");
    // An empty name is passed on as empty; the example's "My Ideas" doesn't leak into the
    // settings.
    cards.nameEditor.setText ("", false);
    EXPECT_EQ (cards.getCardSettings (RenameCard::oneName).oneName, "");
}

TEST (BatchRenameCards, CustomCardGivesTheMetadataSettings)
{
    BatchRenameCards cards;
    cards.unsureSwitch.toggle.setOn (true, false);
    cards.infoOrder = { InfoPart::bars, InfoPart::type, InfoPart::stem, InfoPart::oldName, InfoPart::bpm, InfoPart::key,
                        InfoPart::genre, InfoPart::folder };
    const auto metadata = cards.getCardSettings (RenameCard::fileInfo);
    const auto custom = cards.getCardSettings (RenameCard::custom);
    // Compared as JSON, which covers every field the settings write out at once. The custom card
    // hands over the file info settings, including their card value, so both texts agree.
    EXPECT_EQ (juce::JSON::toString (QuilloRename::settingsToVar (custom)), juce::JSON::toString (QuilloRename::settingsToVar (metadata)));
    EXPECT_EQ (custom.card, RenameCard::fileInfo);
    EXPECT_TRUE (custom.writeUnsure);
    EXPECT_EQ (custom.infoOrder, cards.infoOrder);
    EXPECT_TRUE (custom.keepOldName);
    EXPECT_FALSE (custom.useGenre);
}

TEST (BatchRenameCards, ClicksChooseCardsAndAskForRules)
{
    juce::Component parent;
    BatchRenameCards cards;
    parent.addAndMakeVisible (cards);
    cards.setBounds (0, 0, 420, 700);
    int changes = 0, rules = 0;
    cards.onChange = [&] { ++changes; };
    cards.onEditRules = [&] { ++rules; };

    // Reads `cardBounds` at each call, because selecting another card moves and resizes them. A
    // centre stored earlier could point at a different card.
    const auto centre = [&] (int card) { return cards.cardBounds[(size_t) card].getCentre().toFloat(); };
    cards.mouseUp (mouseEventAt (cards, centre (0)));
    EXPECT_EQ (changes, 0); // already selected

    cards.mouseUp (mouseEventAt (cards, centre (1)));
    EXPECT_EQ (cards.selectedCard, 1);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (cards.nameEditor.isVisible());
    EXPECT_FALSE (cards.chipRow.isVisible());

    cards.mouseUp (mouseEventAt (cards, centre (2)));
    // The third card only asks for the rules; the selection stays on card 1 until the owner
    // changes it.
    EXPECT_EQ (rules, 1);
    EXPECT_EQ (cards.selectedCard, 1);

    // The owner opens custom mode; the third card still asks each time.
    cards.selectedCard = 2;
    // Setting the field directly neither lays out nor calls `onChange`, so the layout is run by
    // hand. In custom mode the third card takes the rest of the height: 700 - 92 = 608.
    cards.resized();
    EXPECT_EQ (cards.cardBounds[2], juce::Rectangle<int> (0, 92, 420, 608));
    cards.mouseUp (mouseEventAt (cards, centre (2)));
    EXPECT_EQ (rules, 2);
    cards.mouseUp (mouseEventAt (cards, centre (0)));
    EXPECT_EQ (cards.selectedCard, 0);
    EXPECT_EQ (changes, 2);

    // Disabling the parent is enough, since a JUCE component counts as enabled only when its
    // parents are.
    parent.setEnabled (false);
    cards.mouseUp (mouseEventAt (cards, centre (1)));
    EXPECT_EQ (cards.selectedCard, 0);
}

TEST (BatchRenameCards, WordStemSwitchesItsChipOnOnlyFromEmpty)
{
    BatchRenameCards cards;
    int changes = 0;
    cards.onChange = [&] { ++changes; };
    typeAtEnd (cards.wordStemEditor, "B");
    EXPECT_TRUE (stemChipOn (cards));
    EXPECT_NEAR (cards.wordStemEditor.getAlpha(), 1.0f, 0.01f);
    // Typing the first letter and the chip it switches on count together as one change.
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (cards.exampleNewName (0), "B_Pattern_0003_Bass_124BPM_Fmin_4bar_003.mid");

    // Switched off while the field holds "B". The further letters make "Bass", but the field
    // wasn't empty, so the user's choice stands. Only after clearing does new text switch the chip
    // on again.
    quillo::ui::setChipsOn (cards.chipRow, InfoPart::stem, false);
    typeAtEnd (cards.wordStemEditor, "ass");
    EXPECT_FALSE (stemChipOn (cards));

    clear (cards.wordStemEditor);
    typeAtEnd (cards.wordStemEditor, "Loop");
    EXPECT_TRUE (stemChipOn (cards));
}

TEST (BatchRenameCards, LayoutOfTheOpenCard)
{
    BatchRenameCards cards;
    const int W = 420;
    cards.setSize (W, 700);
    // 420 - 47 = 373: the text column starts at 35 and ends 12 before the right edge.
    const auto cw = W - 47;
    const auto t0 = descriptionHeight (cards.cardTexts[0].description, cw);
    const auto t1 = descriptionHeight (cards.cardTexts[1].description, cw);
    const auto t2 = descriptionHeight (cards.cardTexts[2].description, cw);
    const auto chips = cards.chipRow.getIdealHeight (cw);
    const auto sw = cards.unsureSwitch.getIdealHeight (cw);

    EXPECT_EQ (cards.cardBounds[0], juce::Rectangle<int> (0, 30, W, t0 + std::max (22, chips) + sw + 116));
    EXPECT_EQ (cards.cardBounds[1], juce::Rectangle<int> (0, cards.cardBounds[0].getBottom() + 8, W, t1 + 98));
    EXPECT_EQ (cards.cardBounds[2], juce::Rectangle<int> (0, cards.cardBounds[1].getBottom() + 8, W, t2 + 128));
    // The space counted up from the card's bottom. With a 22 high chip row and an 18 high switch
    // it is 58, so the chips start 64 above the bottom, and the switch ends 14 above it.
    const auto o = std::max (22, chips) + sw + 18;
    EXPECT_EQ (cards.chipRow.getBounds(), juce::Rectangle<int> (35, cards.cardBounds[0].getBottom() - o - 6, cw, chips));
    EXPECT_EQ (cards.unsureSwitch.getBounds(), juce::Rectangle<int> (35, cards.chipRow.getBottom() + 10, cw, sw));
    EXPECT_EQ (cards.editRulesButton.getBounds(), juce::Rectangle<int> (35, cards.cardBounds[2].getBottom() - 36, 140, 22));

    // Narrower: the descriptions wrap and the cards grow.
    EXPECT_GT (cards.cardHeight (0, 200), cards.cardHeight (0, W));

    BatchRenameCards empty;
    // The text column would be -47 wide here, so this checks that layout copes with it: the chip
    // row gets empty bounds but stays visible.
    empty.setSize (0, 300);
    EXPECT_TRUE (empty.chipRow.getBounds().isEmpty());
    EXPECT_TRUE (empty.chipRow.isVisible());
}

TEST (BatchRenameCards, FramesAtTheirPixels)
{
    BatchRenameCards cards;
    cards.setSize (420, 700);
    // Hovers the second card, so one image shows all three looks: selected, hovered and plain.
    cards.mouseMove (mouseEventAt (cards, cards.cardBounds[1].getCentre().toFloat()));
    const auto image = paintedImage (cards);
    const auto c0 = cards.cardBounds[0], c1 = cards.cardBounds[1], c2 = cards.cardBounds[2];
    EXPECT_EQ (image.getPixelAt (1, c0.getCentreY()), juce::Colour (0xffff8c00)); // selected outline
    EXPECT_EQ (image.getPixelAt (20, c0.getCentreY()), juce::Colour (0xff141414));
    EXPECT_EQ (image.getPixelAt (20, c1.getY() + 5), juce::Colour (0xff333333)); // hovered
    EXPECT_EQ (image.getPixelAt (20, c2.getY() + 5), juce::Colour (0xff141414));
    EXPECT_EQ (image.getPixelAt (0, c2.getCentreY()), juce::Colour (0xff3a3a3a)); // quiet outline
    // The radio dot of the selected card is accent, the others' centres are not.
    EXPECT_EQ (image.getPixelAt (12 + 7, c0.getY() + 12 + 10), juce::Colour (0xffff8c00));
    EXPECT_NE (image.getPixelAt (12 + 7, c1.getY() + 12 + 10), juce::Colour (0xffff8c00));
    // The example box sits under the description.
    const auto by = c1.getY() + 36 + descriptionHeight (cards.cardTexts[1].description, 373) + 8;
    // The text column starts at 35, so x 36 lies just inside the example box.
    EXPECT_EQ (image.getPixelAt (36, by + 19), juce::Colour (0xff1a1a1a));
}

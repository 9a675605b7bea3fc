/*
 * Builds cards directly, with an empty juce::File and an empty pattern, and drives them through
 * their setters. State set from code shows up in the toggle, the Save button and the export name
 * without firing selectionChanged. A play press goes the other way: it is handed to the play
 * action and leaves the card's own playing state alone.
 */
#include "ui/variations/VariationCard.h"

#include <gtest/gtest.h>

namespace
{
// A card on its own, as the panel drives it: what code sets never reports back.
TEST (VariationCard, CodeSetsItsStateWithoutTellingThePanel)
{
    VariationCard card (juce::File(), "mirror", "a", "Pads_mirror_a.mid", NotePattern {});
    int told = 0;
    VariationCard::Actions actions;
    actions.selectionChanged = [&told] { ++told; };
    card.setActions (std::move (actions));

    card.setSelected (true);
    EXPECT_TRUE (card.isSelected());
    EXPECT_TRUE (card.getSelectToggle().getToggleState());
    card.setSelected (false);
    EXPECT_FALSE (card.getSelectToggle().getToggleState());
    EXPECT_EQ (told, 0);

    EXPECT_FALSE (card.isSaved());
    card.markSaved();
    // The repeated call must leave the same state: still saved, with the button disabled and
    // reading Saved.
    card.markSaved();
    EXPECT_TRUE (card.isSaved());
    EXPECT_EQ (card.getSaveButton().getButtonText(), "Saved");
    EXPECT_FALSE (card.getSaveButton().isEnabled());

    card.setRecycledSource (true);
    EXPECT_TRUE (card.isRecycledSource());
    card.setExportName ("Other.mid");
    EXPECT_EQ (card.getExportName(), "Other.mid");
}

TEST (VariationCard, ThePlayPressAsksThePanelOnlyWhenItListens)
{
    VariationCard card (juce::File(), "mirror", "", "Pads_mirror.mid", NotePattern {});
    card.pressPlay(); // no actions yet: nothing to ask
    int plays = 0;
    VariationCard::Actions actions;
    actions.play = [&plays] { ++plays; };
    card.setActions (std::move (actions));
    card.pressPlay();
    EXPECT_EQ (plays, 1);
    EXPECT_FALSE (card.isPlaying()) << "only the panel's audition sets it playing";
}
} // namespace

/*
 * Presses the buttons of the filter popups and checks the state each one hands to its Apply
 * callback. A popup starts from a given filter state and keeps its own choices and texts until
 * Apply builds a result from them; Clear runs a separate callback without a state. The range
 * popups turn their two inputs into a range, a lower or upper bound or an exact value, and the
 * others gather sets of chosen options. Bare components suffice except for the call-out box case,
 * which needs a display and the message loop.
 */
#include "ui/browse/ColumnFilterPopups.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using namespace quillo::ui;

namespace
{
// Calls the handler directly, without mouse events or a message loop. A failed assertion leaves
// just this helper, not the calling test, and prevents a call through an empty std::function.
template <typename Popup>
void press (Popup& popup, juce::Button& button)
{
    ASSERT_TRUE (button.onClick != nullptr);
    button.onClick();
    (void) popup;
}
} // namespace

TEST (ColumnFilterPopups, TempoApplyTable)
{
    struct Case { int type; const char* low; const char* high; int wantType, min, max, exact; };
    // Type 0 is a range that narrows to what was filled in: 140 with no upper value becomes type
    // 2, 0 with 120 becomes type 3, and 150 with 90 is swapped to 90..150. Types 1 to 3 read just
    // their own input. The unknown type 7 is kept, with all values 0.
    const Case cases[] = {
        { 0, "140", "", 2, 140, 0, 0 },  { 0, "0", "120", 3, 0, 120, 0 }, { 0, "150", "90", 0, 90, 150, 0 },
        { 0, "", "", 0, 0, 0, 0 },       { 0, " ", "  ", 0, 0, 0, 0 },    { 1, "128", "", 1, 0, 0, 128 },
        { 1, "0", "", 1, 0, 0, 0 },      { 2, "95", "140", 2, 95, 0, 0 }, { 3, "95", "140", 3, 0, 140, 0 },
        { 7, "95", "140", 7, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        TempoFilterState applied;
        bool called = false;
        TempoFilterState start;
        start.type = c.type;
        TempoFilterPopupContent popup (start, [&] (TempoFilterState s) { applied = s, called = true; }, {});
        popup.minInput.setText (c.low);
        popup.maxInput.setText (c.high);
        press (popup, popup.applyButton);
        ASSERT_TRUE (called);
        const auto label = juce::String (c.type) + " '" + c.low + "' '" + c.high + "'";
        EXPECT_EQ (applied.type, c.wantType) << label;
        EXPECT_EQ (applied.min, c.min) << label;
        EXPECT_EQ (applied.max, c.max) << label;
        EXPECT_EQ (applied.exact, c.exact) << label;
        EXPECT_EQ (applied.isActive(), c.wantType != 7 && (c.min > 0 || c.max > 0 || c.exact > 0)) << label;
    }
}

TEST (ColumnFilterPopups, TracksClampAndBarsSwap)
{
    TracksFilterState start;
    start.type = NumberFilterState::aboveType;
    TracksFilterPopupContent tracks (start, {}, {});
    tracks.minInput.setText ("5000");
    EXPECT_EQ (tracks.result().min, 1000);
    // The 5000 from above is still in the lower input, so both ends are cut to 1000. Equal ends
    // stay a range rather than turning into an exact value.
    tracks.selectType (0);
    tracks.maxInput.setText ("1200");
    auto range = tracks.result();
    EXPECT_EQ (range.type, 0);
    EXPECT_EQ (range.min, 1000);
    EXPECT_EQ (range.max, 1000);

    tracks.choosePreset (0); // "1"
    EXPECT_EQ (tracks.type, NumberFilterState::exactType);
    EXPECT_TRUE (tracks.typeButtons[1]->selected);
    EXPECT_EQ (tracks.result().exact, 1);

    DurationFilterPopupContent bars ({}, {}, {});
    bars.minInput.setText ("16");
    bars.maxInput.setText ("4.5");
    const auto swapped = bars.result();
    EXPECT_EQ (swapped.type, 0);
    EXPECT_DOUBLE_EQ (swapped.minBars, 4.5);
    EXPECT_DOUBLE_EQ (swapped.maxBars, 16.0);
    bars.maxInput.setText ("");
    bars.minInput.setText ("2.5");
    EXPECT_EQ (bars.result().type, DurationFilterState::aboveType);

    DurationFilterState storedAbove;
    storedAbove.type = DurationFilterState::aboveType;
    storedAbove.minBars = 4;
    DurationFilterPopupContent reopened (storedAbove, {}, {});
    // Bars are shown with a decimal even when whole, so 4 reads 4.0. A one-sided filter needs a
    // single input, so a symbol is shown and the second input and the dash are hidden.
    EXPECT_EQ (reopened.minInput.getText(), "4.0");
    EXPECT_EQ (reopened.symbolLabel.getText(), juce::String::fromUTF8 ("\xe2\x89\xa5"));
    EXPECT_TRUE (reopened.symbolLabel.isVisible());
    EXPECT_FALSE (reopened.maxInput.isVisible());
    EXPECT_FALSE (reopened.dashLabel.isVisible());
}

TEST (ColumnFilterPopups, PresetFillsButOnlyApplyStores)
{
    int applies = 0, clears = 0;
    TempoFilterState stored;
    stored.min = 90;
    stored.max = 120;
    TempoFilterPopupContent popup (stored, [&] (TempoFilterState s) { ++applies, stored = s; }, [&] { ++clears; });
    EXPECT_EQ (popup.minInput.getText(), "90");
    EXPECT_EQ (popup.maxInput.getText(), "120");

    press (popup, *popup.presetButtons[2]); // "Fast >130"
    EXPECT_EQ (applies, 0);
    EXPECT_EQ (popup.minInput.getText(), "130");
    // The preset also has to empty the hidden upper input; otherwise the old 120 would linger
    // there and could return on a switch back to a range.
    EXPECT_EQ (popup.maxInput.getText(), "");
    EXPECT_FALSE (popup.maxInput.isVisible());
    EXPECT_TRUE (popup.typeButtons[2]->selected);
    EXPECT_FALSE (popup.typeButtons[0]->selected);

    press (popup, popup.applyButton);
    EXPECT_EQ (applies, 1);
    EXPECT_EQ (stored.type, NumberFilterState::aboveType);
    EXPECT_EQ (stored.min, 130);
    press (popup, popup.clearButton);
    EXPECT_EQ (clears, 1);
    EXPECT_EQ (applies, 1);
}

TEST (ColumnFilterPopups, KeyAndTypeSelections)
{
    KeyFilterState applied;
    KeyFilterPopupContent key ({}, [&] (KeyFilterState s) { applied = s; }, {});
    // Roots toggle independently: 1 and 6 stay on, and pressing 3 twice leaves it off. Modes
    // exclude each other, so choosing 2 leaves 0 off.
    for (const int button : { 1, 6, 3, 3 })
        press (key, *key.rootButtons[(size_t) button]);
    press (key, *key.modeButtons[2]);
    EXPECT_TRUE (key.rootButtons[6]->selected);
    EXPECT_FALSE (key.rootButtons[3]->selected);
    EXPECT_TRUE (key.modeButtons[2]->selected);
    EXPECT_FALSE (key.modeButtons[0]->selected);
    press (key, key.applyButton);
    EXPECT_EQ (applied.roots, (std::set<int> { 1, 6 }));
    EXPECT_EQ (applied.mode, 2);

    TypeFilterState types;
    TypeFilterPopupContent type ({}, [&] (TypeFilterState s) { types = s; }, {});
    ASSERT_EQ (type.optionButtons.size(), 9u);
    EXPECT_EQ (type.optionKeys[6], "arpeggios");
    EXPECT_EQ (type.optionButtons[8]->getButtonText(), "-");
    // The last option, shown as "-", goes into the set as a default-constructed string, so
    // choosing it gives a set with one entry, which is not the same as an empty set.
    press (type, *type.optionButtons[8]);
    EXPECT_TRUE (type.optionButtons[8]->selected);
    press (type, type.applyButton);
    EXPECT_EQ (types.types, (std::set<juce::String> { juce::String() }));
}

TEST (ColumnFilterPopups, SizesAndKeptChoices)
{
    KeyFilterPopupContent key ({}, {}, {});
    TempoFilterPopupContent tempo ({}, {}, {});
    RatingFilterPopupContent rating ({}, {}, {});
    TypeFilterPopupContent type ({}, {}, {});
    GenreFilterPopupContent oneGenre ({}, { "House" }, {}, {});
    GenreFilterPopupContent noGenres ({}, {}, {}, {});
    TimeSignatureFilterPopupContent fourSignatures ({}, { "3/4", "4/4", "6/8", "7/8" }, {}, {});
    EXPECT_EQ (key.getHeight(), 222);
    EXPECT_EQ (tempo.getHeight(), 202);
    EXPECT_EQ (rating.getHeight(), 184);
    EXPECT_EQ (type.getHeight(), 184);
    // Height follows the number of choices: one takes 124 px and four take 154, while a popup with
    // none still has a height of 120.
    EXPECT_EQ (oneGenre.getHeight(), 124);
    EXPECT_EQ (noGenres.getHeight(), 120);
    EXPECT_EQ (fourSignatures.getHeight(), 154);
    EXPECT_GE (tempo.getWidth(), 224);
    EXPECT_TRUE (noGenres.optionButtons.empty());

    // The footer sits in the last 34 px above the bottom margin.
    EXPECT_EQ (key.applyButton.getBottom(), 222 - 12);
    EXPECT_EQ (key.clearButton.getRight(), key.getWidth() - 12);
    EXPECT_EQ (key.applyButton.getRight() + 6, key.clearButton.getX());
    EXPECT_EQ (tempo.clearButton.getBottom(), 202 - 12);

    // A chosen genre that no longer exists stays chosen.
    GenreFilterState stored;
    stored.genres = { "Deleted", "House" };
    GenreFilterState applied;
    // Buttons come from the names passed in, so Deleted has none and House is button 0. The popup
    // carries the stored set along and adds Jazz to it.
    GenreFilterPopupContent genre (stored, { "House", "Jazz" }, [&] (GenreFilterState s) { applied = s; }, {});
    EXPECT_TRUE (genre.optionButtons[0]->selected);
    press (genre, *genre.optionButtons[1]);
    press (genre, genre.applyButton);
    EXPECT_EQ (applied.genres, (std::set<juce::String> { "Deleted", "House", "Jazz" }));
}

// Apply and Clear run their callback, then close the call-out box that shows the popup;
// Apply hands on the choices of the popup.
TEST (ColumnFilterPopups, ApplyAndClearCloseTheirCallOutBox)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    for (const bool apply : { true, false })
    {
        int applies = 0, clears = 0;
        RatingFilterState applied;
        auto content = std::make_unique<RatingFilterPopupContent> (RatingFilterState {}, [&] (RatingFilterState s) { ++applies, applied = s; },
                                                                   [&] { ++clears; });
        // Taken before the move, which leaves content null. From then on the box owns the popup,
        // and the SafePointer turns null when it is deleted.
        juce::Component::SafePointer<RatingFilterPopupContent> popup (content.get());
        juce::CallOutBox::launchAsynchronously (std::move (content), { 200, 200, 20, 22 }, nullptr);
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return popup != nullptr && popup->findParentComponentOfClass<juce::CallOutBox>() != nullptr; },
                                                      quillo::test::failureDeadline));
        ASSERT_EQ (popup->optionButtons.size(), 6u);
        EXPECT_EQ (popup->optionButtons[3]->getButtonText(), "3 stars");
        press (*popup, *popup->optionButtons[3]);
        EXPECT_EQ (applies + clears, 0) << "an option changes only the popup";
        press (*popup, apply ? popup->applyButton : popup->clearButton);
        EXPECT_EQ (applies, apply ? 1 : 0);
        EXPECT_EQ (clears, apply ? 0 : 1);
        EXPECT_EQ (applied.ratings, apply ? std::set<int> { 3 } : std::set<int> {});
        // Closing is asynchronous too. Waiting for the deletion also keeps the captured counters
        // alive for as long as the popup can call back.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return popup == nullptr; }, quillo::test::failureDeadline)) << apply;
    }
}

// What a person can type into the bound inputs of each range popup.
TEST (ColumnFilterPopups, BoundInputsTakeOnlyTheirCharactersAndLength)
{
    TempoFilterPopupContent tempo ({}, {}, {});
    TracksFilterPopupContent tracks ({}, {}, {});
    DurationFilterPopupContent bars ({}, {}, {});
    struct Case
    {
        juce::TextEditor& input;
        const char* typed;
        const char* shown;
    };
    // Unwanted characters go first, then the length is cut: 1a2.3 45 becomes 12345 and then 123.
    // Bars accept more than one dot, so 4.5b.25 becomes 4.5.25 and then 4.5.2, at five characters.
    for (const auto& c : { Case { tempo.minInput, "1a2.3 45", "123" }, Case { tempo.maxInput, "9999", "999" },
                           Case { tracks.minInput, "12x345", "1234" }, Case { tracks.maxInput, "4.5", "45" },
                           Case { bars.minInput, "4.5b.25", "4.5.2" }, Case { bars.maxInput, "-16", "16" } })
    {
        c.input.setText ({});
        // insertTextAtCaret passes through the input filter as typing does, which setText skips.
        // Emptying the field first leaves the whole length free.
        c.input.insertTextAtCaret (c.typed);
        EXPECT_EQ (c.input.getText(), juce::String (c.shown)) << c.typed;
    }
}

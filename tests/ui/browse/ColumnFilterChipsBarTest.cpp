/*
 * Checks the bar that shows one removable chip for each column filter in force. Each test fills a
 * filter state, passes it to updateFromState and reads back the chips, their texts and how many
 * fit the bar's width. The bar keeps no link to the owner's state: a removal is only reported by
 * kind, and the owner must change the state and update the bar again.
 */
#include "ui/browse/ColumnFilterChipsBar.h"

#include <gtest/gtest.h>

using quillo::ui::ColumnFilterChipsBar;

namespace
{
// Walks all chips, including those hidden for lack of room, so the result does not depend on the
// bar's width.
juce::StringArray chipTexts (const ColumnFilterChipsBar& bar)
{
    juce::StringArray texts;
    for (const auto& chip : bar.chips)
        texts.add (chip.text);
    return texts;
}
} // namespace

TEST (ColumnFilterChipsBar, ChipTexts)
{
    // Each setter changes a fresh default state, and an empty text means that the filter is not in
    // force and must yield no chip.
    struct Case { std::function<void (ColumnFilterState&)> set; int kind; const char* text; };
    // Type codes are not shared between filters: 2 is a minimum for tempo and tracks but a maximum
    // for duration. A key mode without roots, a type whose bound is missing and the unknown
    // duration type 7 all give no chip. Lists are put in order whatever way they were filled, so
    // roots 6 and 0 read "C, F#" and ratings 5 and 0 read "Unrated, 5 stars".
    const Case cases[] = {
        { [] (auto& s) { s.key.roots = { 0, 6 }; }, 0, "C, F# (maj+min)" },
        { [] (auto& s) { s.key.roots = { 6, 0 }; s.key.mode = 2; }, 0, "C, F# (min)" },
        { [] (auto& s) { s.key.mode = 1; }, 0, "" },
        { [] (auto& s) { s.tempo.min = 90; s.tempo.max = 120; }, 1, "90-120 BPM" },
        { [] (auto& s) { s.tempo.max = 120; }, 1, "0-120 BPM" },
        { [] (auto& s) { s.tempo.type = 1; }, 1, "" },
        { [] (auto& s) { s.tempo.type = 2; s.tempo.min = 140; }, 1, ">= 140 BPM" },
        { [] (auto& s) { s.tempo.type = 3; s.tempo.min = 140; }, 1, "" },
        { [] (auto& s) { s.duration.minBars = 2.5; s.duration.maxBars = 8; }, 2, "2.5-8 bars" },
        { [] (auto& s) { s.duration.type = 2; s.duration.maxBars = 16; }, 2, "<= 16 bars" },
        { [] (auto& s) { s.duration.type = 7; s.duration.maxBars = 16; }, 2, "" },
        { [] (auto& s) { s.genre.genres = { "House", "Ambient" }; }, 3, "Ambient, House" },
        { [] (auto& s) { s.type.types = { "drums", "arpeggios" }; }, 4, "Arp, Drums" },
        { [] (auto& s) { s.type.types = { "Bass", "fx" }; }, 4, "Bass, Fx" },
        { [] (auto& s) { s.rating.ratings = { 5, 0 }; }, 5, "Unrated, 5 stars" },
        { [] (auto& s) { s.rating.ratings = { 1 }; }, 5, "1 star" },
        { [] (auto& s) { s.timeSignature.signatures = { "4/4", "6/8" }; }, 6, "4/4, 6/8" },
        { [] (auto& s) { s.tracks.type = 2; s.tracks.min = 2; }, 7, ">= 2 tracks" },
        { [] (auto& s) { s.tracks.type = 1; s.tracks.exact = 3; }, 7, "3 tracks" },
        { [] (auto& s) { s.tracks.type = 3; s.tracks.max = 4; }, 7, "<= 4 tracks" },
    };
    for (const auto& c : cases)
    {
        ColumnFilterState state;
        c.set (state);
        ColumnFilterChipsBar bar;
        bar.updateFromState (state);
        EXPECT_EQ (ColumnFilterChipsBar::chipText (c.kind, state), juce::String (c.text));
        EXPECT_EQ (bar.chips.size(), juce::String (c.text).isEmpty() ? 0u : 1u) << c.text;
        EXPECT_EQ (bar.isVisible(), ! bar.chips.empty());
    }
}

TEST (ColumnFilterChipsBar, AllEightInKindOrderAndRemoveReportsKind)
{
    ColumnFilterState state;
    // The filters are set from kind 7 down to kind 0, so the ascending order checked below must
    // come from the bar.
    state.tracks.type = 2;
    state.tracks.min = 2;
    state.timeSignature.signatures = { "3/4" };
    state.rating.ratings = { 3 };
    state.type.types = { "bass" };
    state.genre.genres = { "Jazz" };
    state.duration.maxBars = 4;
    state.tempo.min = 100;
    state.key.roots = { 2 };

    ColumnFilterChipsBar bar;
    // Wide enough for all eight chips, so that overflow plays no part here.
    bar.setSize (3000, 30);
    std::vector<int> removed;
    bar.onRemoveFilter = [&] (int kind)
    {
        removed.push_back (kind);
        // The owner rebuilds the bar inside the click, destroying the clicked button.
        state = {};
        bar.updateFromState (state);
    };
    bar.updateFromState (state);
    ASSERT_EQ (bar.chips.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (bar.chips[(size_t) i].kind, i);
    EXPECT_EQ (bar.visibleChipCount(), 8);

    bar.chips[7].removeButton->triggerClick();
    // triggerClick only posts the click, so the message loop has to run before the callback is
    // seen. The update inside it destroys the chips, so the button must not be used afterwards.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (removed, std::vector<int> { 7 });
    EXPECT_TRUE (bar.chips.empty());
    EXPECT_FALSE (bar.isVisible());
}

TEST (ColumnFilterChipsBar, OverflowLeavesRoomForTheCountLabel)
{
    ColumnFilterState state;
    state.key.roots = { 0 };
    state.tempo.min = 90;
    state.tempo.max = 120;
    state.genre.genres = { "Ambient" };
    state.rating.ratings = { 1 };
    ColumnFilterChipsBar bar;
    // Chip widths are known before the bar has a size, which lets the test work out the bar's
    // width from them.
    bar.updateFromState (state);
    ASSERT_EQ (bar.chips.size(), 4u);

    // Find a width where three chips fit the plain rule but the overflow label does not.
    const int w0 = bar.chips[0].width, w1 = bar.chips[1].width, w2 = bar.chips[2].width;
    // Chips start at 90 and each takes its width plus 16. With widths of 60, 70 and 50 this is 318
    // and the bar becomes 426 wide, 88 of it kept free at the right. The 20 pixels left hold the 8
    // but not the 34, so the third chip gives way.
    const int afterThree = 90 + w0 + w1 + w2 + 48;
    bar.setSize (afterThree + 20 + 88, 30); // third chip's +8 fits, the 34-px label does not
    EXPECT_EQ (bar.visibleChipCount(), 2);
    EXPECT_EQ (bar.chipLeft (2), 90 + w0 + w1 + 32);
    // A chip that does not fit stays in the list, and only its button is hidden.
    EXPECT_FALSE (bar.chips[2].removeButton->isVisible());
    EXPECT_TRUE (bar.chips[1].removeButton->isVisible());

    // This is narrower than the 90 pixels before the first chip, so by width alone none would fit.
    bar.setSize (50, 30);
    EXPECT_EQ (bar.visibleChipCount(), 1) << "the first chip always shows";

    juce::Image image (juce::Image::ARGB, 700, 30, true);
    bar.setSize (700, 30);
    {
        juce::Graphics g (image);
        bar.paint (g);
    }
    // Chip 0's outline at its left edge, vertically centred: orange.
    const auto edge = image.getPixelAt (90, 15), background = image.getPixelAt (60, 2);
    // Antialiasing can blend an outline pixel with what lies behind it, so the colour is checked
    // by its balance of red and blue, while the flat background is compared exactly.
    EXPECT_GT (edge.getRed(), 0x80);
    EXPECT_GT ((int) edge.getRed(), edge.getBlue() + 0x40) << "orange outline";
    EXPECT_EQ (background, juce::Colour (0xff1a1a1a));
    EXPECT_EQ (chipTexts (bar).joinIntoString ("|"), "C (maj+min)|90-120 BPM|Ambient|1 star");
}

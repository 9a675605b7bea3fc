/*
 * Pins the exact JSON text of a column filter state and the values read from lenient input. The
 * writer puts active filters in a fixed order, whatever order they were set in, and the reader
 * starts from defaults and takes over what it can use. Both directions go through juce::var, so
 * the state itself does not handle text.
 */
#include "library/records/ColumnFilterState.h"

#include <gtest/gtest.h>

namespace
{
juce::String json (const ColumnFilterState& state)
{
    return juce::JSON::toString (state.toVar(), true);
}

ColumnFilterState read (const char* text)
{
    return ColumnFilterState::fromVar (juce::JSON::parse (text));
}
} // namespace

TEST (ColumnFilterState, WritesOnlyActiveFiltersInTheirOrder)
{
    EXPECT_EQ (json ({}), "{}");

    ColumnFilterState state;
    state.key.mode = 2; // a mode alone is not active
    state.tempo.type = NumberFilterState::aboveType;
    // 9 is none of the filter kinds used here, and with it the min of 4 does not make the filter
    // active.
    state.tracks.type = 9;
    state.tracks.min = 4;
    EXPECT_EQ (json (state), "{}");
    EXPECT_FALSE (state.hasActiveFilters());

    // Filters are filled from last to first and the sets out of order, so the expected text shows
    // the writer's own order: key first, ratings as [0, 5], genres by name.
    state.timeSignature.signatures = { "6/8" };
    state.rating.ratings = { 5, 0 };
    state.type.types = { "" };
    state.genre.genres = { "House", "Ambient" };
    state.duration = { DurationFilterState::belowType, 0.0, 8.5 };
    // Clears the type 9 and the min of 4 from above; the text below expects a min of 0.
    state.tracks = {};
    state.tracks.type = NumberFilterState::exactType;
    state.tracks.exact = 3;
    state.tempo.min = 120;
    state.key.roots = { 9, 0 };
    EXPECT_TRUE (state.hasActiveFilters());
    // An active filter is written with all its numbers, also those its type does not use, such as
    // the tempo's max of 0.
    EXPECT_EQ (json (state), "{\"key\": {\"roots\": [0, 9], \"mode\": \"minor\"}, "
                             "\"tempo\": {\"type\": \"above\", \"min\": 120, \"max\": 0, \"exact\": 0}, "
                             "\"tracks\": {\"type\": \"exact\", \"min\": 0, \"max\": 0, \"exact\": 3}, "
                             "\"duration\": {\"type\": \"below\", \"minBars\": 0.0, \"maxBars\": 8.5}, "
                             "\"genre\": [\"Ambient\", \"House\"], \"type\": [\"\"], \"rating\": [0, 5], \"timeSignature\": [\"6/8\"]}");

    // This round trip passes the var straight on, without turning it into text.
    const auto back = ColumnFilterState::fromVar (state.toVar());
    EXPECT_EQ (json (back), json (state));
}

TEST (ColumnFilterState, ReadsLenientlyAndClamps)
{
    // Anything but an object at the top, here an array and a bare text, reads as the default
    // state.
    EXPECT_FALSE (read ("{}").hasActiveFilters());
    EXPECT_FALSE (read ("[1, 2]").hasActiveFilters());
    EXPECT_FALSE (ColumnFilterState::fromVar ("text").hasActiveFilters());

    const auto modeOnly = read (R"({"key": {"mode": "minor"}})");
    EXPECT_TRUE (modeOnly.key.roots.empty());
    EXPECT_EQ (modeOnly.key.mode, 2);
    EXPECT_FALSE (modeOnly.hasActiveFilters());

    // 12 and -1 are no roots, the second 3 collapses in the set, and "7" is taken as a number.
    EXPECT_EQ (read (R"({"key": {"roots": [3, 3, 12, -1, "7"], "mode": "both"}})").key.roots, (std::set<int> { 3, 7 }));
    EXPECT_TRUE (read (R"({"key": [1, 2]})").key.roots.empty());

    // Swapping is limited to ranges with both ends set. 140 to 100 becomes 100 to 140; a max of 0
    // is an open end, and for "above" the max plays no part.
    const auto swapped = read (R"({"tempo": {"type": "range", "min": 140, "max": 100}})").tempo;
    EXPECT_EQ (swapped.min, 100);
    EXPECT_EQ (swapped.max, 140);
    const auto open = read (R"({"tempo": {"type": "range", "min": 140, "max": 0}})").tempo;
    EXPECT_EQ (open.min, 140);
    EXPECT_EQ (open.max, 0);
    const auto above = read (R"({"tempo": {"type": "above", "min": 140, "max": 100}})").tempo;
    EXPECT_EQ (above.min, 140);
    EXPECT_EQ (above.type, NumberFilterState::aboveType);
    // A missing type reads as a range, so a min alone is enough to filter.
    EXPECT_EQ (read (R"({"tempo": {"min": 90}})").tempo.type, NumberFilterState::rangeType);

    EXPECT_EQ (read (R"({"tempo": {"min": 1200}})").tempo.min, 999);
    EXPECT_EQ (read (R"({"tracks": {"min": 1200}})").tracks.min, 1000);
    // The clamp has to come before the conversion to int, because converting 1e300 directly is
    // undefined in C++.
    EXPECT_EQ (read (R"({"tempo": {"min": -5, "exact": 1e300}})").tempo.min, 0);
    EXPECT_EQ (read (R"({"tempo": {"exact": 1e300}})").tempo.exact, 999);
    // Unlike the number 1e300, which clamps to 999, this text falls back to 0.
    EXPECT_EQ (read (R"({"tempo": {"exact": "1e2147483648"}})").tempo.exact, 0) << "a text past any number is no number";
    EXPECT_EQ (read (R"({"tempo": {"exact": "128"}})").tempo.exact, 128);
    EXPECT_EQ (read (R"({"tempo": null})").tempo.min, 0);

    EXPECT_DOUBLE_EQ (read (R"({"duration": {"type": "below", "maxBars": 20000}})").duration.maxBars, 9999.0);
    EXPECT_DOUBLE_EQ (read (R"({"duration": {"maxBars": "many"}})").duration.maxBars, 0.0);
    // Bars follow the same swap rule as tempo: 16 to 4 becomes 4 to 16.
    const auto bars = read (R"({"duration": {"type": "range", "minBars": 16, "maxBars": 4}})").duration;
    EXPECT_DOUBLE_EQ (bars.minBars, 4.0);
    EXPECT_DOUBLE_EQ (bars.maxBars, 16.0);

    // Ratings run from 0 to 5; others are dropped, not clamped, so 6 does not turn into 5.
    EXPECT_EQ (read (R"({"rating": [0, 5, 6, -1]})").rating.ratings, (std::set<int> { 0, 5 }));
    EXPECT_EQ (read (R"({"type": [""]})").type.types, (std::set<juce::String> { "" }));
    EXPECT_TRUE (read (R"({"type": [""]})").hasActiveFilters());
    // A bare text is not taken as a list of one.
    EXPECT_TRUE (read (R"({"genre": "House"})").genre.genres.empty());
    EXPECT_EQ (read (R"({"genre": ["House", "House", "Techno"], "extra": 1})").genre.genres.size(), 2u);
}

/*
 * Takes column filter states through JSON text and back, and feeds the reader JSON that the writer
 * would not produce. Writing drops filters that are not active, so comparing the text shows both
 * the values and the activity rule. Reading does not fail on odd input: values are clamped,
 * swapped or left at their defaults, field by field.
 */
#include "library/records/ColumnFilterState.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
ColumnFilterState read (const juce::String& json)
{
    return ColumnFilterState::fromVar (juce::JSON::parse (json));
}

juce::String write (const ColumnFilterState& state)
{
    // One line of text, so whole states can be compared as strings.
    return juce::JSON::toString (state.toVar(), true, 15);
}

TEST (ColumnFilterStateJsonTest, ActiveStatesSurviveAWriteAndRead)
{
    // Each kind of filter gets a value that makes it active; otherwise the writer would leave it
    // out and the round trip would not cover it.
    ColumnFilterState state;
    state.key.roots = { 0, 9 };
    state.key.mode = 2;
    state.tempo.type = NumberFilterState::rangeType;
    state.tempo.min = 90;
    state.tempo.max = 128;
    state.tracks.type = NumberFilterState::exactType;
    state.tracks.exact = 4;
    state.duration.type = DurationFilterState::aboveType;
    state.duration.minBars = 8.5;
    state.genre.genres = { "House", "Techno" };
    state.type.types = { "", "drums" };
    state.rating.ratings = { 0, 5 };
    state.timeSignature.signatures = { "3/4", "4/4" };

    const auto json = write (state);
    const auto back = ColumnFilterState::fromVar (juce::JSON::parse (json));
    // Comparing the second text with the first also covers the fields without a check of their
    // own, such as genre and time signature.
    EXPECT_EQ (write (back), json);
    EXPECT_EQ (back.key.roots, state.key.roots);
    EXPECT_EQ (back.key.mode, 2);
    EXPECT_EQ (back.tempo.max, 128);
    EXPECT_EQ (back.tracks.exact, 4);
    EXPECT_DOUBLE_EQ (back.duration.minBars, 8.5);
    EXPECT_EQ (back.type.types, state.type.types);
    EXPECT_TRUE (back.hasActiveFilters());

    EXPECT_EQ (write (ColumnFilterState()), "{}");
    EXPECT_FALSE (read ("{}").hasActiveFilters());
}

TEST (ColumnFilterStateJsonTest, InactiveLeftoversAreNotWritten)
{
    ColumnFilterState state;
    // Neither leftover counts: a mode needs at least one root, and an "above" tempo works from
    // min, so a max of 120 does not make it active.
    state.key.mode = 2;
    state.tempo.type = NumberFilterState::aboveType;
    state.tempo.max = 120;
    EXPECT_EQ (write (state), "{}");
    const auto modeOnly = read (R"({"key": {"mode": "minor"}})");
    EXPECT_TRUE (modeOnly.key.roots.empty());
    // Reading keeps the mode although the filter is inactive, so a read followed by a write loses
    // it.
    EXPECT_EQ (modeOnly.key.mode, 2);
    EXPECT_FALSE (modeOnly.hasActiveFilters());
}

TEST (ColumnFilterStateJsonTest, ForeignJsonClamps)
{
    // Each row carries its own check, as the rows look at different fields.
    struct Case
    {
        const char* json;
        std::function<bool (const ColumnFilterState&)> holds;
    };
    // Of the roots [3, 3, 12, -1, "7"] the duplicate collapses, 12 and -1 fall outside 0 to 11 and
    // the text "7" counts as a number, which leaves 3 and 7. A range of 140 to 100 is swapped, but
    // a max of 0 means no upper end and stays. Limits differ by field: tempo 999, tracks 1000,
    // bars 9999. Values of the wrong shape, such as a number for "key", are passed over without
    // spoiling their neighbours.
    const Case cases[] = {
        { R"({"key": {"roots": [3, 3, 12, -1, "7"]}})", [] (const auto& s) { return s.key.roots == std::set<int> { 3, 7 }; } },
        { R"({"tempo": {"type": "range", "min": 140, "max": 100}})", [] (const auto& s) { return s.tempo.min == 100 && s.tempo.max == 140; } },
        { R"({"tempo": {"type": "range", "min": 140, "max": 0}})", [] (const auto& s) { return s.tempo.min == 140 && s.tempo.max == 0; } },
        { R"({"tempo": {"type": "above", "min": 140, "max": 100}})", [] (const auto& s) { return s.tempo.type == 2 && s.tempo.min == 140; } },
        { R"({"tempo": {"min": 1200, "max": -5}})", [] (const auto& s) { return s.tempo.type == 0 && s.tempo.min == 999 && s.tempo.max == 0; } },
        { R"({"tracks": {"type": "exact", "exact": 1200}})", [] (const auto& s) { return s.tracks.exact == 1000; } },
        { R"({"duration": {"type": "below", "maxBars": 20000}})", [] (const auto& s) { return s.duration.maxBars == 9999.0; } },
        { R"({"duration": {"minBars": "many"}})", [] (const auto& s) { return s.duration.minBars == 0.0; } },
        { R"({"rating": [0, 5, 6, -1]})", [] (const auto& s) { return s.rating.ratings == std::set<int> { 0, 5 }; } },
        { R"({"type": [""]})", [] (const auto& s) { return s.type.types.size() == 1 && s.hasActiveFilters(); } },
        { R"({"genre": "House", "rating": {"a": 1}, "key": 4, "tempo": [1]})", [] (const auto& s) { return ! s.hasActiveFilters(); } },
        { R"([{"rating": [1]}])", [] (const auto& s) { return ! s.hasActiveFilters(); } },
        { R"("text")", [] (const auto& s) { return ! s.hasActiveFilters(); } },
        { R"({"tempo": null, "unknown": {"x": 1}, "rating": [2]})", [] (const auto& s) { return s.rating.ratings == std::set<int> { 2 } && ! s.tempo.isActive(); } },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (c.holds (read (c.json))) << c.json;

    EXPECT_EQ (write (read (R"({"type": [""]})")), R"({"type": [""]})");
}
} // namespace

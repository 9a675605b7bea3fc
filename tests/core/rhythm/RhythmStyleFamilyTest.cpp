#include "core/rhythm/RhythmStyleFamily.h"
#include "core/rhythm/RhythmStyleLibrary.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
RhythmPattern oneBar (const char* id)
{
    RhythmPattern pattern;
    pattern.id = id;
    pattern.name = id;
    pattern.steps.resize (16);
    pattern.steps[0].hits = { { "kick", 100 } };
    return pattern;
}

RhythmStyleFamily sound()
{
    RhythmStyleFamily family;
    family.id = "test";
    family.roles = { { "kick", "Kick", 36, SourceLane::Kick }, { "snare", "Snare", 38, SourceLane::Backbeat } };
    family.patterns = { oneBar ("a") };
    family.companions = { { "bass", "Bass", "kick", 36, 1, 1, 33 } };
    return family;
}

RhythmCompanion secondCompanion()
{
    return { "guitar", "Guitar", "snare", 60, 2, 2, 28 };
}
} // namespace

TEST (RhythmStyleFamily, ValidateNamesTheFirstFault)
{
    using Change = std::function<void (RhythmStyleFamily&)>;
    struct Case
    {
        const char* name;
        Change change;
        const char* message; // empty: passes
    };
    const Case cases[] {
        { "sound", [] (auto&) {}, "" },
        { "empty family id", [] (auto& f) { f.id = ""; }, "Family id is empty" },
        { "empty role id", [] (auto& f) { f.roles[1].id = ""; }, "Duplicate or empty role id" },
        { "duplicate role id", [] (auto& f) { f.roles[1].id = "kick"; }, "Duplicate or empty role id" },
        { "role note 128", [] (auto& f) { f.roles[0].note = 128; }, "Role note is out of range" },
        { "duplicate companion id",
          [] (auto& f) { f.companions.push_back (secondCompanion()); f.companions[1].id = "bass"; },
          "Duplicate or empty companion id" },
        { "companion named like a role", [] (auto& f) { f.companions[0].id = "snare"; }, "Companion id collides with a role id" },
        { "companion of a missing role", [] (auto& f) { f.companions[0].role = "tom"; }, "Companion refers to an undefined role" },
        { "companions without roles", [] (auto& f) { f.roles.clear(); f.patterns.clear(); }, "Companion refers to an undefined role" },
        { "companion note -1", [] (auto& f) { f.companions[0].note = -1; }, "Companion note is out of range" },
        { "companion channel 0", [] (auto& f) { f.companions[0].channel = 0; }, "Companion channel is out of range" },
        { "companion channel 17", [] (auto& f) { f.companions[0].channel = 17; }, "Companion channel is out of range" },
        { "companion channel 10", [] (auto& f) { f.companions[0].channel = 10; }, "Companion channel must not be the drum channel" },
        { "two companions on channel 1",
          [] (auto& f) { f.companions.push_back (secondCompanion()); f.companions[1].channel = 1; }, "Duplicate companion channel" },
        { "stack row 4", [] (auto& f) { f.companions[0].stackRow = 4; }, "Companion stack row is out of range" },
        { "program 200 before the drum row",
          [] (auto& f) { f.companions[0].stackRow = 0; f.companions[0].auditionProgram = 200; },
          "Companion audition GM program is out of range" },
        { "drum row", [] (auto& f) { f.companions[0].stackRow = 0; }, "Companion must not sit in the drum stack row" },
        { "program -1 passes", [] (auto& f) { f.companions[0].auditionProgram = -1; }, "" },
        { "two companions in row 1",
          [] (auto& f) { f.companions.push_back (secondCompanion()); f.companions[1].stackRow = 1; }, "Duplicate companion stack row" },
        { "duplicate pattern id", [] (auto& f) { f.patterns.push_back (oneBar ("a")); }, "Duplicate pattern id" },
        { "two empty pattern ids",
          [] (auto& f) { f.patterns = { oneBar (""), oneBar ("") }; }, "Pattern id is empty" },
        { "3/4 passes", [] (auto& f) { f.patterns[0].meterNumerator = 3; }, "" },
        { "6/8 passes", [] (auto& f) { f.patterns[0].meterNumerator = 6; f.patterns[0].meterDenominator = 8; }, "" },
        { "4/2", [] (auto& f) { f.patterns[0].meterDenominator = 2; }, "Invalid pattern meter" },
        { "numerator 0", [] (auto& f) { f.patterns[0].meterNumerator = 0; }, "Invalid pattern meter" },
        { "two bars of 31 steps", [] (auto& f) { f.patterns[0].bars = 2; f.patterns[0].steps.resize (31); }, "Invalid pattern step count" },
        { "two bars of 32 steps", [] (auto& f) { f.patterns[0].bars = 2; f.patterns[0].steps.resize (32); }, "" },
        { "two bars of 33 steps", [] (auto& f) { f.patterns[0].bars = 2; f.patterns[0].steps.resize (33); }, "Invalid pattern step count" },
        { "zero bars", [] (auto& f) { f.patterns[0].bars = 0; f.patterns[0].steps.clear(); }, "Invalid pattern step count" },
        { "undefined hit role", [] (auto& f) { f.patterns[0].steps[3].hits = { { "tom", 90 } }; }, "Pattern uses an undefined role" },
        { "velocity 0", [] (auto& f) { f.patterns[0].steps[3].hits = { { "snare", 0 } }; }, "Pattern velocity is out of range" },
        { "velocity 128", [] (auto& f) { f.patterns[0].steps[3].hits = { { "snare", 128 } }; }, "Pattern velocity is out of range" },
    };
    for (const auto& c : cases)
    {
        auto family = sound();
        c.change (family);
        const auto result = validate (family);
        EXPECT_EQ (result.getErrorMessage(), juce::String (c.message)) << c.name;
        EXPECT_EQ (result.wasOk(), juce::String (c.message).isEmpty()) << c.name;
    }
}

TEST (RhythmStyleLibrary, BuiltInFamilies)
{
    const auto& families = RhythmStyleLibrary::allFamilies();
    EXPECT_EQ (&families, &RhythmStyleLibrary::allFamilies());
    const std::vector<std::pair<juce::String, juce::StringArray>> expected {
        { "arabic_pop", { "maqsum", "saidi", "malfuf", "ayyub", "baladi" } },
        { "cuban_pop", { "tresillo", "habanera" } },
        { "brazilian_pop", { "bossanova" } },
    };
    ASSERT_EQ (families.size(), expected.size());
    for (size_t i = 0; i < families.size(); ++i)
    {
        EXPECT_EQ (families[i].id, expected[i].first);
        EXPECT_TRUE (validate (families[i]).wasOk()) << families[i].id << ": " << validate (families[i]).getErrorMessage();
        EXPECT_EQ (families[i].status, RhythmStyleFamily::Status::Verified);
        juce::StringArray ids;
        for (const auto& pattern : families[i].patterns)
            ids.add (pattern.id);
        EXPECT_EQ (ids, expected[i].second);
    }
    EXPECT_EQ (families[0].companions.size(), 2u);
    EXPECT_EQ (families[1].companions.size(), 1u);
    EXPECT_EQ (families[2].patterns[0].bars, 2);
}

TEST (RhythmStyleLibrary, FindWalksEveryFamily)
{
    EXPECT_EQ (RhythmStyleLibrary::find ("arabic_pop", "tresillo"), nullptr);
    EXPECT_EQ (RhythmStyleLibrary::find ("unknown", "maqsum"), nullptr);
    const auto* tresillo = RhythmStyleLibrary::find ("cuban_pop", "tresillo");
    ASSERT_NE (tresillo, nullptr);
    EXPECT_EQ (tresillo->name, "Tresillo");
    EXPECT_EQ (tresillo, &RhythmStyleLibrary::allFamilies()[1].patterns[0]);
}

/*
 * Checks the rules that validate applies to a style family, and the exact content of the built-in
 * families. The rule test starts from a small family that passes, changes it in one table row at a
 * time and compares the message that comes back. The library tests read the shared list of
 * families, look patterns up by family and pattern id, and turn roles, companions and hits into
 * text to compare with a literal table. Family order matters, since several checks index the list
 * directly.
 */
#include "core/rhythm/RhythmStyleFamily.h"
#include "core/rhythm/RhythmStyleLibrary.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The pattern has 16 steps and a single hit, on step 0. Meter, bar count and steps per bar stay at
// their defaults, and the "sound" row passes only while those defaults agree with 16 steps.
RhythmPattern oneBar (const char* id)
{
    RhythmPattern pattern;
    pattern.id = id;
    pattern.name = id;
    pattern.steps.resize (16);
    // The role must match a role id in sound(), or the pattern itself would fail with an undefined
    // role.
    pattern.steps[0].hits = { { "kick", 100 } };
    return pattern;
}

// Starting point for each row of the validation table. It has to pass untouched, because a fault
// here could hide the one that a row introduces.
RhythmStyleFamily sound()
{
    RhythmStyleFamily family;
    family.id = "test";
    family.roles = { { "kick", "Kick", 36, SourceLane::Kick }, { "snare", "Snare", 38, SourceLane::Backbeat } };
    family.patterns = { oneBar ("a") };
    // After the role come note 36, channel 1, stack row 1 and program 33, in that order.
    family.companions = { { "bass", "Bass", "kick", 36, 1, 1, 33 } };
    return family;
}

// Differs from the bass in id, channel and stack row, so a table row that overwrites one of these
// with the bass's value creates just one clash. Its role exists in sound(), so it adds no fault of
// its own.
RhythmCompanion secondCompanion()
{
    return { "guitar", "Guitar", "snare", 60, 2, 2, 28 };
}
} // namespace

// Rows with two faults fix the order of the checks: a program of 200 in stack row 0 must be
// reported as the program, and two empty pattern ids as empty rather than duplicate.
TEST (RhythmStyleFamily, ValidateNamesTheFirstFault)
{
    using Change = std::function<void (RhythmStyleFamily&)>;
    struct Case
    {
        const char* name;
        Change change;
        const char* message; // empty: passes
    };
    // Two bars need 2 * 16 = 32 steps, so 31 and 33 fail and 32 passes. Zero bars with zero steps
    // agree in number and are still refused. The 3/4 and 6/8 rows keep 16 steps and pass, so the
    // step count isn't tied to the meter. The row that clears the roles clears the patterns too,
    // which leaves the companion as the one thing that refers to a missing role.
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
        // A new family for each row keeps one row's change out of the next.
        auto family = sound();
        c.change (family);
        const auto result = validate (family);
        // The text is compared whole, so rewording a message in validate means updating this table
        // too.
        EXPECT_EQ (result.getErrorMessage(), juce::String (c.message)) << c.name;
        // An empty expected message stands for success, so the result flag and the text have to
        // agree.
        EXPECT_EQ (result.wasOk(), juce::String (c.message).isEmpty()) << c.name;
    }
}

// Fixes the order of families and patterns, which other tests rely on when they pick them by
// index.
TEST (RhythmStyleLibrary, BuiltInFamilies)
{
    const auto& families = RhythmStyleLibrary::allFamilies();
    // Compares addresses, not contents: both calls have to return the same list, so pointers into
    // it can be compared across calls.
    EXPECT_EQ (&families, &RhythmStyleLibrary::allFamilies());
    const std::vector<std::pair<juce::String, juce::StringArray>> expected {
        { "arabic_pop", { "maqsum", "saidi", "malfuf", "ayyub", "baladi" } },
        { "cuban_pop", { "tresillo", "habanera" } },
        { "brazilian_pop", { "bossanova" } },
    };
    // Stops the test on a size mismatch, because the loop uses positions in families to index
    // expected.
    ASSERT_EQ (families.size(), expected.size());
    for (size_t i = 0; i < families.size(); ++i)
    {
        EXPECT_EQ (families[i].id, expected[i].first);
        EXPECT_TRUE (validate (families[i]).wasOk()) << families[i].id << ": " << validate (families[i]).getErrorMessage();
        EXPECT_EQ (families[i].status, RhythmStyleFamily::Status::Verified);
        // Ids are collected in list order, so a reordered pattern fails as well as a missing one.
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
    // Both ids exist, but tresillo belongs to cuban_pop, so a search by pattern id alone would
    // fail this check.
    EXPECT_EQ (RhythmStyleLibrary::find ("arabic_pop", "tresillo"), nullptr);
    EXPECT_EQ (RhythmStyleLibrary::find ("unknown", "maqsum"), nullptr);
    const auto* tresillo = RhythmStyleLibrary::find ("cuban_pop", "tresillo");
    // Has to stop on null, as the next line dereferences the pointer.
    ASSERT_NE (tresillo, nullptr);
    EXPECT_EQ (tresillo->name, "Tresillo");
    // The result points into the shared list rather than at a copy.
    EXPECT_EQ (tresillo, &RhythmStyleLibrary::allFamilies()[1].patterns[0]);
}

namespace
{
// "id Name note lane" per role, "id Name role note channel row program" per companion.
juce::StringArray rolesOf (const RhythmStyleFamily& family)
{
    juce::StringArray rows;
    // The lane is printed as its enum number, so reordering SourceLane changes these rows.
    for (const auto& role : family.roles)
        rows.add (role.id + " " + role.name + " " + juce::String (role.note) + " " + juce::String ((int) role.lane));
    return rows;
}

// Fields are joined by single spaces, so the Cuban bass becomes "bass Bass high 36 1 1 33".
juce::StringArray companionsOf (const RhythmStyleFamily& family)
{
    juce::StringArray rows;
    for (const auto& c : family.companions)
        rows.add (c.id + " " + c.name + " " + c.role + " " + juce::String (c.note) + " " + juce::String (c.channel) + " "
                  + juce::String (c.stackRow) + " " + juce::String (c.auditionProgram));
    return rows;
}

// "id Name n/d bars steps | step:role velocity,role velocity step:..." over the steps with hits.
juce::String gridOf (const RhythmPattern& pattern)
{
    // Step numbers after the header run on through the whole pattern: with 16 steps per bar, step
    // 20 is step 4 of the second bar.
    juce::String text = pattern.id + " " + pattern.name + " " + juce::String (pattern.meterNumerator) + "/"
                        + juce::String (pattern.meterDenominator) + " " + juce::String (pattern.bars) + " "
                        + juce::String (pattern.stepsPerBar) + " |";
    for (size_t s = 0; s < pattern.steps.size(); ++s)
    {
        // Steps without hits leave no trace, so the text alone can't show a wrong step count.
        if (pattern.steps[s].hits.empty())
            continue;
        juce::StringArray hits;
        // Hits keep their stored order, so swapping two hits on one step changes the text.
        for (const auto& hit : pattern.steps[s].hits)
            hits.add (hit.role + " " + juce::String (hit.velocity));
        text << " " << (int) s << ":" << hits.joinIntoString (",");
    }
    return text;
}
} // namespace

// The built-in tables are what every style transform lays over a file: each role,
// companion and hit as the families define them.
TEST (RhythmStyleLibrary, BuiltInContentIsExact)
{
    struct Expected
    {
        const char* id;
        const char* name;
        // Order counts in all three lists, since string arrays are compared element by element.
        juce::StringArray roles, companions, patterns;
    };
    // Lanes: Kick 0, Backbeat 1, Timekeeper 2, Ignored 5.
    const Expected expected[] {
        { "arabic_pop", "Arabic Pop",
          { "dum Dum 36 0", "tek Tek 38 1", "ka Ka 37 5", "hat Hi-Hat 42 2", "openhat Open Hat 46 2" },
          { "bass Bass dum 36 1 1 33", "guitar Guitar tek 60 2 3 28" },
          { "maqsum Maqsum 4/4 1 16 | 0:dum 100,hat 95 2:tek 100,hat 95 4:hat 95 6:tek 100,hat 95 8:dum 100,hat 95 "
            "10:openhat 95 12:tek 100,hat 95 14:hat 95 15:hat 95",
            "saidi Saidi 4/4 1 16 | 0:dum 127,hat 80 2:tek 127,hat 80 4:hat 80 5:tek 127,hat 80 6:dum 127,hat 80 "
            "8:dum 127,hat 80 10:openhat 80 12:tek 127,hat 80 14:hat 80 15:hat 80",
            "malfuf Malfuf 4/4 1 16 | 0:dum 127,hat 127 1:hat 127 2:hat 127 3:tek 127,hat 127 4:dum 127,hat 127 "
            "5:hat 127 6:tek 127,hat 127 7:hat 127 8:dum 127,hat 127 9:hat 127 10:hat 127 11:tek 127,hat 127 "
            "12:dum 127,hat 127 13:hat 127 14:tek 127,hat 127 15:hat 127",
            "ayyub Ayyub 4/4 1 16 | 0:dum 127,hat 127 1:hat 127 2:dum 93 3:tek 127,hat 127 4:dum 127,hat 127 "
            "6:tek 127,hat 127 7:openhat 78 8:dum 127,hat 127 9:hat 127 10:dum 93 11:tek 127,hat 127 "
            "12:dum 127,hat 127 14:tek 127,hat 127 15:openhat 78",
            "baladi Baladi 4/4 1 16 | 0:dum 100,hat 95 2:dum 100,tek 100,hat 95 4:hat 95 6:tek 100,hat 95 "
            "8:dum 100,hat 95 10:openhat 95 11:ka 85 12:dum 100,tek 100,hat 95 14:dum 95,openhat 95 "
            "15:tek 100,hat 95" } },
        { "cuban_pop", "Cuban Pop",
          { "low Low 36 0", "high High 37 1", "pulse Pulse 42 2" },
          { "bass Bass high 36 1 1 33" },
          { "tresillo Tresillo 4/4 1 16 | 0:high 104 6:high 94 12:high 94",
            "habanera Habanera 4/4 1 16 | 0:high 104 6:high 92 8:high 104 12:high 92" } },
        { "brazilian_pop", "Brazilian Pop",
          { "low Low 36 0", "clave Clave 37 1", "pulse Pulse 42 2" },
          { "bass Bass low 36 1 1 33" },
          { "bossanova Bossa Nova 4/4 2 16 | 0:low 106,pulse 78,clave 102 2:pulse 68 4:pulse 78 "
            "6:low 94,pulse 68,clave 92 8:low 106,pulse 78 10:pulse 68 12:pulse 78,clave 92 14:low 94,pulse 68 "
            "16:low 106,pulse 78 18:pulse 68 20:pulse 78,clave 94 22:low 94,pulse 68 24:low 106,pulse 78 "
            "26:pulse 68,clave 94 28:pulse 78 30:low 94,pulse 68" } },
    };

    const auto& families = RhythmStyleLibrary::allFamilies();
    ASSERT_EQ (families.size(), std::size (expected));
    for (size_t i = 0; i < families.size(); ++i)
    {
        const auto& family = families[i];
        EXPECT_EQ (family.id, expected[i].id);
        EXPECT_EQ (family.name, expected[i].name);
        EXPECT_EQ (rolesOf (family), expected[i].roles) << family.id;
        EXPECT_EQ (companionsOf (family), expected[i].companions) << family.id;
        juce::StringArray patterns;
        for (const auto& pattern : family.patterns)
        {
            // Covers the empty steps that gridOf leaves out: tresillo has its last hit on step 12,
            // so losing steps 13 to 15 would show up only in this count.
            EXPECT_EQ ((int) pattern.steps.size(), pattern.bars * pattern.stepsPerBar) << pattern.id;
            patterns.add (gridOf (pattern));
        }
        // Guards the indexing below. Comparing pattern by pattern makes a failure print one grid
        // rather than the whole list.
        ASSERT_EQ (patterns.size(), expected[i].patterns.size()) << family.id;
        for (int p = 0; p < patterns.size(); ++p)
            EXPECT_EQ (patterns[p], expected[i].patterns[p]) << family.id;
    }
}

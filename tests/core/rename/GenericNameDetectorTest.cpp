/*
 * Checks which names in a folder are grouped as telling nothing about their files. Each name is
 * reduced to a lower-case pattern with # for its numbers, and a pattern shared by enough files
 * becomes a group. A key, tempo or information word in the pattern or in the folder name prevents
 * the group, and the last test checks the word tests behind that.
 */
#include "core/rename/GenericNameDetector.h"

#include <gtest/gtest.h>

using namespace QuilloRename;

namespace
{
// Puts each number in place of the % sign, giving one name per number; a repeated number gives a
// repeated name.
juce::StringArray numbered (const juce::String& format, std::initializer_list<int> numbers)
{
    juce::StringArray names;
    for (const auto n : numbers)
        names.add (format.replace ("%", juce::String (n)));
    return names;
}

// Keeps the order of the groups, so a comparison with the expected list checks their number and
// order too.
juce::StringArray patterns (const std::vector<GenericNameGroup>& groups)
{
    juce::StringArray result;
    for (const auto& group : groups)
        result.add (group.pattern);
    return result;
}
} // namespace

TEST (GenericNameDetector, NumberedPatternsFormAGroupInAPlainFolder)
{
    juce::StringArray names;
    for (int i = 1; i <= 12; ++i)
        names.add ("Pattern_" + juce::String (i).paddedLeft ('0', 4) + ".mid");

    const auto groups = findGenericNameGroups (names, "Imports");
    ASSERT_EQ (groups.size(), 1u);
    // Case, leading zeros and the .mid ending are gone from the pattern, while the group's files
    // keep their names as given, in the order given.
    EXPECT_EQ (groups[0].pattern, "pattern_#");
    EXPECT_EQ (groups[0].files, names);

    EXPECT_TRUE (findGenericNameGroups (names, "Bass Lines").empty()) << "the folder name already says what it holds";
    EXPECT_EQ (findGenericNameGroups (names, "Set A").size(), 1u) << "a single letter in a folder name is no key";
}

TEST (GenericNameDetector, GroupTests)
{
    struct Case
    {
        const char* what;
        juce::StringArray names;
        juce::StringArray expected;
    };
    // Each pattern covers half of this folder but has four files, so it fails on the count and not
    // on the share.
    juce::StringArray fourOfEight = numbered ("Take %", { 1, 2, 3, 4 });
    fourOfEight.addArray (numbered ("Riff %", { 1, 2, 3, 4 }));
    // Six files pass the count of five, but 6 of 30 is 20 percent and fails on the share.
    juce::StringArray sixOfThirty = numbered ("Take %", { 1, 2, 3, 4, 5, 6 });
    // The filler names differ from each other in two letters from k on. They hold no digits, so
    // they form no group of their own.
    for (int i = 0; i < 24; ++i)
        sixOfThirty.add ("name" + juce::String::charToString ((juce::juce_wchar) ('k' + i % 10)) + juce::String::charToString ((juce::juce_wchar) ('k' + i / 10)));

    // Numbers are judged by how they lie together. Values scattered from 85 to 170 read as tempos
    // and give no group, while 60 to 64 in a row read as a count although each could be a tempo.
    const Case cases[] = {
        { "tempo-like numbers", numbered ("Loop %.mid", { 90, 120, 140, 100, 95, 170, 128, 85, 110, 160, 150, 135 }), {} },
        { "a plain count", numbered ("Loop %.mid", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }), { "loop #" } },
        { "a run of numbers in the tempo range", numbered ("Loop %.mid", { 60, 61, 62, 63, 64 }), { "loop #" } },
        { "one repeated tempo", numbered ("Loop %.mid", { 90, 90, 90, 90, 90 }), {} },
        { "drum-machine names", numbered ("808 Loop %.mid", { 1, 2, 3, 4, 5 }), {} },
        { "fewer than five", fourOfEight, {} },
        { "under a quarter", sixOfThirty, {} },
        { "a stated tempo", numbered ("Idea % 92bpm.mid", { 1, 2, 3, 4, 5 }), {} },
        { "a stated key", numbered ("Idea % Am.mid", { 1, 2, 3, 4, 5 }), {} },
        { "a single key letter in the pattern", numbered ("Loop A%.mid", { 1, 2, 3, 4, 5 }), {} },
        { "an information word", numbered ("Chords %.mid", { 1, 2, 3, 4, 5 }), {} },
        { "a plural information word", numbered ("Toplines %.mid", { 1, 2, 3, 4, 5 }), {} },
        { "other extensions stay in the pattern", numbered ("Song %.txt", { 1, 2, 3, 4, 5 }), { "song #.txt" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (patterns (findGenericNameGroups (c.names, "Imports")), c.expected) << c.what;
}

TEST (GenericNameDetector, HashLikeRunsCollapse)
{
    // Each run mixes digits with the letters a to f, so five different names end up as the same
    // single #.
    const juce::StringArray names { "3fa9c21b.mid", "a81d44e0.mid", "0b7e9f12.mid", "ff0012ab.mid", "9e8d7c6b.mid" };
    EXPECT_EQ (patterns (findGenericNameGroups (names, "Imports")), juce::StringArray { "#" });

    const juce::StringArray words { "facade 1.mid", "facade 2.mid", "facade 3.mid", "facade 4.mid", "facade 5.mid" };
    EXPECT_EQ (patterns (findGenericNameGroups (words, "Imports")), juce::StringArray { "facade #" })
        << "a run of only the letters a to f is no hash";
}

TEST (GenericNameDetector, KeyTokens)
{
    for (const auto* token : { "ab", "bb", "c#m", "fmaj", "ebminor", "cdur", "Gmoll", "bpm", "F#" })
        EXPECT_TRUE (isKeyToken (token, false)) << token;
    // The flag decides about single letters: a is refused here and accepted with true below, while
    // h is refused either way.
    for (const auto* token : { "add", "be", "a", "h", "cm7", "" })
        EXPECT_FALSE (isKeyToken (token, false)) << token;
    EXPECT_TRUE (isKeyToken ("a", true));
    EXPECT_FALSE (isKeyToken ("h", true));
    EXPECT_FALSE (hasInformation ("Set A", false));
    EXPECT_TRUE (hasInformation ("Set A", true));
    // The word is found although an underscore joins it, a digit follows it and it starts with a
    // capital.
    EXPECT_TRUE (hasInformation ("my_Kicks2", false));
}

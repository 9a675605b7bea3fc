/*
 * Checks how a key name becomes a semitone number from 0 to 11 and how a stored key text is tested
 * against a filter of such roots plus a mode.
 */
#include "library/records/ColumnFilterKeyMatcher.h"

#include <gtest/gtest.h>

TEST (ColumnFilterKeyMatcher, KeyNameToRoot)
{
    // An accidental moves the letter's number by one and wraps round: Cb is 0 - 1, so 11, and B#
    // is 12, so 0. Text that is no key gives -1.
    const std::pair<const char*, int> cases[] = {
        { "C", 0 }, { "db", 1 }, { "E#", 5 }, { "Fb", 4 }, { "B#", 0 }, { "Cb", 11 }, { "A#", 10 }, { "H", -1 }, { "", -1 },
    };
    for (const auto& [name, root] : cases)
        EXPECT_EQ (ColumnFilterKeyMatcher::keyNameToRoot (name), root) << name;
}

TEST (ColumnFilterKeyMatcher, MatchesKeyString)
{
    // Mode 0 takes both, 1 major, 2 minor. "A minor (C major)" passes root 0 in mode 2 through its
    // bracketed key, but fails root 9 in mode 1 because its main key is minor.
    const struct
    {
        const char* key;
        std::set<int> roots;
        int mode;
        bool expected;
    } cases[] = {
        { "", {}, 0, true },                     // no root selected: everything passes
        { "", { 0 }, 0, false },
        { "C minor", { 0 }, 0, true },           { "C minor", { 0 }, 1, false },
        { "C minor", { 0 }, 2, true },           { "Db major", { 1 }, 1, true },
        { "C# minor", { 1 }, 2, true },          { "Cb major", { 11 }, 0, true },
        { "E# minor", { 5 }, 0, true },          { "A minor (C major)", { 0 }, 2, true }, // alternative, no mode test
        { "A minor (C major)", { 9 }, 1, false }, { "H major", { 0 }, 0, false },
    };
    for (const auto& c : cases)
    {
        KeyFilterState filter;
        filter.roots = c.roots;
        filter.mode = c.mode;
        EXPECT_EQ (ColumnFilterKeyMatcher::matchesKeyString (c.key, filter), c.expected) << c.key << " mode " << c.mode;
    }
}

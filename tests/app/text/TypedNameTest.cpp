/*
 * Checks the two steps a typed name goes through before it can name a file: cleaning, which drops
 * characters, and the check that reports why a name is refused. Both are driven by tables of input
 * and exact result. The refusal wording is compared to the letter, so changing a message means
 * changing the table.
 */
#include "app/text/TypedName.h"

#include <gtest/gtest.h>

namespace
{
TEST (TypedName, TrimsThenDropsEveryCharacterThatCouldLeaveTheFolder)
{
    struct Case
    {
        const char* typed;
        const char* clean;
    };
    // The order shows in " x / y ": the ends are trimmed, then the slash goes, which leaves both
    // inner spaces in "x  y". Dots are dropped everywhere, so "/.\" ends up empty, and a caller
    // has to expect an empty result.
    for (const auto& c : { Case { "  My/Groove.One ", "MyGrooveOne" }, Case { "..\\..\\etc:passwd", "etcpasswd" },
                           Case { "a*b?c\"d<e>f|g", "abcdefg" }, Case { " x / y ", "x  y" }, Case { "/.\\", "" },
                           Case { "   ", "" }, Case { "Swing 62", "Swing 62" } })
        EXPECT_EQ (quillo::text::cleanTypedName (c.typed), juce::String (c.clean)) << c.typed;
}

TEST (TypedName, RefusesNamesThatCannotBeShownOrWouldBeHidden)
{
    struct Case
    {
        const char* name; // UTF-8
        const char* problem;
    };
    // The message names the code point with at least four hex digits, so a tab reads U+0009 and F0
    // 9F BF BF reads U+1FFFF. A dot is refused only at the front: "a.b..c" passes.
    const Case cases[] = {
        { "Kit A", "" },
        { "Trommel \xc3\x9c" "ber \xf0\x9f\x8e\xb9", "" },
        { "a.b..c", "" },
        { "Kit\nA", "name holds a character that cannot be shown (U+000A)" },
        { "Kit\tA", "name holds a character that cannot be shown (U+0009)" },
        { "Kit\x7f", "name holds a character that cannot be shown (U+007F)" },
        { "Kit\xc2\x85", "name holds a character that cannot be shown (U+0085)" },
        { "Kit\xe2\x80\xa9", "name holds a character that cannot be shown (U+2029)" },
        { "Kit\xef\xbf\xbd", "name holds a character that cannot be shown (U+FFFD)" },
        { "Kit\xef\xb7\x90", "name holds a character that cannot be shown (U+FDD0)" },
        { "Kit\xf0\x9f\xbf\xbf", "name holds a character that cannot be shown (U+1FFFF)" },
        { ".hidden", "name must not start with '.' (that makes a hidden file)" },
        { "..", "name must not start with '.' (that makes a hidden file)" },
        { ".._x", "name must not start with '.' (that makes a hidden file)" },
    };
    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        EXPECT_EQ (quillo::text::fileNameProblemText (name), juce::String (c.problem)) << c.name;
        // The enum and the text must agree: an empty expected text means no problem.
        EXPECT_EQ (quillo::text::fileNameProblem (name) == quillo::text::FileNameProblem::none, *c.problem == 0) << c.name;
    }
}
} // namespace

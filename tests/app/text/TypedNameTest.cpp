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
    for (const auto& c : { Case { "  My/Groove.One ", "MyGrooveOne" }, Case { "..\\..\\etc:passwd", "etcpasswd" },
                           Case { "a*b?c\"d<e>f|g", "abcdefg" }, Case { " x / y ", "x  y" }, Case { "/.\\", "" },
                           Case { "   ", "" }, Case { "Swing 62", "Swing 62" } })
        EXPECT_EQ (quillo::text::cleanTypedName (c.typed), juce::String (c.clean)) << c.typed;
}
} // namespace

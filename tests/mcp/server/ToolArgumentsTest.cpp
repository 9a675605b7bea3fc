/*
 * Tests the readers that tools use to take values out of their JSON arguments, and the log that
 * records which keys were looked at. A reader returns the value, falls back to a default or throws
 * an RpcError, and outcome turns each of these into text so that one comparison covers them all.
 * Absent, null and wrongly typed values are kept apart, because optional and required readers
 * treat them differently. ArgumentReadLog needs no handle passed to the readers: it listens from
 * its construction until its scope ends.
 */
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace quillo::mcp;

namespace
{
juce::var argumentsWith (const juce::var& value)
{
    // The var takes shared ownership of the raw pointer, so nothing has to delete the object.
    auto* object = new juce::DynamicObject();
    object->setProperty ("k", value);
    return juce::var (object);
}

// The reader's value as text, or "error: <message>" when it threw RpcError -32602.
std::string outcome (const std::function<juce::String()>& read)
{
    try
    {
        return read().toStdString();
    }
    catch (const RpcError& error)
    {
        // Only RpcError is caught, so any other exception fails the test that called this.
        EXPECT_EQ (error.code, -32602);
        return "error: " + error.message.toStdString();
    }
}
} // namespace

TEST (ToolArguments, OptIntAcceptsOnlyWholeNumbersInRange)
{
    const auto infinity = std::numeric_limits<double>::infinity();
    // The limits are those of a 32-bit int: 2147483647 passes and 2147483648 is refused, not
    // wrapped to a negative number. A double passes when it is whole, so 3.0 reads as 3, but true
    // is not taken for 1 nor the text 3 for a number. Null counts as not given and yields the
    // default 11.
    const struct
    {
        const char* label;
        juce::var value;
        std::string expected;
    } cases[] = {
        { "3.0 as double", juce::var (3.0), "3" },
        { "int max", juce::var (2147483647), "2147483647" },
        { "int min", juce::var ((int) -2147483648LL), "-2147483648" },
        { "int64 in range", juce::var ((juce::int64) 7), "7" },
        { "2^31", juce::var ((juce::int64) 2147483648LL), "error: non-integer argument 'k'" },
        { "below int min", juce::var ((juce::int64) -2147483649LL), "error: non-integer argument 'k'" },
        { "fraction", juce::var (3.5), "error: non-integer argument 'k'" },
        { "string", juce::var ("3"), "error: non-integer argument 'k'" },
        { "bool", juce::var (true), "error: non-integer argument 'k'" },
        { "infinity", juce::var (infinity), "error: non-integer argument 'k'" },
        { "not a number", juce::var (std::numeric_limits<double>::quiet_NaN()), "error: non-integer argument 'k'" },
        { "null gives the default", juce::var(), "11" },
        { "array", juce::var (juce::Array<juce::var> { 1 }), "error: non-integer argument 'k'" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (outcome ([&] { return juce::String (optInt (argumentsWith (c.value), "k", 11)); }), c.expected)
            << c.label;
}

TEST (ToolArguments, RequiredReadersNameTheMissingKey)
{
    const juce::var none;
    EXPECT_EQ (outcome ([&] { return juce::String (requireInt (none, "k")); }),
               "error: missing or non-integer required argument 'k'");
    // A key that is present with a bad number gets a different message from a missing one;
    // requireString below uses one message for both.
    EXPECT_EQ (outcome ([&] { return juce::String (requireInt (argumentsWith (1.5), "k")); }),
               "error: non-integer argument 'k'");
    EXPECT_EQ (outcome ([&] { return requireString (none, "k"); }), "error: missing or non-string required argument 'k'");
    EXPECT_EQ (outcome ([&] { return requireString (argumentsWith (5), "k"); }),
               "error: missing or non-string required argument 'k'");
    EXPECT_EQ (outcome ([&] { return "[" + requireString (argumentsWith (""), "k") + "]"; }), "[]");
    EXPECT_EQ (outcome ([&] { return "[" + optString (none, "k") + "]"; }), "[]");
    EXPECT_EQ (outcome ([&] { return optString (argumentsWith (5), "k"); }), "error: non-string argument 'k'");
    EXPECT_EQ (outcome ([&] { return juce::String (optInt (none, "k", -4)); }), "-4");
    EXPECT_FALSE (argPresent (none, "k"));
    // Null counts as not present, while false is a real value and does count.
    EXPECT_FALSE (argPresent (argumentsWith (juce::var()), "k"));
    EXPECT_TRUE (argPresent (argumentsWith (false), "k"));
}

TEST (ToolArguments, RequireOnlyKeysNamesTheFirstStrangerInOrder)
{
    juce::var value;
    ASSERT_TRUE (juce::JSON::parse (R"({"a": 1, "b": 2, "c": 3})", value).wasOk());
    const auto check = [] (const juce::var& v, std::initializer_list<const char*> allowed) -> std::string
    {
        try
        {
            requireOnlyKeys (v, allowed, "argument");
            return "ok";
        }
        catch (const RpcError& error)
        {
            return error.message.toStdString();
        }
    };
    // Both b and c are strangers; b is named because it comes first in the value, whatever the
    // order of the allowed list.
    EXPECT_EQ (check (value, { "a" }), "unknown argument key 'b'");
    EXPECT_EQ (check (value, { "a", "b", "c" }), "ok");
    // Keys are case-sensitive, so allowing A doesn't admit a.
    EXPECT_EQ (check (value, { "A", "b", "c" }), "unknown argument key 'a'");
    EXPECT_EQ (check (juce::var (juce::Array<juce::var>()), { "a" }), "argument must be an object");
    EXPECT_EQ (check (juce::var(), { "a" }), "argument must be an object");
}

TEST (ToolArguments, RawValueAndKeyTestKeepNullApartFromAbsent)
{
    juce::var value;
    ASSERT_TRUE (juce::JSON::parse (R"({"n": null, "s": "x"})", value).wasOk());
    // The two tests differ only on null: argHasKey sees the key, argPresent asks for a value too.
    EXPECT_TRUE (argHasKey (value, "n"));
    EXPECT_FALSE (argPresent (value, "n"));
    EXPECT_FALSE (argHasKey (value, "absent"));
    EXPECT_EQ (argValue (value, "s").toString(), "x");
    EXPECT_TRUE (argValue (value, "absent").isVoid());
    // An array has no named members, so the lookup gives void instead of failing.
    EXPECT_TRUE (argValue (juce::var (juce::Array<juce::var> { 1 }), "s").isVoid());
}

TEST (ToolArguments, ReadLogNamesEveryKeyLookedAtWithItsPlaceInTheArguments)
{
    juce::var arguments;
    ASSERT_TRUE (juce::JSON::parse (R"({"a": 1, "outer": {"inner": {"deep": true}}, "list": [{"x": 1}, {"x": 2, "y": 3}, 7]})",
                                    arguments)
                     .wasOk());
    const auto elsewhere = argumentsWith (1);
    // Declared outside the block so that the keys outlive the log they are copied from.
    juce::StringArray outerKeys;
    {
        ArgumentReadLog log (arguments);
        optInt (arguments, "a", 0);
        EXPECT_FALSE (argPresent (arguments, "missing")); // looked at, though absent
        const auto& outer = argValue (arguments, "outer");
        argPresent (argValue (outer, "inner"), "deep");
        // All elements share the path list[], so x is logged once for the whole list. y is logged
        // although the first element lacks it, and the plain 7 simply yields the defaults.
        for (const auto& element : *argValue (arguments, "list").getArray())
        {
            optInt (element, "x", 0);
            optInt (element, "y", 0);
        }
        optInt (arguments, "a", 0);   // once only
        optInt (elsewhere, "k", 0);   // not part of the arguments
        {
            // While this inner log lives, reads go to it alone. It reports k from its own object,
            // and later, read from the outer arguments, appears in neither log.
            ArgumentReadLog inner (elsewhere);
            optInt (elsewhere, "k", 0);
            optString (arguments, "later");
            EXPECT_EQ (inner.keysRead(), juce::StringArray ({ "k" }));
        }
        // The outer log listens again once the inner one is gone, so this key is recorded.
        optString (arguments, "after");
        outerKeys = log.keysRead();
    }
    EXPECT_EQ (outerKeys, juce::StringArray ({ "a", "missing", "outer", "outer.inner", "outer.inner.deep", "list", "list[].x",
                                               "list[].y", "after" }));
    optInt (arguments, "a", 0); // no log listens: nothing to report to
}

/*
 * Checks the functions that validate a change given as JSON and read its fields into typed
 * variables. They share one convention: the returned string is empty on success and otherwise is
 * the error text for the user. A value of the wrong kind is refused, not converted, and the output
 * variable then keeps what it held. The tests therefore reuse one variable across several calls
 * and look at it after the failures.
 */
#include "app/json/ChangeFields.h"

#include <gtest/gtest.h>

namespace
{
juce::var change (const char* json)
{
    return juce::JSON::parse (juce::String::fromUTF8 (json));
}
} // namespace

TEST (ChangeFields, ChecksKnownKeysInStoredOrder)
{
    const juce::StringArray known { "name", "color" };
    EXPECT_EQ (ChangeFields::checkKnown (change (R"({"name": "x", "color": "#000000"})"), known), "");
    // Names are compared with their case, so Color is unknown although color is allowed. Only the
    // first unknown key is reported: z comes later and is not mentioned.
    EXPECT_EQ (ChangeFields::checkKnown (change (R"({"name": "x", "Color": 1, "z": 2})"), known), "unknown field 'Color' (known: name, color)");
    EXPECT_EQ (ChangeFields::checkKnown (change ("[1]"), known), "every change must be an object");
    EXPECT_EQ (ChangeFields::checkKnown (juce::var ("text"), known), "every change must be an object");
}

TEST (ChangeFields, ReadsTextAndSwitches)
{
    juce::String text = "kept";
    EXPECT_EQ (ChangeFields::readText (change (R"({})"), "name", text), "");
    EXPECT_EQ (text, "kept") << "an absent key leaves the output";
    EXPECT_EQ (ChangeFields::readText (change (R"({"name": 3})"), "name", text), "name must be a string");
    EXPECT_EQ (text, "kept");
    // Blanks and tabs around the text are removed, those inside it stay.
    EXPECT_EQ (ChangeFields::readText (change (R"({"name": "  Lo Fi \t"})"), "name", text), "");
    EXPECT_EQ (text, "Lo Fi");

    bool value = true;
    // Neither the number 1 nor the text "false" is taken for a switch. A null is refused as well,
    // so it does not count as an absent key.
    for (const auto* json : { R"({"on": 1})", R"({"on": "false"})", R"({"on": null})" })
        EXPECT_EQ (ChangeFields::readSwitch (change (json), "on", value), "on must be true or false") << json;
    EXPECT_TRUE (value);
    EXPECT_EQ (ChangeFields::readSwitch (change (R"({"on": false})"), "on", value), "");
    EXPECT_FALSE (value);
}

TEST (ChangeFields, ReadsListsCleaned)
{
    juce::StringArray list { "old" };
    EXPECT_EQ (ChangeFields::readList (change (R"({"terms": "kick"})"), "terms", list), "terms must be an array of strings");
    // One wrong item refuses the whole list; the valid "kick" before it is not stored.
    EXPECT_EQ (ChangeFields::readList (change (R"({"terms": ["kick", 1]})"), "terms", list), "terms must be an array of strings");
    EXPECT_EQ (list, juce::StringArray ({ "old" }));

    // Items are trimmed, empty ones dropped and repeats removed, with the first spelling kept. Six
    // items become two: "kick " repeats "Kick", and the last one repeats the word before it in
    // other case.
    EXPECT_EQ (ChangeFields::readList (change (R"({"terms": ["Kick", "kick ", "", "  ", "\u00c4rger", "\u00e4RGER"]})"), "terms", list), "");
    EXPECT_EQ (list, juce::StringArray (juce::String ("Kick"), juce::String::fromUTF8 ("\xc3\x84rger"))) << "repeats ignoring case, non-ASCII too";

    // An empty array is a valid value and clears the list.
    EXPECT_EQ (ChangeFields::readList (change (R"({"terms": []})"), "terms", list), "");
    EXPECT_TRUE (list.isEmpty());
}

TEST (ChangeFields, ReadsColours)
{
    juce::uint32 colour = 1;
    // Blanks around the colour and capital digits are accepted. The six digits get an opaque alpha
    // in front, so 3498DB becomes 0xff3498db.
    EXPECT_EQ (ChangeFields::readColour (change (R"({"color": " #3498DB "})"), "color", colour), "");
    EXPECT_EQ (colour, 0xff3498dbu);
    // In turn: no hash sign, three digits, a g that is no hex digit, a number instead of text, and
    // seven digits.
    for (const auto* json : { R"({"color": "3498db"})", R"({"color": "#fff"})", R"({"color": "#3498dg"})", R"({"color": 3498})",
                              R"({"color": "#3498db0"})" })
        EXPECT_EQ (ChangeFields::readColour (change (json), "color", colour), "color must look like \"#3498db\"") << json;
    EXPECT_EQ (colour, 0xff3498dbu);
}

TEST (ChangeFields, ChecksTheListAndReadsTheNames)
{
    EXPECT_EQ (ChangeFields::checkList (change ("[{}]")), "");
    EXPECT_EQ (ChangeFields::checkList (change ("[]")), "changes must be an array of 1..50 objects");
    EXPECT_EQ (ChangeFields::checkList (change ("{}")), "changes must be an array of 1..50 objects");

    juce::String operation, name, newName;
    const juce::StringArray known { "operation", "name", "new_name" };
    // Unknown keys are checked before types, so x is reported although operation has the wrong
    // type too. In the next call both types are wrong and operation comes first.
    EXPECT_EQ (ChangeFields::readHeader (change (R"({"x": 1, "operation": 1})"), known, operation, name, newName),
               "unknown field 'x' (known: operation, name, new_name)");
    EXPECT_EQ (ChangeFields::readHeader (change (R"({"operation": 1, "name": 2})"), known, operation, name, newName),
               "operation must be a string");
    EXPECT_EQ (ChangeFields::readHeader (change (R"({"name": 2})"), known, operation, name, newName), "name must be a string");
    // The texts are trimmed, and the absent name is no error: it stays empty.
    EXPECT_EQ (ChangeFields::readHeader (change (R"({"operation": " update ", "new_name": " B "})"), known, operation, name, newName), "");
    EXPECT_EQ (operation, "update");
    EXPECT_EQ (name, "");
    EXPECT_EQ (newName, "B");
}

/*
 * Runs a table of typed tempos through the validator, which returns an empty string for accepted
 * text and one fixed message otherwise.
 */
#include "ui/fileops/FileTempoInput.h"

#include <gtest/gtest.h>

TEST (FileTempoInput, ValidatorTable)
{
    const juce::String refusal ("Please enter a whole number between 20 and 1000.");
    // Leading zeros and outer spaces are accepted; a sign, a decimal point or an exponent is
    // refused.
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        { "0120", true },  { " 128 ", true }, { "20", true },     { "1000", true },  { "19", false },
        { "1001", false }, { "120.5", false }, { "-120", false }, { "+120", false }, { "1e3", false },
        { "", false },     { "   ", false },   { "12a", false },  { "000000000000000000000000000120", true },
        { "123456789012345678901234567890", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quillo::ui::tempoInputError (c.text), c.accepted ? juce::String() : refusal) << "\"" << c.text << "\"";
}

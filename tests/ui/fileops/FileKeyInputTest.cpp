/*
 * Checks the key field's validator, which returns an empty string for accepted text and the
 * refusal message otherwise, and the text the field starts with.
 */
#include "ui/fileops/FileKeyInput.h"

#include <gtest/gtest.h>

TEST (FileKeyInput, ValidatorAndInitialText)
{
    const juce::String refusal ("Please enter a key like C, F# min or Bb maj, or leave the field empty.");
    for (const char* accepted : { "", "   ", "C", "c minor", "Am", "Bb maj", "F# min" })
        EXPECT_EQ (quillo::ui::keyInputError (accepted), juce::String()) << accepted;
    for (const char* refused : { "H", "xyz" })
        EXPECT_EQ (quillo::ui::keyInputError (refused), refusal) << refused;

    EXPECT_EQ (quillo::ui::keyInputInitialText ("-"), "");
    // The trailing "(guess)" is cut off, and a lone "-" starts the field empty.
    EXPECT_EQ (quillo::ui::keyInputInitialText ("F# min (guess)"), "F# min");
    EXPECT_EQ (quillo::ui::keyInputInitialText (" C "), "C");
    EXPECT_EQ (quillo::ui::keyInputInitialText (""), "");
}

/*
 * Turns set names, including hostile or blank ones, into file names and checks that each file
 * lands directly in the sets folder.
 */
#include "core/stack/MidiStackSetFiles.h"

#include "app/paths/PathProvider.h"

#include <gtest/gtest.h>

TEST (MidiStackSetFiles, NamesBecomeLegalFilesInsideTheSetsFolder)
{
    const auto sets = MidiStackSetFiles::getSetsFolder();
    EXPECT_EQ (sets, PathProvider::forUser().dataFolder.getChildFile ("sets"));

    struct Case
    {
        const char* name;
        const char* fileName;
    };
    // Separators, colons and leading dots are dropped; a name with nothing left becomes "Untitled
    // Set".
    const std::vector<Case> cases {
        { "Night Drive", "Night Drive.json" },
        { "  Spaced  ", "Spaced.json" },
        { "../../escape", "escape.json" },
        { "..", "Untitled Set.json" },
        { "a/b\\c:d", "abcd.json" },
        { "", "Untitled Set.json" },
        { "   ", "Untitled Set.json" },
        { ".hidden", "hidden.json" },
        { "~set", "~set.json" }, // not a home path
        { "~/x", "~x.json" },
    };
    for (const auto& c : cases)
    {
        const auto file = MidiStackSetFiles::fileForSetName (c.name);
        EXPECT_EQ (file.getFileName(), juce::String (c.fileName)) << c.name;
        // The file name alone would also match for a path outside the folder, so the parent is
        // compared too.
        EXPECT_EQ (file.getParentDirectory(), sets) << c.name;
    }
    // Without a folder there is no file either, not one relative to the working directory.
    EXPECT_EQ (MidiStackSetFiles::fileForSetName ("x", juce::File()), juce::File());
}

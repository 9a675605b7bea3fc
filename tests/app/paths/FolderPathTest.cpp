/*
 * Runs a table of folder spellings through FolderPath::normalised and expects a single text for
 * each folder, without touching the disk. Repeated and trailing slashes go, and "." and ".." are
 * resolved. A relative or empty path gives an empty text.
 */
#include "app/paths/FolderPath.h"

#include <gtest/gtest.h>

TEST (FolderPath, EveryWayOfWritingAFolderGivesOneText)
{
    struct Case
    {
        const char* given;
        const char* expected;
    };
    // Only whole "." parts are dropped, so "/x/y." and "/x/.y" keep their dots, and spaces stay.
    const Case cases[] {
        { "/x/y", "/x/y" },          { "/x/y/", "/x/y" },      { "/x/y///", "/x/y" },   { "/x//y", "/x/y" },
        { "//x/y", "/x/y" },         { "///x//y//", "/x/y" },  { "/x/./y", "/x/y" },    { "/x/y/.", "/x/y" },
        { "/x/y/./", "/x/y" },       { "/x/y/./.", "/x/y" },   { "/x/z/../y", "/x/y" }, { "/", "/" },
        { "//", "/" },               { "/.", "/" },            { "/x/y.", "/x/y." },    { "/x/.y/", "/x/.y" },
        { "/x/ y /", "/x/ y " },     { "", "" },               { "x/y", "" },           { "./x", "" },
        // A ".." at the root stays there.
        { "/../x", "/x" },           { "/../~x", "/~x" },      { "/x/../../y", "/y" },  { "/x/y/..", "/x" },
        { "/..", "/" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quillo::FolderPath::normalised (c.given), juce::String (c.expected)) << c.given;
}

/*
 * Exercises the rewriting of stored paths after a folder or volume has moved. One part replaces
 * the longest matching prefix, another proposes the same path on other volumes, and small helpers
 * trim roots and rebuild single file paths. Paths are treated as text, so nothing here needs to
 * exist on disk.
 */
#include "library/records/PathPrefixRelocator.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace PathPrefixRelocator;

TEST (PathPrefixRelocator, LongestCoveringPrefixWins)
{
    // The shorter prefix stands first to show that length decides, not order; between the two
    // equal "/A/B" entries the first wins.
    const std::vector<PathPrefixRelocation> relocations { { "/A", "/X" }, { "/A/B", "/Y" }, { "/A/B", "/Z" } };
    // A prefix must end at a separator, so "/A/Bz" falls back to "/A", and letter case counts.
    // "/A//B" is not covered by "/A/B" either; "/A" takes it and the doubled slash shrinks to one.
    // A "~" after a slash is an ordinary name, not a home folder.
    const std::pair<const char*, std::optional<juce::String>> cases[] = {
        { "/A/B/c.mid", juce::String ("/Y/c.mid") },
        { "/A/Bz/c.mid", juce::String ("/X/Bz/c.mid") },
        { "/A", juce::String ("/X") },
        { "/A/B", juce::String ("/Y") },
        { "/Ab/c.mid", std::nullopt },
        { "/a/B/c.mid", std::nullopt },
        { "", std::nullopt },
        { "/A//B/c.mid", juce::String ("/X/B/c.mid") },
        { "/A\\B\\c.mid", juce::String ("/X/B\\c.mid") },
        { "/A/~c.mid", juce::String ("/X/~c.mid") },
        { "/A/B/~", juce::String ("/Y/~") },
        { "/A/~root/c.mid", juce::String ("/X/~root/c.mid") },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ (relocatePathByPrefix (path, relocations), expected) << path;
    EXPECT_EQ (relocatePathByPrefix ("/A/x", {}), std::nullopt);
    // An empty prefix covers nothing; otherwise it would match every path.
    EXPECT_EQ (relocatePathByPrefix ("/A/x", { { "", "/X" } }), std::nullopt);
}

TEST (PathPrefixRelocator, VolumeSwapCandidates)
{
    struct Case
    {
        const char* path;
        juce::StringArray roots;
        juce::StringArray expected;
    };
    // Candidates keep the order of the roots, without duplicates. "/Volumes/old/" yields none,
    // since it differs from the path's own volume in letter case alone. Below /media the volume is
    // the folder after the user's name, so "/media/me" has none to swap.
    const Case cases[] = {
        { "/Volumes/Old/Loops/Drums", { "/Volumes/New", "/Volumes/old/", "/Volumes/Other", "/Volumes/New" },
          { "/Volumes/New/Loops/Drums", "/Volumes/Other/Loops/Drums" } },
        { "/Users/me/Loops", { "/Volumes/New" }, {} },
        { "/Volumes/", { "/Volumes/New" }, {} },
        { "C:\\Loops", { "D:" }, { "D:\\Loops" } },
        { " /Volumes/Old/ ", { " /Volumes/New/ ", "" }, { "/Volumes/New" } },
        { "/media/me/Stick/Loops", { "/media/me/Disk", "/run/media/me/Stick" }, { "/media/me/Disk/Loops", "/run/media/me/Stick/Loops" } },
        { "/media/me", { "/media/me/Disk" }, {} },
        { "/mnt/usb/Loops", { "/mnt/usb2" }, { "/mnt/usb2/Loops" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (deriveVolumeSwapCandidates (c.path, c.roots), c.expected) << c.path;
}

TEST (PathPrefixRelocator, VolumeSwapCandidatesBelowGivenMountFolders)
{
    struct Case
    {
        const char* path;
        juce::StringArray roots, mounts, expected;
    };
    // Each direct child of a given mount folder counts as a volume. The mount folder itself does
    // not, nor does "/tmp/vx", which merely begins with the same letters. A mount of "/" gives no
    // candidate for "/home/me/Loops".
    const Case cases[] = {
        { "/tmp/v/Old/MIDI", { "/tmp/v/New", "/tmp/v/Old" }, { "/tmp/v" }, { "/tmp/v/New/MIDI" } },
        { "/tmp/v/Old", { "/tmp/v/New" }, { "/tmp/v/" }, { "/tmp/v/New" } },
        { "/tmp/vx/Old/MIDI", { "/tmp/v/New" }, { "/tmp/v" }, {} },
        { "/tmp/v", { "/tmp/v/New" }, { "/tmp/v" }, {} },
        { "/media/me/Stick/Loops", { "/media/me/Disk" }, { "/Volumes", "/media/me" }, { "/media/me/Disk/Loops" } },
        { "/home/me/Loops", { "/media/me/Disk" }, { "/media/me", "/" }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (deriveVolumeSwapCandidates (c.path, c.roots, c.mounts), c.expected) << c.path;
}

TEST (PathPrefixRelocator, RootsChildrenAndFilePaths)
{
    // Spaces and closing separators go, but a lone "/" stays, as trimming it would leave no path.
    EXPECT_EQ (trimRoot ("  /A/B//  "), "/A/B");
    EXPECT_EQ (trimRoot ("/"), "/");
    EXPECT_EQ (trimRoot ("C:\\"), "C:");

    EXPECT_TRUE (isChildPath ("/A/B/c", "/A/B"));
    EXPECT_TRUE (isChildPath ("/A/B/c", "/A/B/"));
    // A folder is not its own child.
    EXPECT_FALSE (isChildPath ("/A/B", "/A/B"));
    EXPECT_FALSE (isChildPath ("/A/Bc", "/A/B"));

    // Starts as true, so the first call has to clear it. A stored relative path is used directly;
    // when it is empty, the part below the old root is cut from the full path and the flag is set.
    // A file outside the old root then gives an empty result.
    bool fallback = true;
    EXPECT_EQ (buildRelocatedFilePath ("/A", "/X", "/A/sub/c.mid", "sub/c.mid", &fallback), "/X/sub/c.mid");
    EXPECT_FALSE (fallback);
    EXPECT_EQ (buildRelocatedFilePath ("/A", "/X", "/A/sub/c.mid", "", &fallback), "/X/sub/c.mid");
    EXPECT_TRUE (fallback);
    EXPECT_EQ (buildRelocatedFilePath ("/A", "/X", "/Elsewhere/c.mid", "", &fallback), "");
}

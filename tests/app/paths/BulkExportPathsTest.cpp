/*
 * Checks how bulk export chooses its target paths: whether a file lies within a folder, where a
 * library file lands when its subfolders are mirrored, and which free name a file or folder gets.
 * Tests that depend on existing files build them in a temporary tree, while the others use path
 * texts alone. A name or source that would lead outside the target gives an empty juce::File.
 */
#include "app/paths/BulkExportPaths.h"

#include <gtest/gtest.h>

namespace
{
// The destructor's body runs before the members are destroyed, so the whole tree is gone before
// the TemporaryFile cleans up its own path.
struct Tree
{
    juce::TemporaryFile holder;
    // Taken from holder, which must therefore stay declared above it.
    juce::File root = holder.getFile();

    Tree() { root.createDirectory(); }
    ~Tree() { root.deleteRecursively(); }

    // Creating a file also creates its missing parent folders, so one call sets up a whole branch.
    juce::File make (const juce::String& path) const
    {
        const auto f = root.getChildFile (path);
        f.create();
        return f;
    }
};
} // namespace

TEST (BulkExportPaths, SameOrInside)
{
    const juce::File beats ("/music/Beats");
    EXPECT_TRUE (BulkExportPaths::isSameOrInside (beats, beats));
    EXPECT_TRUE (BulkExportPaths::isSameOrInside (beats, juce::File ("/music/Beats/Rock/a.mid")));
    EXPECT_FALSE (BulkExportPaths::isSameOrInside (beats, juce::File ("/music")));
    // Sharing the first characters is not enough: "Beats Old" is a sibling of "Beats", not
    // something inside it.
    EXPECT_FALSE (BulkExportPaths::isSameOrInside (beats, juce::File ("/music/Beats Old")));
    EXPECT_FALSE (BulkExportPaths::isSameOrInside (beats, juce::File ("/music/Beats Old/a.mid")));
    // Two empty files compare equal, yet an empty path contains nothing.
    EXPECT_FALSE (BulkExportPaths::isSameOrInside (juce::File(), juce::File()));
}

TEST (BulkExportPaths, MirroredTargetFiles)
{
    Tree t;
    const auto library = t.root.getChildFile ("Library");
    const auto out = t.root.getChildFile ("Out");
    const auto beat = t.make ("Library/Drums/Rock/beat.mid");

    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, beat, out, "beat"), out.getChildFile ("Drums/Rock/beat.mid"));
    EXPECT_FALSE (out.exists()); // nothing is created

    t.make ("Out/Drums/Rock/beat.mid");
    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, beat, out, "beat"), out.getChildFile ("Drums/Rock/beat_1.mid"));
    // A folder occupies a name as much as a file does, so the number moves on from 1 to 2.
    out.getChildFile ("Drums/Rock/beat_1.mid").createDirectory();
    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, beat, out, "beat"), out.getChildFile ("Drums/Rock/beat_2.mid"));

    const auto direct = t.make ("Library/top.mid");
    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, direct, out, "top"), out.getChildFile ("top.mid"));

    const auto loop = t.make ("Library/loop");
    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, loop, out, "loop"), out.getChildFile ("loop"));
    // Without an extension the number simply goes at the end.
    t.make ("Out/loop");
    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, loop, out, "loop"), out.getChildFile ("loop_1"));

    // A source outside the library has no relative path to mirror, so there is no target.
    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, t.make ("Elsewhere/x.mid"), out, "x"), juce::File());
    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, beat, out, ""), juce::File());
    for (const auto* escaping : { "../beat", "a/b", "..", "/tmp/beat" })
        EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, beat, out, escaping), juce::File()) << escaping;
    // JUCE's getChildFile can take a name starting with "~" for an absolute path. The result must
    // still lie in the mirrored folder.
    EXPECT_EQ (BulkExportPaths::mirroredTargetFile (library, beat, out, "~beat").getParentDirectory(), out.getChildFile ("Drums/Rock"));
}

TEST (BulkExportPaths, UniqueChildFolders)
{
    Tree t;
    const auto out = t.root.getChildFile ("Out");
    EXPECT_EQ (BulkExportPaths::uniqueChildFolder (out, "Drums"), out.getChildFile ("Drums"));
    out.getChildFile ("Drums").createDirectory();
    // Folders are numbered with a space and from 2, unlike files, which start at "_1".
    EXPECT_EQ (BulkExportPaths::uniqueChildFolder (out, "Drums"), out.getChildFile ("Drums 2"));
    out.getChildFile ("Drums 2").create(); // a file takes the name too
    EXPECT_EQ (BulkExportPaths::uniqueChildFolder (out, "Drums"), out.getChildFile ("Drums 3"));
    EXPECT_FALSE (out.getChildFile ("Drums 3").exists());

    EXPECT_EQ (BulkExportPaths::uniqueChildFolder (out, ""), juce::File());
    EXPECT_EQ (BulkExportPaths::uniqueChildFolder (out, "../Drums"), juce::File());
}

TEST (BulkExportPaths, PlainChildFiles)
{
    const juce::File folder ("/data/x");
    EXPECT_EQ (BulkExportPaths::plainChildFile (folder, "a.csv").getFullPathName(), "/data/x/a.csv");
    // Only a whole name of "." or ".." is refused; a leading tilde or dots within a name are
    // ordinary characters.
    EXPECT_EQ (BulkExportPaths::plainChildFile (folder, "~a").getFullPathName(), "/data/x/~a");
    EXPECT_EQ (BulkExportPaths::plainChildFile (folder, "a..b").getFullPathName(), "/data/x/a..b");
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ (BulkExportPaths::plainChildFile (juce::File ("/"), "a").getFullPathName(), "/a");
    // The backslash is refused as well, although it is no separator in these paths.
    for (const auto* bad : { "", ".", "..", "a/b", "/abs", "a\\b" })
        EXPECT_EQ (BulkExportPaths::plainChildFile (folder, bad), juce::File()) << bad;
    EXPECT_EQ (BulkExportPaths::plainChildFile (juce::File(), "a"), juce::File());
}

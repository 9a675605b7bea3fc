/*
 * Fills a scratch folder with old and new subfolders and a link, runs scavengeStaleWorkDirs once
 * with a one-hour limit, and checks which entries are gone.
 */
#include "mcp/cores/WorkDirScavenger.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST (WorkDirScavenger, DeletesOnlyOldWorkFoldersAndFollowsNoLinks)
{
    juce::TemporaryFile scratch;
    const auto root = scratch.getFile();
    ASSERT_TRUE (root.createDirectory());
    const auto outside = root.getSiblingFile (root.getFileName() + "_outside");
    ASSERT_TRUE (outside.getChildFile ("keep.txt").create());

    const auto twoHoursAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);
    const auto make = [&] (const juce::String& name, bool old)
    {
        const auto folder = root.getChildFile (name);
        // The inner file has to come first: creating an entry renews the folder's modification
        // time and would undo the ageing below.
        folder.getChildFile ("inner/file.mid").create();
        if (old)
            folder.setLastModificationTime (twoHoursAgo);
        return folder;
    };
    // Age alone is not enough: the name must also begin with one of the known prefixes, compared
    // with case, so "CMD_6" stays.
    const struct
    {
        const char* name;
        bool old;
        bool deleted;
    } cases[] = { { "cmd_1", true, true },      { "rhythm_2", true, true }, { "lx_3", true, true },
                  { "split_4", true, true },    { "cmd_new", false, false }, { "hooks_5", true, false },
                  { "other", true, false },     { "CMD_6", true, false } };
    for (const auto& c : cases)
        make (c.name, c.old);

    // An old-named link into a folder outside: the link is skipped and its target kept.
    const auto link = root.getChildFile ("cmd_link");
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    // The limit is 3600000 ms, one hour, against an age of two. The four deleted rows make up the
    // result.
    EXPECT_EQ (quillo::mcp::scavengeStaleWorkDirs (root, 3600000), 4);
    for (const auto& c : cases)
        EXPECT_EQ (root.getChildFile (c.name).exists(), ! c.deleted) << c.name;
    EXPECT_TRUE (outside.getChildFile ("keep.txt").existsAsFile());

    EXPECT_EQ (quillo::mcp::scavengeStaleWorkDirs (root.getChildFile ("missing"), 0), 0);
    EXPECT_EQ (quillo::mcp::scavengeStaleWorkDirs (juce::File(), 0), 0);
    // The outside folder is a sibling of root, so it needs a delete of its own.
    root.deleteRecursively();
    outside.deleteRecursively();
}

#include "ui/rhythm/RhythmSessionFolders.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
constexpr juce::int64 hourMs = 60 * 60 * 1000;

juce::File freshRoot()
{
    auto root = quillo::test::TestHome::folder().getChildFile ("rhythm-" + juce::Uuid().toString());
    root.createDirectory();
    return root;
}

juce::File sessionAged (const juce::File& root, const juce::String& name, juce::int64 ageMs, juce::int64 nowMs)
{
    // Built by hand: getChildFile reads a name that starts with "~" as a home path.
    auto folder = juce::File (root.getFullPathName() + "/" + name);
    folder.getChildFile ("1").createDirectory();
    folder.getChildFile ("1").getChildFile ("a.mid").replaceWithText ("x");
    folder.setLastModificationTime (juce::Time (nowMs - ageMs));
    return folder;
}

TEST (RhythmSessionFolders, OnlyExpiredUnstampedFoldersOfOthersGo)
{
    const auto root = freshRoot();
    const auto now = juce::Time::currentTimeMillis();
    const auto old = sessionAged (root, "old", 25 * hourMs, now);
    const auto recent = sessionAged (root, "recent", hourMs, now);
    const auto own = sessionAged (root, "own", 30 * hourMs, now);

    // A panel still open elsewhere refreshed its stamp; its folder itself is old.
    const auto stamped = root.getChildFile ("stamped");
    ASSERT_TRUE (RhythmSessionFolders::refreshStamp (stamped));
    stamped.setLastModificationTime (juce::Time (now - 40 * hourMs));

    EXPECT_EQ (RhythmSessionFolders::removeExpired (root, own, now), 1);
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (recent.isDirectory());
    EXPECT_TRUE (own.isDirectory());
    EXPECT_TRUE (stamped.isDirectory());
    root.deleteRecursively();
}

TEST (RhythmSessionFolders, LinksAreNeverFollowedOrRemoved)
{
    const auto root = freshRoot();
    const auto now = juce::Time::currentTimeMillis();
    const auto outside = quillo::test::TestHome::folder().getChildFile ("outside-" + juce::Uuid().toString());
    outside.getChildFile ("keep.mid").create();
    outside.setLastModificationTime (juce::Time (now - 50 * hourMs));
    const auto link = root.getChildFile ("linked");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));

    // An expired real folder holding a link to the outside folder.
    const auto old = sessionAged (root, "old", 25 * hourMs, now);
    ASSERT_TRUE (outside.createSymbolicLink (old.getChildFile ("1").getChildFile ("away"), true));
    old.setLastModificationTime (juce::Time (now - 25 * hourMs));

    EXPECT_EQ (RhythmSessionFolders::removeExpired (root, root.getChildFile ("own"), now), 1);
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (outside.getChildFile ("keep.mid").existsAsFile()) << "nothing behind a link is touched";
    root.deleteRecursively();
    outside.deleteRecursively();
}

// An expired session folder whose name starts with "~" is the root's own child: the
// framework's join reads "~name" as that user's home, or, with no such user, as a
// folder in the working folder, which the purge then deleted instead.
TEST (RhythmSessionFolders, AFolderNamedWithATildeIsTheRootsOwn)
{
    const auto root = freshRoot();
    const auto now = juce::Time::currentTimeMillis();
    const auto name = "~nobody-" + juce::Uuid().toString();
    const auto old = sessionAged (root, name, 25 * hourMs, now);
    const auto working = quillo::test::TestHome::folder().getChildFile ("working-" + juce::Uuid().toString());
    const auto bystander = sessionAged (working, name, 25 * hourMs, now);

    const auto oldWorking = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (working.setAsCurrentWorkingDirectory());
    const auto removed = RhythmSessionFolders::removeExpired (root, root.getChildFile ("own"), now);
    oldWorking.setAsCurrentWorkingDirectory();

    EXPECT_EQ (removed, 1);
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (bystander.getChildFile ("1").getChildFile ("a.mid").existsAsFile()) << "the working folder's folder of that name is kept";
    root.deleteRecursively();
    working.deleteRecursively();
}
} // namespace

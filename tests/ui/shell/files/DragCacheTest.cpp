/*
 * Checks which entries removeStale deletes from a cache folder, and the count it returns. Each
 * test builds a real directory tree under a fresh temporary path, backdates folders against one
 * fixed "now", and passes that same "now" to removeStale, so no result depends on how long the
 * test runs.
 */
#include "ui/shell/files/DragCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace DragCache = quillo::ui::DragCache;

namespace
{
constexpr juce::int64 hourMs = 60LL * 60 * 1000;

void setModified (const juce::File& f, juce::int64 ms)
{
    // A fatal assertion needs a function returning void; it ends only this helper, not the calling
    // test.
    ASSERT_TRUE (f.setLastModificationTime (juce::Time (ms)));
}

class DragCacheTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order: root needs scratch, and cache needs root.
    juce::TemporaryFile scratch;
    juce::File root = scratch.getFile();
    juce::File cache = root.getChildFile ("quillo_drag");
    juce::int64 now = juce::Time::currentTimeMillis();

    void SetUp() override { ASSERT_TRUE (cache.createDirectory()); }
    // False keeps the deletion from following the symbolic links a test leaves behind.
    void TearDown() override { root.deleteRecursively (false); }

    juce::File stagedFolder (const char* name, juce::int64 ageMs, juce::File parent = {})
    {
        auto folder = (parent == juce::File() ? cache : parent).getChildFile (name);
        EXPECT_TRUE (folder.getChildFile ("a.mid").create());
        // The date is set last, because creating a.mid inside the folder renews the folder's own
        // modification time.
        setModified (folder, now - ageMs);
        return folder;
    }
};
} // namespace

TEST_F (DragCacheTest, OnlyStaleStagingFoldersGo)
{
    const auto fresh = stagedFolder ("folder-fresh", 23 * hourMs);
    const auto stale = stagedFolder ("folder-stale", 25 * hourMs);
    // Twice as old as the limit needs, yet kept: its name lacks the "folder-" start.
    const auto other = stagedFolder ("kept-old", 48 * hourMs);
    const auto plainFile = cache.getChildFile ("folder-x");
    ASSERT_TRUE (plainFile.create());
    setModified (plainFile, now - 48 * hourMs);

    EXPECT_EQ (DragCache::removeStale (cache, now), 1);
    EXPECT_TRUE (fresh.isDirectory());
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (other.isDirectory());
    EXPECT_TRUE (plainFile.existsAsFile());
}

TEST_F (DragCacheTest, LinksAreNeverFollowed)
{
    // A link named like a staging folder, pointing at someone's old folder.
    const auto target = stagedFolder ("victim", 48 * hourMs, root);
    const auto link = cache.getChildFile ("folder-y");
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (DragCache::removeStale (cache, now), 0);
    EXPECT_TRUE (target.getChildFile ("a.mid").existsAsFile());
    EXPECT_TRUE (link.isSymbolicLink());

    // The cache folder itself a link to another folder: nothing in it is touched.
    const auto elsewhere = root.getChildFile ("elsewhere");
    // Under a real cache folder this one would go, being 48 hours old and named "folder-old".
    const auto old = stagedFolder ("folder-old", 48 * hourMs, elsewhere);
    const auto linkedCache = root.getChildFile ("linked_drag");
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), linkedCache.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (DragCache::removeStale (linkedCache, now), 0);
    EXPECT_TRUE (old.isDirectory());
}

TEST_F (DragCacheTest, MissingCacheIsNothingToDo)
{
    EXPECT_EQ (DragCache::removeStale (root.getChildFile ("absent"), now), 0);
    EXPECT_EQ (DragCache::folder().getFileName(), "quillo_drag");
}

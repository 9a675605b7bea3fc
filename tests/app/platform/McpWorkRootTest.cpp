/*
 * Checks preparePrivateFolder, which creates a folder or tightens an existing one to mode 0700 and
 * refuses links, plain files and folders of other users, and mcpGenWorkRoot, which picks the
 * working folder's path. The tests make real entries in a scratch folder and read the modes back
 * from the file system.
 */
#include "app/platform/McpWorkRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using quillo::platform::preparePrivateFolder;

namespace
{
int modeOf (const juce::File& folder)
{
    // Zeroed first, so a failed lstat gives mode 0 and the comparison with 0700 fails. lstat
    // describes the entry itself, not the target of a link.
    struct stat info {};
    ::lstat (folder.getFullPathName().toRawUTF8(), &info);
    // The mask drops the file type but keeps the set-ID and sticky bits, so one of those left on a
    // folder also shows.
    return (int) (info.st_mode & 07777);
}
} // namespace

TEST (McpWorkRoot, PrivateFolderIsCreatedOrTightenedTo0700)
{
    juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory());

    const auto fresh = scratch.getFile().getChildFile ("fresh");
    EXPECT_TRUE (preparePrivateFolder (fresh));
    EXPECT_EQ (modeOf (fresh), 0700);

    const auto loose = scratch.getFile().getChildFile ("loose");
    // The umask cuts the mode given to mkdir, for example to 0755, so the chmod below is what
    // really opens the folder to everyone.
    ASSERT_EQ (::mkdir (loose.getFullPathName().toRawUTF8(), 0777), 0);
    ::chmod (loose.getFullPathName().toRawUTF8(), 0777);
    EXPECT_TRUE (preparePrivateFolder (loose));
    EXPECT_EQ (modeOf (loose), 0700);

    scratch.getFile().deleteRecursively();
}

TEST (McpWorkRoot, LinksFilesAndOtherUsersFoldersAreRefused)
{
    juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory());
    const auto target = scratch.getFile().getChildFile ("target");
    ASSERT_TRUE (target.createDirectory());

    const auto link = scratch.getFile().getChildFile ("link");
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (preparePrivateFolder (link));

    const auto plainFile = scratch.getFile().getChildFile ("file");
    plainFile.replaceWithText ("x");
    EXPECT_FALSE (preparePrivateFolder (plainFile));

    const auto foreign = scratch.getFile().getChildFile ("foreign");
    ASSERT_TRUE (foreign.createDirectory());
    // Giving a folder to another user takes root's rights, so this case runs only as root.
    if (::geteuid() == 0)
    {
        ASSERT_EQ (::chown (foreign.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        EXPECT_FALSE (preparePrivateFolder (foreign));
    }

    scratch.getFile().deleteRecursively();
}

TEST (McpWorkRoot, FollowsTheRuntimeFolderElseTmp)
{
    juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory());
    ::setenv ("XDG_RUNTIME_DIR", scratch.getFile().getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (quillo::platform::mcpGenWorkRoot(), scratch.getFile().getChildFile ("quillo_mcp_gen"));
    ::unsetenv ("XDG_RUNTIME_DIR");
    // /tmp is shared by all users, so the name carries the user id: id 1000 gives
    // /tmp/quillo_mcp_gen-1000.
    EXPECT_EQ (quillo::platform::mcpGenWorkRoot().getFullPathName(),
               "/tmp/quillo_mcp_gen-" + juce::String ((int) ::geteuid()));
    scratch.getFile().deleteRecursively();
}

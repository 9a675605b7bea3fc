/*
 * Exercises noReplaceRename, which gives a staged file its final name without overwriting what
 * already has that name. It tries a hard link first, then an exclusive rename, and a plain rename
 * after an lstat only where neither is supported. The return value tells success, and the `exists`
 * flag tells a taken name from other failures. ScopedNoReplaceErrors injects errors for the first
 * two steps, so the fallbacks can be reached on a file system that supports both.
 */
#include "app/platform/FileSystem.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using quillo::platform::noReplaceRename;
using quillo::test::freshFolder;
using quillo::test::readBytes;
using quillo::test::writeBytes;

TEST (NoReplaceRename, LinksWhereItCanAndNeverReplaces)
{
    // The test home's file system (ext4 here) and tmpfs.
    const quillo::test::TmpfsFolder onTmpfs ("noreplace");
    for (const auto& folder : { freshFolder ("noreplace"), onTmpfs.folder })
    {
        // An empty File in place of the tmpfs folder skips that round, so the test still runs on
        // the other folder.
        if (folder == juce::File())
            continue;
        SCOPED_TRACE (folder.getFullPathName());
        const auto from = folder.getChildFile ("stage");
        const auto to = folder.getChildFile ("final.mid");
        writeBytes (from, "new");

        // Starts as true, so the check after the call proves that the call clears it.
        bool exists = true;
        EXPECT_TRUE (noReplaceRename (from, to, exists));
        EXPECT_FALSE (exists);
        EXPECT_EQ (readBytes (to), "new");
        EXPECT_TRUE (from.existsAsFile()) << "a hard link leaves the old name for the caller to remove";

        // After the link both names belong to one file. The final name can still read "new" below
        // only if writeBytes puts a new file under the stage name instead of writing into the
        // shared one.
        writeBytes (from, "other");
        EXPECT_FALSE (noReplaceRename (from, to, exists));
        EXPECT_TRUE (exists);
        EXPECT_EQ (readBytes (to), "new");

        // A missing parent folder is a failure too, but `exists` must be false, or a caller would
        // take the name for occupied.
        const auto missing = folder.getChildFile ("no-such-folder/x.mid");
        EXPECT_FALSE (noReplaceRename (from, missing, exists));
        EXPECT_FALSE (exists);
    }
}

// File systems that make no hard links: the exclusive rename, and where that is
// missing too (EINVAL from renameat2), the plain rename after an lstat.
TEST (NoReplaceRename, CannotLinkFallsBackWithoutReplacing)
{
    // With each of these link errors the call goes on to the exclusive rename. A rename error of 0
    // injects no failure there, while EINVAL sends the call on to the plain rename, so both
    // fallbacks meet the same expectations.
    for (const int linkError : { EPERM, EXDEV, EMLINK, ENOTSUP, EOPNOTSUPP, EINVAL })
        for (const int renameError : { 0, EINVAL })
        {
            SCOPED_TRACE (juce::String (linkError) + "/" + juce::String (renameError));
            // Each round asks for the folder again, because its first call must find `final.mid`
            // free.
            const auto folder = freshFolder ("cannot-link");
            const auto from = folder.getChildFile ("stage");
            const auto to = folder.getChildFile ("final.mid");
            const quillo::test::ScopedNoReplaceErrors injected (linkError, renameError);

            writeBytes (from, "new");
            bool exists = true;
            EXPECT_TRUE (noReplaceRename (from, to, exists));
            EXPECT_FALSE (exists);
            EXPECT_EQ (readBytes (to), "new");
            EXPECT_FALSE (from.exists()) << "a rename moves the file";

            writeBytes (from, "other");
            EXPECT_FALSE (noReplaceRename (from, to, exists));
            EXPECT_TRUE (exists);
            EXPECT_EQ (readBytes (to), "new");

            // A dangling link under the name counts as taken.
            const auto dangling = folder.getChildFile ("dangling.mid");
            ASSERT_EQ (::symlink ("/no/such/target", dangling.getFullPathName().toRawUTF8()), 0);
            // A check that follows links would find nothing here and call the name free, and a
            // plain rename would then replace the link itself.
            EXPECT_FALSE (noReplaceRename (from, dangling, exists));
            EXPECT_TRUE (exists);
            EXPECT_TRUE (dangling.isSymbolicLink());
            EXPECT_EQ (readBytes (from), "other");
        }
}

// EACCES does not mean that hard links are unsupported, so after it the call may try the exclusive
// rename but not the plain one.
TEST (NoReplaceRename, OtherLinkErrorsNeverReachThePlainRename)
{
    const auto folder = freshFolder ("link-refused");
    const auto from = folder.getChildFile ("stage");
    const auto to = folder.getChildFile ("final.mid");
    writeBytes (from, "new");

    {
        // Both steps fail here. A plain rename would have succeeded and created `to`, so its
        // absence shows that the call stopped.
        const quillo::test::ScopedNoReplaceErrors injected (EACCES, EINVAL);
        bool exists = true;
        EXPECT_FALSE (noReplaceRename (from, to, exists));
        EXPECT_FALSE (exists);
        EXPECT_FALSE (to.exists());
    }
    {
        // The exclusive rename still serves when only the link is refused.
        const quillo::test::ScopedNoReplaceErrors injected (EACCES, 0);
        // The stage file is still in place from the failed call above, whose injected errors ended
        // with their block.
        bool exists = true;
        EXPECT_TRUE (noReplaceRename (from, to, exists));
        EXPECT_EQ (readBytes (to), "new");
    }
}

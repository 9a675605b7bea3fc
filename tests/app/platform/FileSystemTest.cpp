/*
 * Checks the file operations on real files in fresh folders: renames, copies and moves that must
 * not overwrite, the test for an exact spelling, link targets, appending and the comparison of
 * paths. Hard and symbolic links made by direct system calls set up what is hard to get otherwise,
 * such as one file under two spellings. Several expectations rely on a file system that tells
 * upper from lower case. The full disk needs two tests that work as a pair: one starts a child run
 * with its own mounts, and the other does the copying inside it.
 */
#include "app/platform/FileSystem.h"
#include "app/platform/SystemInfo.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using quillo::test::freshFolder;
using quillo::test::readBytes;
using quillo::test::writeBytes;

TEST (PlatformFileSystem, RenameWithoutReplacingNeverOverwrites)
{
    const auto folder = freshFolder ("rename");
    const auto source = folder.getChildFile ("a");
    const auto target = folder.getChildFile ("b");
    writeBytes (source, "new");
    writeBytes (target, "kept");

    // A refused rename must leave both files as they were, so the contents of each are checked
    // afterwards.
    EXPECT_FALSE (quillo::platform::renameWithoutReplacing (source, target));
    EXPECT_EQ (readBytes (target), "kept");
    EXPECT_EQ (readBytes (source), "new");

    ASSERT_TRUE (target.deleteFile());
    // The same call succeeds once the name is free, so the refusal above was due to the target
    // alone.
    EXPECT_TRUE (quillo::platform::renameWithoutReplacing (source, target));
    EXPECT_EQ (readBytes (target), "new");
    EXPECT_FALSE (source.exists());
}

TEST (PlatformFileSystem, RenameReplacingSwapsInTheNewFile)
{
    const auto folder = freshFolder ("replace");
    writeBytes (folder.getChildFile ("tmp"), "new");
    writeBytes (folder.getChildFile ("target"), "old");
    // Unlike the rename above, this one must succeed although the target exists.
    EXPECT_TRUE (quillo::platform::renameReplacing (folder.getChildFile ("tmp"), folder.getChildFile ("target")));
    EXPECT_EQ (readBytes (folder.getChildFile ("target")), "new");
    EXPECT_FALSE (folder.getChildFile ("tmp").exists());
}

TEST (PlatformFileSystem, ExactNameCheckAnswersOnlyWhatTheFolderCanTell)
{
    using quillo::platform::ExactName;
    const auto folder = freshFolder ("exact-name");
    writeBytes (folder.getChildFile ("Bass.mid"), "x");
    writeBytes (folder.getChildFile ("123"), "x");
    // gone.mid is the link and "missing" its absent target. The link's own name is in the folder,
    // so it is expected to be present even though it leads nowhere.
    ASSERT_TRUE (folder.getChildFile ("missing").createSymbolicLink (folder.getChildFile ("gone.mid"), false));
    writeBytes (folder.getChildFile ("lead.mid"), "x");
    // Two spellings of one entry, as a folder that ignores case shows them.
    ASSERT_EQ (::link (folder.getChildFile ("lead.mid").getFullPathName().toRawUTF8(),
                       folder.getChildFile ("LEAD.MID").getFullPathName().toRawUTF8()), 0);

    // Bass.mid is on disk, so bass.mid is absent, as is a name below Bass.mid, which is a file and
    // not a folder. lead.mid is unknown because LEAD.MID is a hard link to the same file, and the
    // folder then looks like one that answers to either spelling. "123" has no letter that could
    // be written in another case and is expected to be unknown as well.
    const std::vector<std::pair<juce::File, ExactName>> cases {
        { folder.getChildFile ("Bass.mid"), ExactName::present },
        { folder.getChildFile ("bass.mid"), ExactName::absent },
        { folder.getChildFile ("gone.mid"), ExactName::present },
        { folder.getChildFile ("none.mid"), ExactName::absent },
        { folder.getChildFile ("Bass.mid").getChildFile ("inner.mid"), ExactName::absent },
        { folder.getChildFile ("lead.mid"), ExactName::unknown },
        { folder.getChildFile ("123"), ExactName::unknown },
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ (quillo::platform::checkExactName (file), expected) << file.getFullPathName();
}

// Names that start with "~" are names in their folder. The framework's sibling and
// link target read them as a home folder, or, with no such user, as a path in the
// working folder, which here holds another spelling of the file.
TEST (PlatformFileSystem, NamesStartingWithATildeStayInTheirFolder)
{
    using quillo::platform::ExactName;
    const auto folder = freshFolder ("tilde-names");
    const auto working = freshFolder ("tilde-working");
    ASSERT_TRUE (folder.getChildFile ("Pack").createDirectory());
    writeBytes (folder.getChildFile ("Pack/~Bass.mid"), "x");
    ASSERT_EQ (::link (folder.getChildFile ("Pack/~Bass.mid").getFullPathName().toRawUTF8(),
                       (working.getFullPathName() + "/~BASS.MID").toRawUTF8()), 0);
    // Made by a direct call so that the stored target text itself begins with "~"; in the next
    // link the tilde follows a slash instead.
    ASSERT_EQ (::symlink ("~Bass.mid", folder.getChildFile ("Pack/link.mid").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("Pack/~Bass.mid", folder.getChildFile ("deep.mid").getFullPathName().toRawUTF8()), 0);
    const auto bass = folder.getFullPathName() + "/Pack/~Bass.mid";

    const auto oldWorking = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (working.setAsCurrentWorkingDirectory());
    // The results are gathered while the working folder is changed and compared only after it is
    // restored. An ASSERT that failed in between would leave the test early and the whole process
    // in the wrong folder.
    const auto exact = quillo::platform::checkExactName (juce::File (bass));
    const auto linked = quillo::platform::linkedTarget (folder.getChildFile ("Pack/link.mid")).getFullPathName();
    const auto deep = quillo::platform::linkedTarget (folder.getChildFile ("deep.mid")).getFullPathName();
    const auto below = quillo::platform::fileBelow (folder, "Pack/~Bass.mid").getFullPathName();
    // root is a real user on Linux, so a tilde read as a home folder would lead out of the test's
    // folder. The "." part drops out, which leaves ~root/x.mid.
    const auto tildeFirst = quillo::platform::fileBelow (folder, "~root/./x.mid").getFullPathName();
    oldWorking.setAsCurrentWorkingDirectory();

    EXPECT_EQ (exact, ExactName::present);
    EXPECT_EQ (linked, bass);
    EXPECT_EQ (deep, bass);
    EXPECT_EQ (below, bass);
    EXPECT_EQ (tildeFirst, folder.getFullPathName() + "/~root/x.mid");
    // An empty path means the folder itself, and in the next check ".." removes the part before
    // it, so Pack/../a.mid ends as a.mid.
    EXPECT_EQ (quillo::platform::fileBelow (folder, ""), folder);
    EXPECT_EQ (quillo::platform::fileBelow (folder, "Pack/../a.mid").getFullPathName(), folder.getFullPathName() + "/a.mid");
    EXPECT_EQ (quillo::platform::linkedTarget (juce::File (bass)).getFullPathName(), bass) << "a file that is no link is itself";
}

TEST (PlatformFileSystem, AppendCreatesAndAppendsButNeverOpensAFolder)
{
    const auto folder = freshFolder ("append");
    const auto file = folder.getChildFile ("log");
    // The last argument is the number of bytes, 4 for three letters and a line break.
    EXPECT_TRUE (quillo::platform::appendToFile (file, "one\n", 4));
    EXPECT_TRUE (quillo::platform::appendToFile (file, "two\n", 4));
    EXPECT_EQ (readBytes (file), "one\ntwo\n");

    ASSERT_TRUE (folder.getChildFile ("dir").createDirectory());
    EXPECT_FALSE (quillo::platform::appendToFile (folder.getChildFile ("dir"), "x", 1));
}

TEST (PlatformSystemInfo, NamesTheKernelRelease)
{
    const auto text = quillo::platform::operatingSystemText();
    EXPECT_TRUE (text.startsWith ("Linux ")) << text;
    // "Linux " has six characters, so a longer text means that something follows the name.
    EXPECT_GT (text.length(), 6);
}

TEST (PlatformFileSystem, CopiesAndMovesNeverReplaceAFileOrAnEmptyFolder)
{
    const auto folder = freshFolder ("noreplace");
    const auto source = folder.getChildFile ("a.mid");
    writeBytes (source, "new");
    const auto heldByFile = folder.getChildFile ("file.mid");
    writeBytes (heldByFile, "kept");
    const auto heldByFolder = folder.getChildFile ("folder.mid");
    ASSERT_TRUE (heldByFolder.createDirectory());

    // Copy and move are both tried against each kind of occupied name. The source has to survive
    // all four attempts, since the checks after the loop read it again.
    for (const auto& target : { heldByFile, heldByFolder })
    {
        EXPECT_FALSE (quillo::platform::copyWithoutReplacing (source, target)) << target.getFileName();
        EXPECT_FALSE (quillo::platform::moveWithoutReplacing (source, target)) << target.getFileName();
    }
    EXPECT_EQ (readBytes (heldByFile), "kept");
    EXPECT_TRUE (heldByFolder.isDirectory());
    EXPECT_EQ (readBytes (source), "new");
    // No hidden temporary is left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 3);
    // The three entries are a.mid, file.mid and folder.mid. The count above leaves hidden files
    // out and this one includes them, so equal totals mean that nothing hidden remains.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);

    const auto copy = folder.getChildFile ("copy.mid");
    EXPECT_TRUE (quillo::platform::copyWithoutReplacing (source, copy));
    EXPECT_EQ (readBytes (copy), "new");
    EXPECT_EQ (readBytes (source), "new");

    const auto moved = folder.getChildFile ("moved.mid");
    EXPECT_TRUE (quillo::platform::moveWithoutReplacing (source, moved));
    EXPECT_EQ (readBytes (moved), "new");
    EXPECT_FALSE (source.exists());
    // The name again.mid is free, so this fails only because the source has already been moved
    // away.
    EXPECT_FALSE (quillo::platform::moveWithoutReplacing (source, folder.getChildFile ("again.mid")));
}

TEST (PlatformFileSystem, CopyToNewFileSaysWhyItFailed)
{
    const auto folder = freshFolder ("copy-new");
    const auto source = folder.getChildFile ("song.mid");
    writeBytes (source, std::string (100000, 'm')); // more than one buffer
    const auto taken = folder.getChildFile ("taken.mid");
    writeBytes (taken, "kept");

    const struct
    {
        juce::File from, to;
        bool copied;
        // Empty for a copy that worked. A missing source and a missing target folder give the same
        // text.
        const char* cause;
    } cases[] = {
        { source, folder.getChildFile ("copy.mid"), true, "" },
        { source, taken, false, "file exists" },
        { folder.getChildFile ("gone.mid"), folder.getChildFile ("never.mid"), false, "file not found" },
        { source, folder.getChildFile ("no-folder/copy.mid"), false, "file not found" },
    };
    for (const auto& c : cases)
    {
        // A new string for each case, so a cause from an earlier failure cannot show up in a later
        // one.
        juce::String cause;
        EXPECT_EQ (quillo::platform::copyToNewFile (c.from, c.to, &cause), c.copied) << c.to.getFileName();
        EXPECT_EQ (cause, juce::String (c.cause)) << c.to.getFileName();
    }
    EXPECT_EQ (readBytes (folder.getChildFile ("copy.mid")), readBytes (source));
    EXPECT_EQ (readBytes (taken), "kept");
    // The missing source must be noticed without leaving an empty target behind.
    EXPECT_FALSE (folder.getChildFile ("never.mid").exists());
}

// Child side, in a mount namespace of its own: copies onto a full volume fail and leave nothing.
TEST (PlatformFileSystemChild, CopyOntoAFullVolume)
{
    quillo::test::SmallVolume volume ("copy-full", 256);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    // The source lies outside the small volume, so filling the volume does not affect it.
    const auto source = freshFolder ("copy-full-src").getChildFile ("song.mid");
    writeBytes (source, std::string (2000, 'm')); // well inside any write buffer
    // Has to come before the copies, which are meant to find no space left.
    volume.fill();

    juce::String cause;
    EXPECT_FALSE (quillo::platform::copyToNewFile (source, volume.folder.getChildFile ("a.mid"), &cause));
    EXPECT_EQ (cause, "disk full");
    EXPECT_FALSE (quillo::platform::copyWithoutReplacing (source, volume.folder.getChildFile ("b.mid")));
    // Neither failed copy may leave a partial file or a temporary one, so the count covers files
    // and folders of every name.
    EXPECT_EQ (volume.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "only the filler";
}

TEST (PlatformFileSystem, ACopyOntoAFullVolumeFailsInsteadOfLeavingAnEmptyFile)
{
    const auto passed = quillo::test::runWithOwnMounts ("PlatformFileSystemChild.CopyOntoAFullVolume");
    // An empty result means that the child could not be run with its own mounts, which is no
    // failure; otherwise the value tells whether the child test passed.
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}

TEST (PlatformFileSystem, SamePathIsTheExactPathOrTheSameInode)
{
    const auto folder = freshFolder ("samepath");
    const auto a = folder.getChildFile ("Loops");
    ASSERT_TRUE (a.createDirectory());
    EXPECT_TRUE (quillo::platform::samePath (a, folder.getChildFile ("Loops")));
    // Another letter case is another folder on this file system.
    EXPECT_FALSE (quillo::platform::samePath (a, folder.getChildFile ("loops")));
    const auto link = folder.getChildFile ("link");
    ASSERT_TRUE (a.createSymbolicLink (link, true));
    // The two paths differ as text, but the link is followed to the folder and so to the same
    // inode.
    EXPECT_TRUE (quillo::platform::samePath (a, link));
    // Two missing paths are the same only when spelled the same.
    EXPECT_TRUE (quillo::platform::samePath (folder.getChildFile ("gone"), folder.getChildFile ("gone")));
    EXPECT_FALSE (quillo::platform::samePath (folder.getChildFile ("gone"), folder.getChildFile ("Gone")));
}

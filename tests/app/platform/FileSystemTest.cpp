#include "app/platform/FileSystem.h"
#include "app/platform/SystemInfo.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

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

    EXPECT_FALSE (quillo::platform::renameWithoutReplacing (source, target));
    EXPECT_EQ (readBytes (target), "kept");
    EXPECT_EQ (readBytes (source), "new");

    ASSERT_TRUE (target.deleteFile());
    EXPECT_TRUE (quillo::platform::renameWithoutReplacing (source, target));
    EXPECT_EQ (readBytes (target), "new");
    EXPECT_FALSE (source.exists());
}

TEST (PlatformFileSystem, RenameReplacingSwapsInTheNewFile)
{
    const auto folder = freshFolder ("replace");
    writeBytes (folder.getChildFile ("tmp"), "new");
    writeBytes (folder.getChildFile ("target"), "old");
    EXPECT_TRUE (quillo::platform::renameReplacing (folder.getChildFile ("tmp"), folder.getChildFile ("target")));
    EXPECT_EQ (readBytes (folder.getChildFile ("target")), "new");
    EXPECT_FALSE (folder.getChildFile ("tmp").exists());
}

TEST (PlatformFileSystem, AppendCreatesAndAppendsButNeverOpensAFolder)
{
    const auto folder = freshFolder ("append");
    const auto file = folder.getChildFile ("log");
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
    EXPECT_GT (text.length(), 6);
}

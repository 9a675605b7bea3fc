/*
 * Sets a file's time to the nanosecond through utimensat and checks that modificationTimeMs keeps
 * the milliseconds, follows a symbolic link and gives 0 for an absent file.
 */
#include "app/platform/FileTimes.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

TEST (FileTimes, ModificationTimeKeepsMilliseconds)
{
    const auto file = quillo::test::freshFolder ("filetimes").getChildFile ("a.mid");
    quillo::test::writeBytes (file, "MThd");

    // 2023-11-14 22:13:20.123 UTC
    const timespec times[2] { { 1700000000, 123456789 }, { 1700000000, 123456789 } };
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
    // 123456789 ns holds 123 whole milliseconds, so the result is 1700000000 * 1000 + 123.
    EXPECT_EQ (quillo::platform::modificationTimeMs (file), 1700000000123LL);

    // The framework's own time of the same file may lack the milliseconds here.
    EXPECT_EQ (file.getLastModificationTime().toMilliseconds() / 1000, 1700000000LL);

    const auto link = file.getSiblingFile ("link.mid");
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    // The link itself was made just now, so this old time can only come from its target.
    EXPECT_EQ (quillo::platform::modificationTimeMs (link), 1700000000123LL);

    EXPECT_EQ (quillo::platform::modificationTimeMs (file.getSiblingFile ("absent.mid")), 0);
}

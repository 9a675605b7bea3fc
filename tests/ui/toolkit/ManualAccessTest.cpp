#include "ui/toolkit/ManualAccess.h"

#include "app/platform/DesktopOpen.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Points the system data folders at a folder of the test and records what is opened.
struct ManualAccessTest : public ::testing::Test
{
    void SetUp() override
    {
        root = quillo::test::TestHome::folder().getChildFile ("share");
        root.createDirectory();
        ::setenv ("XDG_DATA_DIRS", (root.getFullPathName() + ":/usr/share").toRawUTF8(), 1);
        // The recorder captures this fixture, so TearDown has to remove it before the fixture goes
        // away.
        quillo::platform::setDesktopOpenerForTesting ([this] (const juce::String& target) {
            opened.add (target);
            // With acceptFiles off, only targets that are absolute paths are refused; a web
            // address still succeeds.
            return acceptFiles || ! target.startsWithChar ('/');
        });
    }

    void TearDown() override
    {
        quillo::platform::setDesktopOpenerForTesting (nullptr);
        ::unsetenv ("XDG_DATA_DIRS");
    }

    juce::File manual() const { return root.getChildFile ("Quillo/Quillo_Manual.pdf"); }

    juce::File root;
    juce::StringArray opened;
    bool acceptFiles = true;
};
} // namespace

TEST_F (ManualAccessTest, InstalledFileOpensItself)
{
    ASSERT_TRUE (manual().create());
    EXPECT_EQ (quillo::ui::ManualAccess::installedManual(), manual());
    quillo::ui::ManualAccess::open();
    EXPECT_EQ (opened, juce::StringArray (manual().getFullPathName()));
}

TEST_F (ManualAccessTest, MissingFileFolderOrRefusalOpensTheWebCopy)
{
    quillo::ui::ManualAccess::open(); // nothing there
    ASSERT_TRUE (manual().createDirectory());
    quillo::ui::ManualAccess::open(); // a folder at the path
    // The folder has to go first, as a file cannot be created under a name that a folder holds.
    ASSERT_TRUE (manual().deleteRecursively() && manual().create());
    acceptFiles = false;
    quillo::ui::ManualAccess::open(); // the desktop cannot open it

    const auto web = quillo::ui::ManualAccess::webAddress();
    EXPECT_TRUE (web.startsWith ("https://"));
    juce::StringArray expected;
    // Nothing installed and a folder at the path each lead directly to the web. The refused file
    // is tried first, which adds its path before the third web entry.
    for (const auto& target : { web, web, manual().getFullPathName(), web })
        expected.add (target);
    EXPECT_EQ (opened, expected);
}

TEST (DesktopOpen, EmptyTargetOpensNothing)
{
    EXPECT_FALSE (quillo::platform::openWithDesktop (""));
}

TEST (DesktopOpen, TheOpenersExitStatusIsTheResult)
{
    // A stand-in xdg-open first on the path: it records its one argument and fails
    // for targets ending in "fail".
    const auto bin = quillo::test::TestHome::folder().getChildFile ("fake-opener");
    ASSERT_TRUE (bin.createDirectory());
    const auto record = bin.getChildFile ("args.txt");
    const auto script = bin.getChildFile ("xdg-open");
    // Each call appends the argument count and the first argument, which shows whether the target
    // arrived in one piece.
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + record.getFullPathName()
                                         + "'\ncase \"$1\" in *fail) exit 3;; esac\nexit 0\n", false, false, "\n"));
    ASSERT_TRUE (script.setExecutePermission (true));
    const juce::String oldPath (std::getenv ("PATH"));
    ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    // The blank, the semicolon and the $(...) would be split or run if a shell interpreted the
    // target. The recorded "1|" and the unchanged text prove that it was passed as one plain
    // argument.
    EXPECT_TRUE (quillo::platform::openWithDesktop ("/tmp/a b;$(touch x).pdf"));
    EXPECT_FALSE (quillo::platform::openWithDesktop ("https://example.org/fail"));
    ::setenv ("PATH", oldPath.toRawUTF8(), 1);
    EXPECT_EQ (record.loadFileAsString(), "1|/tmp/a b;$(touch x).pdf\n1|https://example.org/fail\n");
}

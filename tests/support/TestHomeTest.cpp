// Tests that share a test process: each starts in a home folder of its own, as when
// it runs alone.
#include "tests/support/TestHome.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using quillo::test::TestHome;

namespace
{
const char* const sharedProcessRole = "shared-process";
} // namespace

// Child side: the first of two tests in one process leaves a file in its home.
TEST (TestHomeChild, FirstLeavesAFile)
{
    if (quillo::test::childRole() != sharedProcessRole)
        GTEST_SKIP() << "runs only as the child of TestHome.TestsSharingAProcessEachStartInAHomeOfTheirOwn";
    ASSERT_TRUE (TestHome::folder().getChildFile ("left-by-the-first").replaceWithText ("a file"));
}

// Child side: the second finds none of it.
TEST (TestHomeChild, SecondFindsNothingOfIt)
{
    if (quillo::test::childRole() != sharedProcessRole)
        GTEST_SKIP() << "runs only as the child of TestHome.TestsSharingAProcessEachStartInAHomeOfTheirOwn";
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (home, TestHome::folder());
    EXPECT_TRUE (home.getFileName().startsWith ("quillo-test-home-")) << home.getFullPathName();
    EXPECT_FALSE (home.getChildFile ("left-by-the-first").exists());
}

TEST (TestHome, TestsSharingAProcessEachStartInAHomeOfTheirOwn)
{
    EXPECT_EQ (quillo::test::runChildTest ("TestHomeChild.*", { std::string ("QUILLO_TEST_CHILD_ROLE=") + sharedProcessRole }), 0);
}

// Test processes run side by side: a fixed name in the temporary folder must not be shared.
TEST (TestHome, EachTestHasATemporaryFolderOfItsOwn)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    EXPECT_TRUE (temp.isDirectory()) << temp.getFullPathName();
    EXPECT_TRUE (temp.getFileName().startsWith ("quillo-test-tmp-")) << temp.getFullPathName();
    EXPECT_EQ (temp.getParentDirectory(), TestHome::folder().getParentDirectory()) << "inside the process's own folder";
}

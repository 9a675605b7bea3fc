/*
 * Checks that volumeSpaceOf reports a size for an existing folder and a total of 0 bytes for a
 * missing folder or an empty File.
 */
#include "app/platform/VolumeSpace.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

TEST (VolumeSpace, AnExistingFolderHasASizeAMissingOneNone)
{
    const auto space = quillo::platform::volumeSpaceOf (quillo::test::TestHome::folder());
    EXPECT_GT (space.totalBytes, 0u);
    EXPECT_LE (space.freeBytes, space.totalBytes);
    EXPECT_EQ (quillo::platform::volumeSpaceOf (quillo::test::TestHome::folder().getChildFile ("no/such/folder")).totalBytes, 0u);
    EXPECT_EQ (quillo::platform::volumeSpaceOf (juce::File()).totalBytes, 0u);
}

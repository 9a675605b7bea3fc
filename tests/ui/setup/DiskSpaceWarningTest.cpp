/*
 * Checks the low disk space warning at two levels: the plain rules for the limit, the amount text
 * and the probed folder, and the dialog that an editor window brings up. The window tests replace
 * the volume probe, so the test chooses the free space and the machine's real disk plays no part.
 * The mark that the warning was shown belongs to the process and outlives a window, so the fixture
 * clears it before and after each window test.
 */
#include "ui/setup/DiskSpaceWarning.h"

#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/shell/window/StartupSetup.h"

namespace DiskSpaceWarning = quillo::ui::DiskSpaceWarning;
using quillo::platform::VolumeSpace;

namespace
{
constexpr std::uint64_t mib = 1048576ull, gib = 1073741824ull;

// The total is a fixed, nonzero 100 GiB, so the volume counts as readable and the free bytes alone
// decide.
void installProbe (std::uint64_t freeBytes)
{
    DiskSpaceWarning::setProbe ([freeBytes] (const juce::File&) { return VolumeSpace { 100 * gib, freeBytes }; });
}

void installUnknownProbe()
{
    DiskSpaceWarning::setProbe ([] (const juce::File&) { return VolumeSpace {}; });
}

class DiskSpaceWarningWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        DiskSpaceWarning::resetShownForTests();
    }

    void TearDown() override
    {
        // A test's probe may hold a reference to one of its locals, as with `probed` below, and
        // that local is gone by now. The replacement also keeps later windows from warning.
        installUnknownProbe();
        DiskSpaceWarning::resetShownForTests();
        EditorWindowFixture::TearDown();
    }
};
} // namespace

TEST (DiskSpaceWarningRules, TheLimitIsOneByteBelowTwoGibibytes)
{
    // 2 x 1073741824 = 2147483648 bytes is already enough; one byte less is low.
    EXPECT_TRUE (DiskSpaceWarning::isLow ({ 100 * gib, 2147483647ull }));
    EXPECT_FALSE (DiskSpaceWarning::isLow ({ 100 * gib, 2147483648ull }));
    EXPECT_TRUE (DiskSpaceWarning::isLow ({ 100 * gib, 0 }));
    EXPECT_FALSE (DiskSpaceWarning::isLow ({ 0, 0 })); // the size could not be read
}

TEST (DiskSpaceWarningRules, AmountsInGigabytesFromOneGibibyteElseMegabytes)
{
    // 2147483647 bytes is just under 2 GiB but rounds to "2.0 GB", so a volume that counts as low
    // can still read as 2.0 GB. Below 1 GiB, decimals appear only where needed: 812 MiB and a
    // quarter gives "812.25 MB", 1023 MiB gives "1023 MB".
    const std::pair<std::uint64_t, const char*> cases[] = {
        { gib + gib / 2, "1.5 GB" }, { gib, "1.0 GB" }, { 512 * mib, "512 MB" }, { 812 * mib + mib / 4, "812.25 MB" },
        { 2147483647ull, "2.0 GB" }, { 1023 * mib, "1023 MB" }, { 0, "0 MB" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ (DiskSpaceWarning::amountText (bytes), juce::String (text)) << bytes;
}

TEST (DiskSpaceWarningRules, TheNearestExistingFolderIsProbed)
{
    const auto home = quillo::test::TestHome::folder();
    // None of a, b and c exists, so the search climbs past all three to the home folder. The last
    // case climbs as far as the root.
    EXPECT_EQ (DiskSpaceWarning::nearestExistingFolder (home.getChildFile ("a/b/c/library.db")), home);
    ASSERT_TRUE (home.getChildFile ("data").createDirectory());
    EXPECT_EQ (DiskSpaceWarning::nearestExistingFolder (home.getChildFile ("data/library.db")), home.getChildFile ("data"));
    EXPECT_EQ (DiskSpaceWarning::nearestExistingFolder (juce::File ("/no-such-root-folder/x/library.db")), juce::File ("/"));
}

TEST_F (DiskSpaceWarningWindow, ALowVolumeWarnsOncePerProcess)
{
    juce::File probed;
    DiskSpaceWarning::setProbe ([&probed] (const juce::File& folder) {
        probed = folder;
        return VolumeSpace { 100 * gib, gib + gib / 2 };
    });
    editor->getStartupSetup().maybeShowDiskSpaceWarning();
    ASSERT_NE (quillo::test::newestDialog (*editor), nullptr);
    EXPECT_EQ (quillo::test::newestDialogText (*editor),
               "Low Disk Space|This volume has only 1.5 GB of free disk space left. Scanning large folders into the library while the "
               "disk is nearly full can corrupt the library database. Free up some space before adding or scanning many files.");
    // The probe is handed an existing folder, not the path of the database file.
    EXPECT_TRUE (probed.isDirectory());
    quillo::test::answerNewestDialog (*editor, "OK");

    // A second window of the same process stays quiet.
    editor->getStartupSetup().maybeShowDiskSpaceWarning();
    EXPECT_EQ (quillo::test::newestDialog (*editor), nullptr);
}

TEST_F (DiskSpaceWarningWindow, EnoughSpaceOrAnUnreadableVolumeShowsNothing)
{
    installProbe (2147483648ull);
    editor->getStartupSetup().maybeShowDiskSpaceWarning();
    installUnknownProbe();
    editor->getStartupSetup().maybeShowDiskSpaceWarning();
    EXPECT_EQ (quillo::test::newestDialog (*editor), nullptr);
    // Still due for a later window.
    installProbe (512 * mib);
    editor->getStartupSetup().maybeShowDiskSpaceWarning();
    EXPECT_TRUE (quillo::test::newestDialogText (*editor).contains ("only 512 MB of free"));
    quillo::test::answerNewestDialog (*editor, "OK");
}

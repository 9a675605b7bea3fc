/*
 * Checks three parts of the setup logic that need no window: which pages are due for a set of
 * flags, the short name for a host description, and the scan for old data on disk. The first two
 * run a table through one function. The third builds a folder tree with looping links, scans it
 * without and then with a file in it, and deletes it again.
 */
#include "app/legacy/LegacyPresence.h"
#include "tests/support/TestHome.h"
#include "ui/header/DawName.h"
#include "ui/setup/SetupFlow.h"

#include <gtest/gtest.h>

#include <unistd.h>

using quillo::ui::SetupFlow;
using Step = SetupFlow::Step;

TEST (SetupFlowSteps, DuePagesFollowTheSettingsAndTheDisk)
{
    struct Case
    {
        SetupFlow::Inputs in;
        std::vector<Step> steps;
    };
    // Inputs is filled by position, so moving a field changes what these rows mean. Row two
    // differs from row one in the second flag alone, which drops the overview page. In rows three
    // and five the fourth or fifth flag keeps the import page out although the third is set.
    const Case cases[] = {
        { { true, false, true, false, false, true }, { Step::PluginOverview, Step::LegacyImport, Step::UsageConsent } },
        { { true, true, true, false, false, true }, { Step::LegacyImport, Step::UsageConsent } },
        { { false, false, true, true, false, true }, { Step::UsageConsent } },
        { { false, false, true, false, true, false }, {} },
        { { true, false, false, false, false, false }, { Step::PluginOverview } },
        { { false, false, false, false, false, false }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SetupFlow::stepsFor (c.in), c.steps);
}

TEST (QuilloDawShortName, FirstMatchInOrderElseUnchanged)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Bitwig Studio", "Bitwig" },      { "Ableton Live 11", "Ableton" }, { "Apple Logic Pro", "Logic" },
        { "REAPER", "Reaper" },             { "Fruity Loops", "FL Studio" },  { "Avid ProTools", "Pro Tools" },
        { "Propellerhead Reason", "Reason" }, { "Tracktion", "Waveform" },    { "Cakewalk by BandLab", "Cakewalk" },
        { "Some Host", "Some Host" },       { "", "" },
    };
    for (const auto& [description, name] : cases)
        EXPECT_EQ (QuilloDaw::shortName (description), juce::String (name)) << description;
}

TEST (LegacyPresence, AnyFileAtAnyDepthAndALinkLoopEnds)
{
    const auto root = quillo::test::TestHome::folder().getChildFile ("legacy-presence");
    // A file left by an earlier run that stopped half way would make the first checks fail.
    root.deleteRecursively();
    const auto deep = root.getChildFile ("a/b/c");
    ASSERT_TRUE (deep.createDirectory());
    // A loop of links with no file anywhere: the scan must end and find nothing.
    ASSERT_EQ (::symlink (root.getFullPathName().toRawUTF8(), deep.getChildFile ("up").getFullPathName().toRawUTF8()), 0);
    // This link leads to a folder above itself, so there is a second loop that does not pass
    // through the root.
    ASSERT_EQ (::symlink (root.getChildFile ("a").getFullPathName().toRawUTF8(),
                          root.getChildFile ("a/b/side").getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (quillo::legacy::holdsAnyFile (root));
    EXPECT_FALSE (quillo::legacy::legacyDataPresent (root));

    ASSERT_TRUE (deep.getChildFile ("notes.txt").replaceWithText ("x"));
    EXPECT_TRUE (quillo::legacy::holdsAnyFile (root));
    EXPECT_TRUE (quillo::legacy::legacyDataPresent (root));
    EXPECT_FALSE (quillo::legacy::holdsAnyFile (root.getChildFile ("missing")));
    root.deleteRecursively();
}

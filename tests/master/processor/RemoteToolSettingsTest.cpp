// The tool-setting commands through the Doruvu's own loopback server: a patch
// that changes nothing moves no counter, scale types ignore case, drum mappings
// are found by name and reported changed only when they are, and a donor file
// becomes a user groove whose length is told in bars of the base grid.
#include "app/paths/PathProvider.h"
#include "master/transforms/ToolConfigurations.h"
#include "tests/app/AppTestSupport.h"
#include "tests/master/loopback/RemoteDoruvuFixture.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Each test sends a command name and the inside of a JSON object to the server, then checks both
// the reply and the processor's change counters, which it reads directly. The case tables are
// scripts, not independent samples: their rows run in order against one processor, so a row's
// expected counters include what earlier rows changed. Moving or removing a row therefore changes
// the numbers that belong in the rows after it. Some tests also set the configuration on the
// processor itself, to reach a state from which the next command must start.
class RemoteToolSettingsTest : public quillo::test::RemoteDoruvuFixture
{
protected:
    // `members` is JSON text without the outer braces, such as "swing":0. The reply comes back as
    // one line of text, so an equality check covers the whole answer, including a member that a
    // test did not expect.
    std::string send (const juce::String& cmd, const juce::String& members)
    {
        return quillo::test::jsonLine (request (cmd, members));
    }
};

TEST_F (RemoteToolSettingsTest, GrooveAndKeyShiftPatchesMoveTheirCountersOnlyWhenTheyChangeSomething)
{
    auto& p = *rig.processor;
    struct Case
    {
        const char* cmd;
        const char* members;
        std::string reply;
        // Running totals after the row, not the increase it causes.
        uint32_t grooveCount, keyShiftCount;
    };
    // Traced: swing 0 is already set, so both counters stay at 0; timing 130 takes the groove
    // counter to 1; the same timing with enabled false repeats the current state and leaves it at
    // 1. "MAJOR" is accepted and takes the key-shift counter to 1, while the refused "majors"
    // moves nothing.
    const Case cases[] = {
        { "set_groove", R"("swing":0)", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"), 0, 0 },
        { "set_groove", R"("timing":130)", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"), 1, 0 },
        { "set_groove", R"("timing":130,"enabled":false)", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"), 1, 0 },
        { "set_keyshift", R"("scaleType":"MAJOR")", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"), 1, 1 },
        { "set_keyshift", R"("scaleType":"majors")", quillo::test::jsonTextLine (R"({"reqId":7,"ok":false,"error":"unknown scaleType 'majors'"})"), 1, 1 },
        // The current root, not chosen before: only the flag changes.
        { "set_keyshift", R"("targetRoot":0)", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"), 1, 2 },
        { "set_keyshift", R"("targetRoot":0)", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"), 1, 2 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (send (c.cmd, c.members), c.reply) << c.cmd << " " << c.members;
        // Both counters are checked on every row, so a key-shift patch that also counted as a
        // groove change would fail here.
        EXPECT_EQ (p.grooveChangeCounter.load(), c.grooveCount) << c.members;
        EXPECT_EQ (p.keyShiftChangeCounter.load(), c.keyShiftCount) << c.members;
    }
    EXPECT_EQ (p.getToolConfigurations().getGrooveConfig().timing, 130);
    EXPECT_TRUE (p.getToolConfigurations().isGroovePresetDirty());
    EXPECT_TRUE (p.getToolConfigurations().getKeyShiftConfig().targetRootChosen);
}

TEST_F (RemoteToolSettingsTest, DrumMappingsAreChosenByNameAndSwitched)
{
    // File::create also makes missing parent folders, so the writes that follow find drum_mappings
    // in place.
    PathProvider::forUser().dataFolder.getChildFile ("drum_mappings/Kit.csv").create();
    PathProvider::forUser().dataFolder.getChildFile ("drum_mappings/Kit.csv")
        .replaceWithText ("# Quillo Drum Mapping v1.0\n36,C1,Kick,36,C1,Kick,\n38,D1,Snare,40,E1,Snare,\n");
    // A header without rows: the name is found, but choosing it is refused with another error than
    // an unknown name gets.
    PathProvider::forUser().dataFolder.getChildFile ("drum_mappings/Empty.csv").replaceWithText ("# Quillo Drum Mapping v1.0\n");
    struct Case
    {
        const char* members;
        std::string reply;
        uint32_t count;
    };
    // The first row must run while nothing is chosen yet. The three refusals leave the counter at
    // 0. " Kit.CSV" matches despite the space and the case, switches the mapping on without being
    // asked to, and is reported under the file's own name. "Kit" then means the same file, so
    // changed is false and the counter stays at 1. Switching off needs no name because the choice
    // is remembered.
    const Case cases[] = {
        { R"("enabled":true)", quillo::test::jsonTextLine (R"({"reqId":7,"ok":false,"error":"no drum mapping chosen; pass name"})"), 0 },
        { R"("name":"Gone")", quillo::test::jsonTextLine (R"({"reqId":7,"ok":false,"error":"unknown drum mapping 'Gone'"})"), 0 },
        { R"("name":"Empty")", quillo::test::jsonTextLine (R"({"reqId":7,"ok":false,"error":"drum mapping has no rows"})"), 0 },
        { R"("name":" Kit.CSV")",
          quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"state":{"changed":true,"enabled":true,"mapping":"Kit.csv","row_count":2}})"), 1 },
        { R"("name":"Kit")",
          quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"state":{"changed":false,"enabled":true,"mapping":"Kit.csv","row_count":2}})"), 1 },
        { R"("enabled":false)",
          quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"state":{"changed":true,"enabled":false,"mapping":"Kit.csv","row_count":2}})"), 2 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (send ("drummap_select", c.members), c.reply) << c.members;
        EXPECT_EQ (rig.processor->drumMapChangeCounter.load(), c.count) << c.members;
    }
}

// A mapping restored by name whose file went away cannot be switched on or off again without a name.
TEST_F (RemoteToolSettingsTest, AChosenMappingWhoseFileIsGoneNeedsANameAgain)
{
    // A copy is edited and set back as a whole: it keeps a file name but has no loaded rows.
    auto config = rig.processor->getDrumMapConfig();
    config.activeFile = "Gone.csv";
    config.data = nullptr;
    config.enabled = false;
    rig.processor->setDrumMapConfig (config);
    EXPECT_EQ (send ("drummap_select", R"("enabled":true)"),
               quillo::test::jsonTextLine (R"({"reqId":7,"ok":false,"error":"the selected drum mapping file is missing; pass name"})"));
    EXPECT_EQ (rig.processor->drumMapChangeCounter.load(), 0u);
    // The refused command must not leave the flag switched on.
    EXPECT_FALSE (rig.processor->getDrumMapConfig().enabled);
}

// The same mapping chosen again is no change however far the wall clock moved between two
// reads of it: the test above again, in a process whose wall clock runs a second per microsecond.
TEST (RemoteToolSettings, TheSameMappingIsNoChangeWhileTheClockTurns)
{
    // getenv gives null when the variable is unset, and a std::string must not be built from null,
    // hence the test for it below. Options that are set are passed on to the child.
    const auto* asan = std::getenv ("ASAN_OPTIONS");
    // The child test is picked by its full name as text, so renaming that test means changing this
    // string too.
    EXPECT_EQ (quillo::test::runChildTest ("RemoteToolSettingsTest.DrumMappingsAreChosenByNameAndSwitched",
                                           { "LD_PRELOAD=" QUILLO_TEST_FAST_WALL_CLOCK_PRELOAD, "QUILLO_TEST_WALL_CLOCK_RATE=1000000",
                                             // The preloaded library comes before the sanitizer's runtime.
                                             std::string ("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0" }),
               std::optional<int> (0));
}

TEST_F (RemoteToolSettingsTest, ADonorFileBecomesAUserGrooveMeasuredInBarsOfTheBaseGrid)
{
    std::vector<quillo::test::TestNote> notes;
    // At 480 ticks per quarter a sixteenth is 120 ticks, so the sixteen notes fill one 4/4 bar.
    // Odd notes come 20 ticks late: the starts are 0, 140, 240, 380 and so on.
    for (int i = 0; i < 16; ++i)
        notes.push_back ({ 38, i * 120 + (i % 2) * 20, 100 - i, 60 });
    const auto donor = quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (9, notes).writeTo (
        quillo::test::TestHome::folder().getChildFile ("donors/Pocket.mid"));
    const auto silent = quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (9, {}).writeTo (
        quillo::test::TestHome::folder().getChildFile ("donors/Silent.mid"));
    // JSON::toString adds the quotes and escapes the path, so special characters in it keep the
    // request valid.
    const auto path = [] (const juce::File& f) { return "\"path\":" + juce::JSON::toString (f.getFullPathName()); };

    EXPECT_EQ (send ("groove_from_file", path (silent)),
               quillo::test::jsonTextLine (R"({"reqId":7,"ok":false,"error":"no groove found in this file"})"));
    EXPECT_EQ (rig.processor->grooveChangeCounter.load(), 0u);

    const auto reply = quillo::test::parseJson (send ("groove_from_file", path (donor)));
    ASSERT_TRUE ((bool) reply.getProperty ("ok", false)) << quillo::test::jsonLine (reply);
    const auto state = reply.getProperty ("state", {});
    const int steps = state.getProperty ("steps", 0);
    EXPECT_EQ (state.getProperty ("preset_name", {}).toString(), "Pocket");
    // The step count is taken from the reply and the bar length worked out from it: 16 steps are
    // 1.0 bar, 24 would be 1.5.
    EXPECT_DOUBLE_EQ ((double) state.getProperty ("bars", 0.0), steps / 16.0);
    EXPECT_TRUE ((bool) state.getProperty ("enabled", false));
    EXPECT_EQ (rig.processor->grooveChangeCounter.load(), 1u);
    const auto& tools = rig.processor->getToolConfigurations();
    EXPECT_TRUE (tools.getGrooveConfig().enabled);
    // A groove taken from a file counts as an unedited preset, whereas the timing patch in the
    // first test leaves the preset dirty.
    EXPECT_FALSE (tools.isGroovePresetDirty());
    EXPECT_EQ (tools.getGroovePresetName(), "Pocket");
    EXPECT_TRUE (juce::File (tools.getGroovePresetPath()).existsAsFile());

    // Triplet sixteenths: twelve steps to the bar.
    auto config = tools.getGrooveConfig();
    config.base = 2;
    rig.processor->getToolConfigurations().setGrooveConfig (config);
    const auto triplets = quillo::test::parseJson (send ("groove_from_file", path (donor))).getProperty ("state", {});
    // Twelve steps now make 1.0 bar; dividing by 16 as before would give 0.75.
    EXPECT_DOUBLE_EQ ((double) triplets.getProperty ("bars", 0.0), (int) triplets.getProperty ("steps", 0) / 12.0);
    EXPECT_EQ (rig.processor->grooveChangeCounter.load(), 2u);
}
} // namespace

// The get_state document through the Doruvu's own loopback server: members in
// their documented order, cells that list their details only when loaded, the
// audition tempo and where it comes from, and the groove grid by name.
#include "core/stack/MidiStackModel.h"
#include "master/playback/BlockClock.h"
#include "master/state/PluginStateIds.h"
#include "master/transforms/ToolConfigurations.h"
#include "tests/master/loopback/RemoteDoruvuFixture.h"
#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::memberNames;
using Mode = QuilloMasterProcessor::UnifiedOutputMode;

class RemoteStateDocumentTest : public quillo::test::RemoteDoruvuFixture
{
protected:
    // Also checks the outer reply each time, so every test that reads the document covers it. If
    // the state member were missing, the result would be an empty var.
    juce::var state()
    {
        const auto reply = request ("get_state");
        EXPECT_EQ (memberNames (reply), (juce::StringArray { "reqId", "ok", "state" }));
        return reply.getProperty ("state", {});
    }

    // Finds the cell by its position in the arrays and not by its own row or col member, so a
    // comparison of the whole cell checks col as well.
    juce::var cell (const juce::var& document, int row, int col)
    {
        return document["stack"]["rows"][row]["cells"][col];
    }

    // Works on a copy and hands it back with setCell; changing the copy alone would not reach the
    // grid.
    void editCell (int row, int col, std::function<void (MidiStack::Cell&)> edit)
    {
        auto& p = *rig.processor;
        auto c = p.getStackModel().getCell (row, col);
        edit (c);
        p.getStackModel().setCell (row, col, c);
    }

    // The custom internal-synthesiser tempo arrives with a restored project.
    void restoreCustomTempo (double bpm)
    {
        auto& p = *rig.processor;
        juce::MemoryBlock block;
        p.getStateInformation (block);
        // The saved block starts with a four-byte integer and the ValueTree data follows it, hence
        // the offset of 4 and the shorter size.
        auto tree = juce::ValueTree::readFromData (static_cast<const char*> (block.getData()) + 4, block.getSize() - 4);
        // In a helper this only leaves the helper. The test marks the failure and carries on
        // without the new tempo.
        ASSERT_TRUE (tree.isValid());
        tree.setProperty (quillo::master::PluginStateIds::kCustomInternalGmBpmProp, bpm, nullptr);
        juce::MemoryBlock edited;
        {
            juce::MemoryOutputStream out (edited, false);
            // Puts the leading integer back in front of the edited tree, so that the block has the
            // layout it was saved with.
            out.writeInt (*static_cast<const int*> (block.getData()));
            tree.writeToStream (out);
        }
        p.setStateInformation (edited.getData(), (int) edited.getSize());
    }
};

// The name lists are compared in sequence, so a member that moves fails the test just like one
// that is missing or new.
TEST_F (RemoteStateDocumentTest, EmptyGridListsEveryMemberInOrderAndCellsCarryOnlyColumnAndState)
{
    const auto document = state();
    EXPECT_EQ (memberNames (document), (juce::StringArray { "mode", "route", "receiver", "receivers", "audition", "gmInstrument",
                                                             "bpm", "tempoSource", "stack", "groove", "keyShift", "drumMap",
                                                             "stackChordFit" }));
    EXPECT_EQ (memberNames (document["receiver"]), (juce::StringArray { "uuid", "name", "live" }));
    EXPECT_EQ (memberNames (document["audition"]), (juce::StringArray { "playing", "active", "progress", "sourcePath", "status" }));
    EXPECT_EQ (memberNames (document["stack"]), (juce::StringArray { "playingCol", "rows" }));
    EXPECT_EQ (memberNames (document["groove"]), (juce::StringArray { "enabled", "swing", "timing", "velocity", "random", "quantize",
                                                                       "base", "presetName", "dirty" }));
    EXPECT_EQ (memberNames (document["keyShift"]), (juce::StringArray { "enabled", "algorithm", "targetRoot", "targetRootChosen",
                                                                         "scaleType", "foreignNotesMode", "transposeScaleMode" }));
    EXPECT_EQ (memberNames (document["drumMap"]), (juce::StringArray { "enabled", "mapping" }));
    EXPECT_EQ (memberNames (document["stackChordFit"]),
               (juce::StringArray { "enabled", "selectedAnchorRow", "effectiveAnchorRow", "anchorMode" }));
    EXPECT_EQ (quillo::test::jsonLine (document["receiver"]),
               quillo::test::jsonLine (quillo::test::parseJson (R"({"uuid":"","name":"","live":false})")));
    EXPECT_EQ (document["receivers"].size(), 0);
    // -1 means that no column is playing. The liveCol of each row uses the same value below.
    EXPECT_EQ ((int) document["stack"]["playingCol"], -1);

    const auto* rows = document["stack"]["rows"].getArray();
    // getArray gives null when the member is not an array, so this must hold before the size is
    // read.
    ASSERT_NE (rows, nullptr);
    ASSERT_EQ (rows->size(), 4);
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = rows->getReference (r);
        EXPECT_EQ (memberNames (row), (juce::StringArray { "row", "label", "liveCol", "playing", "activeVariation", "cells" }));
        EXPECT_EQ ((int) row["row"], r);
        EXPECT_EQ ((int) row["liveCol"], -1);
        EXPECT_FALSE ((bool) row["playing"]);
        // With only col and state expected, an empty cell that listed a name or a tempo would fail
        // here.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (quillo::test::jsonLine (cell (document, r, c)),
                       "{\"col\": " + std::to_string (c) + ", \"state\": \"empty\"}");
    }
    EXPECT_EQ (document["stackChordFit"]["anchorMode"].toString(), "auto");
    // In auto mode the anchor is picked from what the grid holds; with every cell empty there is
    // none, which reads as -1.
    EXPECT_EQ ((int) document["stackChordFit"]["effectiveAnchorRow"], -1);
}

// The same cell is read twice, first with the default octave and key shift and then with both
// changed, so the two extra members can only come from that change.
TEST_F (RemoteStateDocumentTest, LoadedCellListsOctaveOffsetAndKeyShiftOnlyWhenTheyDifferFromTheDefaults)
{
    rig.putCell (1, 2);
    // Gives the details known values, so the expected document does not depend on what the test
    // pattern would yield.
    editCell (1, 2, [] (MidiStack::Cell& c) {
        c.tempo = 96;
        c.key = "A minor";
        c.type = "bass";
        c.bars = 2;
    });
    auto loaded = cell (state(), 1, 2);
    EXPECT_EQ (memberNames (loaded), (juce::StringArray { "col", "state", "name", "tempo", "key", "type", "bars", "playing",
                                                          "fileMissing" }));
    EXPECT_EQ (quillo::test::jsonLine (loaded),
               quillo::test::jsonLine (quillo::test::parseJson (
                   R"({"col":2,"state":"loaded","name":"grid-1-2-4","tempo":96,"key":"A minor","type":"bass","bars":2,"playing":false,"fileMissing":false})")));

    // Either value differs from its default, so both members appear, and their place is fixed:
    // after bars and before playing.
    editCell (1, 2, [] (MidiStack::Cell& c) {
        c.octaveOffset = -1;
        c.keyShiftEnabled = false;
    });
    loaded = cell (state(), 1, 2);
    EXPECT_EQ (memberNames (loaded), (juce::StringArray { "col", "state", "name", "tempo", "key", "type", "bars", "octaveOffset",
                                                          "keyShiftEnabled", "playing", "fileMissing" }));
    EXPECT_EQ ((int) loaded["octaveOffset"], -1);
    EXPECT_FALSE ((bool) loaded["keyShiftEnabled"]);
    // The neighbour in the same row stays empty, so the edits touched only the one cell.
    EXPECT_EQ (quillo::test::jsonLine (cell (state(), 1, 1)), "{\"col\": 1, \"state\": \"empty\"}");
}

TEST_F (RemoteStateDocumentTest, OutputModeNamesItsRoute)
{
    auto& p = *rig.processor;
    // The mode name and the route name agree only for direct; the other two pairs differ, so both
    // members are needed in the document.
    const std::tuple<Mode, const char*, const char*> cases[] = {
        { Mode::direct, "direct", "direct" },
        { Mode::receiver, "receiver", "viaReceiver" },
        { Mode::systemSynth, "systemSynth", "internalGM" },
    };
    for (const auto& [mode, name, route] : cases)
    {
        p.applyUnifiedOutputMode (mode, false);
        const auto document = state();
        EXPECT_EQ (document["mode"].toString(), name);
        EXPECT_EQ (document["route"].toString(), route);
    }
}

TEST_F (RemoteStateDocumentTest, AuditionTempoFollowsCustomThenHostThenDefault)
{
    auto& p = *rig.processor;
    struct Case
    {
        Mode mode;
        double custom, host, speed;
        double bpm;
        const char* source;
    };
    // A custom tempo is used as it is: 95 stays 95 at speed 2.0. The host and default tempos are
    // multiplied by the speed: 128 * 0.5 = 64 and 120 * 0.5 = 60. A custom or host value of 0
    // means that there is none, which lets the next source apply.
    const Case cases[] = {
        { Mode::systemSynth, 95.0, 128.0, 2.0, 95.0, "custom" },
        { Mode::systemSynth, 0.0, 128.0, 0.5, 64.0, "host" },
        { Mode::systemSynth, 0.0, 0.0, 1.0, 120.0, "default" },
        // The custom tempo belongs to the internal synthesiser only.
        { Mode::receiver, 95.0, 100.0, 1.0, 100.0, "host" },
        { Mode::direct, 95.0, 0.0, 0.5, 60.0, "default" },
    };
    for (const auto& c : cases)
    {
        p.applyUnifiedOutputMode (c.mode, false);
        p.setAuditionSpeed (c.speed);
        restoreCustomTempo (c.custom);
        // Written straight into the block clock in place of a tempo from a running host.
        p.getBlockClock().lastHostBpm = c.host;
        const auto document = state();
        EXPECT_DOUBLE_EQ ((double) document["bpm"], c.bpm) << c.source << " " << c.custom << " " << c.host;
        EXPECT_EQ (document["tempoSource"].toString(), c.source) << c.custom << " " << c.host;
    }
}

TEST_F (RemoteStateDocumentTest, GrooveGridOutsideTheKnownFiveReadsSixteenth)
{
    auto& tools = rig.processor->getToolConfigurations();
    // The known values are 0 to 4. 9 and -1 lie on either side of that range and both read
    // "sixteenth", the same name as 1.
    const std::pair<int, const char*> cases[] = { { 0, "eighth" },       { 1, "sixteenth" },         { 2, "eighth_triplet" },
                                                  { 3, "thirty_second" }, { 4, "sixteenth_triplet" }, { 9, "sixteenth" },
                                                  { -1, "sixteenth" } };
    for (const auto& [base, name] : cases)
    {
        // Starts from the current settings and changes base alone, so the rest of the groove stays
        // as it was.
        auto groove = tools.getGrooveConfig();
        groove.base = base;
        tools.setGrooveConfig (groove);
        EXPECT_EQ (state()["groove"]["base"].toString(), name) << base;
    }
}
} // namespace

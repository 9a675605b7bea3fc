// The DAW setup callout's state from output inputs, routing and the grid.
#include "ui/header/DawSetupState.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;

// Routing values are zero-based row indices: "b" -> 2 lands in rows[2], whose label is "Row 3" and
// whose channel is 3.
TEST (DawSetupStateTest, RowTargetsAndReceivers)
{
    OutputInputs in;
    in.receivers = { { "a", "Bass", 0 }, { "b", "Keys", 1 } };
    in.mode = 1;
    // The audition uuid decides which Receiver is shown as selected, here receivers[1].
    in.auditionUuid = "b";
    in.dawSync = true;
    in.followTarget = 1;
    in.launchQuantization = 2;

    quillo::master::MidiStackGridSnapshot grid;
    for (int i = 0; i < 4; ++i)
    {
        grid.rows[(size_t) i].label = "Row " + juce::String (i + 1);
        grid.rows[(size_t) i].channel = i + 1;
    }
    grid.rows[2].playing = true;
    // Row 1 has two Receivers: the last in key order ("b") wins; row 3 goes to one that is gone.
    const std::map<juce::String, int> routing { { "a", 1 }, { "b", 2 }, { "c", 3 }, { "aa", 1 } };
    // Moving "b" to row 1 leaves row 1 with "a", "aa" and "b", and row 2 with none. The map sorts
    // by key, so the order of insertion plays no part.
    auto route = routing;
    route.erase ("b");
    route["b"] = 1;

    // The last argument has one flag for each row. It matters for row 0, which has no routing
    // entry: true gives the internal synth and an empty channel, false below gives this track and
    // "Ch 1".
    const auto state = dawSetupState (in, routing, grid, { true, false, false, false });
    EXPECT_EQ (state.rows[0].target, "Internal Synth");
    EXPECT_EQ (state.rows[0].channel, "");
    EXPECT_EQ (state.rows[1].target, "Receiver gone"); // "aa" sorts after "a"
    EXPECT_EQ (state.rows[2].target, "Receiver: Keys");
    EXPECT_EQ (state.rows[3].target, "Receiver gone");
    EXPECT_EQ (state.rows[1].label, "Row 2");

    const auto other = dawSetupState (in, route, grid, { false, false, false, false });
    EXPECT_EQ (other.rows[0].target, "This track");
    EXPECT_EQ (other.rows[0].channel, "Ch 1");
    EXPECT_EQ (other.rows[1].target, "Receiver: Keys");
    EXPECT_EQ (other.rows[1].channel, "");

    ASSERT_EQ (state.receivers.size(), 2u);
    EXPECT_FALSE (state.receivers[0].selected);
    EXPECT_TRUE (state.receivers[1].selected);
    // "a" is present but routed to row 1, which isn't playing, so being connected isn't enough to
    // be active.
    EXPECT_FALSE (state.receivers[0].active);
    EXPECT_TRUE (state.receivers[1].active); // routed to the playing row 2
    EXPECT_TRUE (state.dawSyncEnabled);
    EXPECT_FALSE (state.dawTransportFollow);
    EXPECT_TRUE (state.followMidiStack);
    EXPECT_EQ (state.launchQuantization, 2);
    EXPECT_EQ (state.previewKind, DawSetupPanel::PreviewKind::receiver);
    EXPECT_TRUE (state.showDawSync);
    EXPECT_TRUE (state.showThisTrack);
}

TEST (DawSetupStateTest, PreviewKindFromMode)
{
    EXPECT_EQ (previewKindForMode (0), DawSetupPanel::PreviewKind::internalSynth);
    EXPECT_EQ (previewKindForMode (1), DawSetupPanel::PreviewKind::receiver);
    EXPECT_EQ (previewKindForMode (2), DawSetupPanel::PreviewKind::thisTrack);
    // A mode outside the known range falls back to the internal synth.
    EXPECT_EQ (previewKindForMode (7), DawSetupPanel::PreviewKind::internalSynth);
}
} // namespace

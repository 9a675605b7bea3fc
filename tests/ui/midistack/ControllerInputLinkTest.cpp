// The grid's controller link over the window's controller input, on the fake port.
#include "ui/midistack/ControllerInputLink.h"

#include "tests/support/FakeControllerInputPort.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::FakeControllerInputPort;
using Action = FakeControllerInputPort::ActionType;

// One link lives through the whole test while the fake port's fields are changed after it was
// built. The answers therefore have to come from the port at the time of the call, not from copies
// taken at construction.
TEST (ControllerInputLink, ForgetsItsPadsWhenTheInputDoesAndPassesTheGridsAsksOn)
{
    FakeControllerInputPort input;
    input.controllerInput = true;
    ControllerInputLink link (input);

    // The pads the grid last sent stay valid only while the input keeps them.
    input.padsKept = true;
    link.padCache().valid = true;
    EXPECT_TRUE (link.padCache().valid);
    // Losing the pads is final for the cached state: padsKept turning true again does not bring
    // valid back, since the pads may no longer show what was sent.
    input.padsKept = false;
    EXPECT_FALSE (link.padCache().valid) << "the pad output closed in between";
    input.padsKept = true;
    EXPECT_FALSE (link.padCache().valid) << "and stays forgotten until the grid sends all again";

    input.padOutputOpen = true;
    // In MIDI 0x96 is a note-on for channel 7, followed by note and velocity. The three bytes must
    // arrive unchanged and in this order.
    link.sendPadMessage (0x96, 7, 5);
    ASSERT_EQ (input.padMessages.size(), 1u);
    EXPECT_EQ (input.padMessages[0].status, 0x96);
    EXPECT_EQ (input.padMessages[0].note, 7);
    EXPECT_EQ (input.padMessages[0].velocity, 5);

    // The -1 marks the coordinate a row action does not use, and it has to come through as it is.
    input.noteMappings = { { 36, (int) Action::rowMute, 2, -1 } };
    const auto notes = link.copyNoteMappings();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].note, 36);
    EXPECT_EQ (notes[0].actionType, (int) Action::rowMute);
    EXPECT_EQ (notes[0].row, 2);
    EXPECT_EQ (notes[0].column, -1);

    input.preset = { "user:Live", "apc_mini_mk2", false };
    EXPECT_EQ (link.presetId(), "user:Live");
    EXPECT_EQ (link.builtInPresetId(), "apc_mini_mk2");
    input.deviceChoice.disabled = true;
    EXPECT_TRUE (link.isInputDisabled());

    input.learn.learnMode = true;
    // Learn mode is already on in the port; starting adds the learning flag and the target to it.
    link.startLearning ((int) Action::colFill, -1, 3);
    const auto learn = link.getLearnState();
    EXPECT_TRUE (learn.learnMode && learn.learning);
    EXPECT_EQ (learn.actionType, (int) Action::colFill);
    EXPECT_EQ (learn.column, 3);
    // Badges are keyed by action, row and column together, so the removal must name the same three
    // values.
    input.badges[{ Action::colFill, -1, 3 }] = "CC21 ch1";
    EXPECT_EQ (link.getBadgeForTarget ((int) Action::colFill, -1, 3), "CC21 ch1");
    link.removeMappingForTarget ((int) Action::colFill, -1, 3);
    EXPECT_TRUE (link.getBadgeForTarget ((int) Action::colFill, -1, 3).isEmpty());

    int modeChanges = 0;
    // The link's address serves as the listener's key, and removal needs the same one. The second
    // callback refers to a local counter, so it must not stay registered after the test.
    link.addLearnListener (&link, [] {}, [&] { ++modeChanges; });
    link.exitLearnMode();
    EXPECT_FALSE (link.isLearnModeOn());
    EXPECT_EQ (modeChanges, 1);
    link.removeLearnListener (&link);
    EXPECT_TRUE (input.learnListeners.empty());
}
} // namespace

/*
 * Tests the remote control row of the AI page against a fake output port, with no processor and no
 * editor window. The page reads the switch state and the listening port from the fake when
 * refreshed, and writes the switch back through it. The fake's public fields therefore serve both
 * as input and as the place to look for the result.
 */
#include "ui/settings/SettingsAiTab.h"

#include "tests/support/FakeOutputPort.h"
#include "tests/support/MessagePump.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SettingRow.h"

#include <gtest/gtest.h>

namespace
{
// Each expected description starts with this text, and the state is added after it.
const juce::String remoteLead = "Let AI tools control this instance (play, output, state).";

// The AI page built on a fake output, no processor: its remote row shows what the port answers.
TEST (SettingsAiTabOnFakeOutput, RemoteRowShowsWhatThePortAnswers)
{
    struct Case
    {
        const char* name;
        bool enabled;
        int listeningPort;
        juce::String description;
    };
    // The switch is looked at before the port: a port number left over while it is off adds
    // nothing. With the switch on, port 0 means that nobody is listening.
    const Case cases[] = {
        { "off, a port left over", false, 40123, remoteLead },
        { "on and listening", true, 40123, remoteLead + " Listening on port 40123" },
        { "on without a listener", true, 0, remoteLead + " Enabled, listener unavailable" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        quillo::test::FakeOutputPort output;
        output.remoteControlEnabled = c.enabled;
        output.remoteControlListeningPort = c.listeningPort;
        // Built anew for each case, so no row text survives from the one before.
        quillo::ui::SettingsAiTab page (output);
        page.refresh();
        EXPECT_EQ (page.getRemoteRow().description, c.description);
        EXPECT_EQ (page.getRemoteToggle().getToggleState(), c.enabled);
    }
}

TEST (SettingsAiTabOnFakeOutput, TheSwitchAndTheResetGoThroughThePort)
{
    quillo::test::FakeOutputPort output;
    // The port is set while the switch is still off, so the row can name it as soon as the click
    // goes through.
    output.remoteControlListeningPort = 40123;
    quillo::ui::SettingsAiTab page (output);
    page.refresh();

    page.getRemoteToggle().triggerClick();
    // The click is delivered by the message loop, so wait for its effect on the port. No refresh
    // follows, which means the page updates its own row.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return output.remoteControlEnabled; }, quillo::test::failureDeadline));
    EXPECT_EQ (page.getRemoteRow().description, remoteLead + " Listening on port 40123");

    // Nothing is pumped after this, so the reset must reach the port and the row before it
    // returns.
    page.resetToDefaults();
    EXPECT_FALSE (output.remoteControlEnabled);
    EXPECT_FALSE (page.getRemoteToggle().getToggleState());
    EXPECT_EQ (page.getRemoteRow().description, remoteLead);
}
} // namespace

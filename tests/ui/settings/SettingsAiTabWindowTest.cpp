/*
 * Tests the AI page inside a real settings window, with a real processor behind it. Environment
 * variables send the client programs' settings to a fresh folder, where the tests plant files to
 * make a client look installed, already extended or absent. Connecting is followed through its
 * traces: the written settings file, the remote control switch, the log, the reported events, and
 * the dialog left open. Files are put in place before the page opens, because it looks for them
 * while opening. The helper program is a stub that just has to exist.
 */
#include "ui/settings/SettingsAiTab.h"

#include "app/paths/PathProvider.h"
#include "master/loopback/LoopbackCommandServer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/settings/McpPromptOverlay.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/window/SettingsHost.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using quillo::ui::SettingsAiTab;

namespace
{
// The AI page inside an open settings window, over private client folders.
class SettingsAiTabWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A skip in the base class returns from its own SetUp and not from this one, so it has to
        // be checked here before going on.
        if (IsSkipped())
            return;
        base = quillo::test::freshFolder ("ai-tab");
        // Set before a page is opened, so that the search for clients looks in the private folder
        // and not in the user's own settings.
        config = std::make_unique<quillo::test::ScopedEnv> ("XDG_CONFIG_HOME", base.getChildFile ("config").getFullPathName().toStdString());
        codex = std::make_unique<quillo::test::ScopedEnv> ("CODEX_HOME", base.getChildFile ("codex").getFullPathName().toStdString());
        dataFolder = PathProvider::defaultDataFolder();
        helper = PathProvider { dataFolder }.getMcpHelperFile();
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there may be no processor. Otherwise the
        // switch is turned off here, since several tests leave it on.
        if (processor != nullptr)
            processor->setRemoteControlEnabledFromUi (false);
        // Dialogs have to go while the window they belong to still exists.
        closeDialogs();
        EditorWindowFixture::TearDown();
        // Released after the window is gone, so anything the editor does while closing still meets
        // the private folders, and in the reverse order of their creation.
        codex.reset();
        config.reset();
    }

    SettingsAiTab& openPage()
    {
        // The stored tab number decides which page the settings open on, so it is written first.
        // The same 7 fetches the page below.
        QuilloSettings().setValue ("settingsActiveTab", 7);
        editor->getSettingsHost().showSettings();
        window->pump();
        auto* page = dynamic_cast<SettingsAiTab*> (editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings)->getBody().getPage (7));
        return *page;
    }

    // Closes modal components from the top down and stops at the settings window, which must stay
    // open because tests go on using its page. With nothing modal it does nothing, so it can be
    // called after a skipped SetUp too.
    void closeDialogs()
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            if (dynamic_cast<quillo::ui::SettingsOverlay*> (modal) != nullptr)
                break;
            modal->exitModalState (0);
            // Lets the closed dialog finish its callbacks before the next one is looked up.
            window->pump();
        }
    }

    // The page asks whether this file is there, so a one-line script will do.
    void installHelper() const { quillo::test::writeBytes (helper, "#!/bin/sh\n"); }
    juce::File claude() const { return base.getChildFile ("config/Claude"); }

    // base is the private root, while helper is the path where the tool program is expected,
    // whether or not it exists.
    juce::File base, dataFolder, helper;
    std::unique_ptr<quillo::test::ScopedEnv> config, codex;
};

TEST_F (SettingsAiTabWindow, RemoteRowFollowsTheProcessor)
{
    auto& page = openPage();
    const juce::String lead = "Let AI tools control this instance (play, output, state).";
    EXPECT_EQ (page.getRemoteRow().description, lead);
    EXPECT_FALSE (page.getRemoteToggle().getToggleState());

    // Switched on elsewhere: the next refresh shows it, and no toggle event is sent.
    quillo::test::ActivityCapture events;
    processor->setRemoteControlEnabledFromUi (true);
    // The server is there once remote control is on, and its port is needed for the text below.
    ASSERT_NE (processor->getLoopbackServer(), nullptr);
    page.refresh();
    EXPECT_TRUE (page.getRemoteToggle().getToggleState());
    EXPECT_EQ (page.getRemoteRow().description,
               lead + " Listening on port " + juce::String (processor->getLoopbackServer()->getPort()));
    EXPECT_TRUE (events.lines().isEmpty());

    // A click on the switch goes through the processor and is reported.
    page.getRemoteToggle().triggerClick();
    window->pump();
    EXPECT_FALSE (processor->isRemoteControlEnabled());
    EXPECT_TRUE (events.lines().contains ("settings.remoteControl.set enabled=0"));

    // A listener that cannot publish itself.
    quillo::test::writeBytes (PathProvider { dataFolder }.getLoopbackRuntimeFolder(), "not a folder");
    processor->setRemoteControlEnabledFromUi (true);
    page.refresh();
    EXPECT_EQ (page.getRemoteRow().description, lead + " Enabled, listener unavailable");
    // Removed again so that the folder can be created when it is next needed.
    PathProvider { dataFolder }.getLoopbackRuntimeFolder().deleteFile();
}

TEST_F (SettingsAiTabWindow, ConnectRegistersSwitchesRemoteOnAndLogs)
{
    installHelper();
    quillo::test::writeBytes (claude().getChildFile ("config.json"), "{}");
    auto& page = openPage();
    const auto& rows = page.getAppRows();
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0]->row->description, "Found on this computer. Not connected yet.");
    EXPECT_EQ (rows[1]->row->description, "Not found on this computer.");
    EXPECT_FALSE (rows[1]->connectButton->isVisible());
    EXPECT_EQ (rows[1]->helpButton->getButtonText(), "I have it");
    // Opening the page logs one line per client with what it found: found for the client, helper
    // for the stub.
    EXPECT_FALSE (quillo::test::logLinesContaining ("AiTab claude: found=1 entered=0 helper=1 lastSeenMs=0").isEmpty());
    EXPECT_FALSE (quillo::test::logLinesContaining ("AiTab chatgpt: found=0 entered=0 helper=1 lastSeenMs=0").isEmpty());
    for (const auto& chip : page.getChips())
        EXPECT_TRUE (chip->isEnabled());

    quillo::test::ActivityCapture events;
    rows[0]->connectButton->triggerClick();
    window->pump();
    const auto config = claude().getChildFile ("claude_desktop_config.json");
    EXPECT_TRUE (config.loadFileAsString().contains (helper.getFullPathName()));
    // A successful connection also turns remote control on, without the user touching that switch.
    EXPECT_TRUE (processor->isRemoteControlEnabled());
    EXPECT_EQ (quillo::test::logLinesContaining ("AiConnect claude: ok  [" + config.getFullPathName() + "]").size(), 1);
    // Comparing the whole list shows that switching remote control on this way adds no event of
    // its own.
    EXPECT_EQ (events.lines(), juce::StringArray ("settings.mcp.claudeConnect.ok"));
    EXPECT_NE (dynamic_cast<quillo::ui::QuilloMessageDialog*> (juce::Component::getCurrentlyModalComponent()), nullptr);
    closeDialogs();
    EXPECT_EQ (rows[0]->row->description, "Added. Quit Claude completely and start it again.");

    // A contact after the attempt turns the row green.
    quillo::test::writeBytes (dataFolder.getChildFile ("mcp_clients/claude"),
                              juce::String (juce::Time::currentTimeMillis() + 1000).toStdString());
    page.refresh();
    EXPECT_TRUE (rows[0]->row->description.startsWith ("Connected. Last seen "));
    EXPECT_EQ (rows[0]->row->descriptionColour, juce::Colour (0xff8fd6a8));
}

TEST_F (SettingsAiTabWindow, AnAttemptThatOnlyFoundAnOldExtensionLeavesRemoteControlAlone)
{
    installHelper();
    quillo::test::writeBytes (claude().getChildFile ("config.json"), "{}");
    // An empty folder of this name is enough to be taken for the old extension.
    ASSERT_TRUE (claude().getChildFile ("Claude Extensions/quillo-mcp").createDirectory());
    auto& page = openPage();
    const auto& row = *page.getAppRows()[0];
    EXPECT_EQ (row.row->description, "Old Quillo extension found. Remove it in Claude.");
    EXPECT_FALSE (row.connectButton->isVisible());

    // The button is hidden in this state, so the attempt is started directly.
    page.connectApp (*page.getAppRows()[0]);
    window->pump();
    EXPECT_FALSE (processor->isRemoteControlEnabled());
    EXPECT_FALSE (claude().getChildFile ("claude_desktop_config.json").exists());
    // The result is "already", and the brackets are empty because no settings file was written. A
    // dialog still tells the user about it.
    EXPECT_EQ (quillo::test::logLinesContaining ("AiConnect claude: already  []").size(), 1);
    EXPECT_NE (dynamic_cast<quillo::ui::QuilloMessageDialog*> (juce::Component::getCurrentlyModalComponent()), nullptr);
}

TEST_F (SettingsAiTabWindow, WithoutTheToolProgramChipsAreOffAndConnectOpensHelp)
{
    // The client is present but installHelper is not called, so the missing helper is the one
    // thing that stops the connection.
    quillo::test::writeBytes (claude().getChildFile ("config.json"), "{}");
    auto& page = openPage();
    for (const auto& chip : page.getChips())
        EXPECT_FALSE (chip->isEnabled());

    quillo::test::ActivityCapture events;
    page.connectApp (*page.getAppRows()[0]);
    window->pump();
    auto* help = dynamic_cast<quillo::ui::McpPromptOverlay*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (help, nullptr);
    EXPECT_TRUE (help->getPreview().getText().contains ("What Quillo tried: result `nohelper` (the Quillo helper program is missing)"));
    EXPECT_TRUE (help->getSubtitleLabel().getText().startsWith ("The Quillo helper is missing."));
    // The failed attempt is reported first and then the help it opens, in this order and with
    // nothing else.
    EXPECT_EQ (events.lines(), juce::StringArray ("settings.mcp.claudeConnect.nohelper", "settings.mcp.claudeHelp.open"));
    EXPECT_FALSE (claude().getChildFile ("claude_desktop_config.json").exists());
    closeDialogs();
    // The failure stays visible in the row after the help is closed, and the button invites
    // another attempt.
    EXPECT_EQ (page.getAppRows()[0]->row->description, "Could not change the settings of Claude.");
    EXPECT_EQ (page.getAppRows()[0]->connectButton->getButtonText(), "Try again");
}

// With the tool program installed a click on a chip opens that client's set-up prompt
// named after the client; the chips wrap on a narrow page and the page grows with them.
TEST_F (SettingsAiTabWindow, AChipOpensItsClientsPromptAndTheChipsWrap)
{
    installHelper();
    auto& page = openPage();
    const auto& chips = page.getChips();
    ASSERT_EQ (chips.size(), 5u);
    for (const auto& chip : chips)
        EXPECT_TRUE (chip->isEnabled());
    // The height of the page with one line of chips, 618 in total. The wrapped case below uses the
    // same sum plus 28 for each further line.
    EXPECT_EQ (page.getContentHeight(), 330 + 120 + 23 + 145) << "one line of chips";

    auto& grok = *chips[1];
    ASSERT_EQ (grok.getButtonText(), "Grok Build");
    // A real mouse click at the chip's centre, converted to editor coordinates, so it also shows
    // that nothing covers the chip.
    window->click (editor->getLocalPoint (&grok, grok.getLocalBounds().getCentre()));
    window->pump();
    auto* prompt = dynamic_cast<quillo::ui::McpPromptOverlay*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (prompt, nullptr);
    // The prompt uses a longer name than the label on the chip.
    EXPECT_TRUE (prompt->getSubtitleLabel().getText().startsWith ("Grok Build (formerly Cursor)"));
    const auto text = prompt->getPreview().getText();
    EXPECT_TRUE (text.startsWith ("Set up the installed Quillo MCP server for Grok Build (formerly Cursor) on this computer."));
    // The path is in quotes inside the command, so that a space in it does not split it.
    EXPECT_TRUE (text.contains ("`grok mcp add quillo -- \"" + helper.getFullPathName() + "\"` with user scope"));
    closeDialogs();

    // Two chips to a line: three lines, each 28 lower.
    const int twoWide = 32 + 4 + chips[0]->getWidth() + 5 + chips[1]->getWidth() + 4 + 32 + 1;
    page.setSize (twoWide, page.getHeight());
    EXPECT_EQ (chips[1]->getY(), chips[0]->getY());
    EXPECT_EQ (chips[2]->getBounds().getTopLeft(), juce::Point<int> (36, chips[0]->getY() + 28));
    for (const auto& chip : chips)
        EXPECT_TRUE (chip->getX() == 36 || chip->getRight() <= twoWide - 36) << chip->getButtonText();
    // Counts the lines after the first, not the total. Five chips placed two by two end on the
    // third line, 56 lower, which gives 2.
    const int lines = (chips[4]->getY() - chips[0]->getY()) / 28;
    EXPECT_GE (lines, 2);
    // The division above drops a remainder, so this makes sure that the distance is an exact
    // multiple of 28.
    EXPECT_EQ (chips[4]->getY(), chips[0]->getY() + 28 * lines);
    // With two further lines this comes to 618 + 56 = 674.
    EXPECT_EQ (page.getContentHeight(), 330 + 120 + 28 * lines + 23 + 145);
}
} // namespace

/*
 * Builds the settings page that connects AI apps to Quillo, offers prompts to copy and switches
 * remote control on or off. The constructor creates the rows, and refresh() fills them from the
 * output and from the state found for each app; it runs on load, on reset, when the tab joins a
 * window and from a timer while the tab shows. A connection attempt leaves its result in the app's
 * row, where the row's status and the help prompt pick it up. resized() also stores the areas that
 * paint() draws and the chip height that getContentHeight() adds.
 */
#include "ui/settings/SettingsAiTab.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/version/BuildInfo.h"
#include "ui/session/OutputPort.h"
#include "ui/settings/AiAssistantTexts.h"
#include "ui/settings/AiConnect.h"
#include "ui/settings/FeedbackDialog.h"
#include "ui/settings/McpPromptOverlay.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/StyledButton.h"

using quillo::ai::App;
using quillo::ai::Result;

namespace quillo::ui
{
namespace
{
    juce::String systemName()
    {
        return juce::SystemStats::getOperatingSystemName();
    }
} // namespace

SettingsAiTab::SettingsAiTab (OutputPort& o) : dataFolder (PathProvider::defaultDataFolder()), output (o)
{
    remoteToggle = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
    remoteToggle->setSize (42, 24);
    remoteRow = makeSettingRow (TRANS ("Remote control (MCP)"), {}, remoteToggle.get(), false);
    addAndMakeVisible (*remoteRow);

    addAppRow (App::Claude);
    addAppRow (App::ChatGpt);
    // The last app row ends its section, so it has no divider beneath it.
    appRows.back()->row->showDivider = false;

    otherAppsRow = makeSettingRow (TRANS ("Other apps"),
                                   TRANS ("Click a chip of your AI client to preview the prompt, then copy it into a new conversation."),
                                   nullptr, false);
    addAndMakeVisible (*otherAppsRow);

    for (const auto& client : quillo::ai::kOtherClients)
    {
        auto chip = std::make_unique<McpPromptChip> (client.chipLabel, client.kind);
        // The handler keeps a reference into kOtherClients, not a copy, so those entries have to
        // outlive the chip. The prompt is built at the click and so uses the helper path of that
        // moment.
        chip->onClick = [this, &client] {
            McpPromptOverlay::showSingle (this, client.chipLabel, quillo::ai::setupPrompt (client, helperFile()),
                                          juce::translate (client.clientName));
        };
        addAndMakeVisible (*chip);
        chips.push_back (std::move (chip));
    }

    showButton = std::make_unique<StyledButton> (TRANS ("Show"), StyledButton::Secondary);
    showButton->setSize (settingsButtonWidth (showButton->getButtonText()), kSettingsButtonHeight);
    // The button reads just "Show", so assistive technology gets a title that says what is shown.
    showButton->setTitle (TRANS ("Prompt ideas"));
    showButton->onClick = [this] { McpPromptOverlay::showIdeas (this); };
    promptIdeasRow = makeSettingRow (TRANS ("Prompt ideas"), TRANS ("Examples of what you can ask your assistant."), showButton.get());
    addAndMakeVisible (*promptIdeasRow);

    feedbackButton = std::make_unique<StyledButton> (TRANS ("Send feedback"), StyledButton::Secondary);
    feedbackButton->setSize (settingsButtonWidth (feedbackButton->getButtonText()), kSettingsButtonHeight);
    feedbackButton->onClick = [this] {
        FeedbackDialog::show (this, quillo::build::versionText(), systemName(),
                              quillo::ai::wrapperName (output.getWrapperType()));
    };
    stillStuckRow = makeSettingRow (TRANS ("Still stuck?"), TRANS ("Send us a message. The log helps us find the problem."),
                                    feedbackButton.get());
    addAndMakeVisible (*stillStuckRow);

    // Changes made while refresh() runs are ignored, so a state it writes into the toggle does not
    // go back to the output as if the user had chosen it. After a real click the row is read back
    // from the output, so it shows the state the output reports rather than the one requested.
    remoteToggle->onChange = [this] (bool on) {
        if (refreshing)
            return;
        output.setRemoteControlEnabledFromUi (on);
        juce::StringPairArray details;
        details.set ("enabled", on ? "1" : "0");
        dispatchSettingsEvent ("settings.remoteControl.set", "Toggled remote control", details);
        updateRemoteControlRow();
    };

    startTimer (2000);
}

// Stops the timer first, so that no callback reaches the tab while its rows are being destroyed.
SettingsAiTab::~SettingsAiTab()
{
    stopTimer();
}

juce::File SettingsAiTab::helperFile() const
{
    return PathProvider { dataFolder }.getMcpHelperFile();
}

// A setting row takes one control, so the two buttons share a plain container. Its width of 1
// lasts until refreshApp() knows the button texts and sizes it.
void SettingsAiTab::addAppRow (App app)
{
    auto entry = std::make_unique<AppRow>();
    entry->app = app;
    entry->connectButton = std::make_unique<StyledButton> (TRANS ("Connect"), StyledButton::Primary);
    entry->connectButton->setTitle (TRANS ("Connect the {app} app").replace ("{app}", quillo::ai::displayName (app)));
    entry->helpButton = std::make_unique<StyledButton> (TRANS ("Not working?"), StyledButton::Secondary);
    entry->buttonBox = std::make_unique<juce::Component>();
    entry->buttonBox->addAndMakeVisible (*entry->connectButton);
    entry->buttonBox->addAndMakeVisible (*entry->helpButton);
    entry->buttonBox->setSize (1, kSettingsButtonHeight);
    entry->row = makeSettingRow (quillo::ai::displayName (app), {}, entry->buttonBox.get());

    // The handlers keep a raw pointer to the entry. It stays valid when appRows grows, because the
    // vector moves the unique_ptr and not the object it owns.
    auto* raw = entry.get();
    entry->connectButton->onClick = [this, raw] { connectApp (*raw); };
    entry->helpButton->onClick = [this, raw] { showHelp (*raw, TRANS ("Your assistant can help you connect.")); };
    addAndMakeVisible (*entry->row);
    appRows.push_back (std::move (entry));
}

void SettingsAiTab::load()
{
    refresh();
}

juce::String SettingsAiTab::getResetDescription() const
{
    return TRANS ("Turns remote control off. Connected AI apps stay connected.");
}

// Only remote control is reset; the app connections are left alone, as the description tells the
// user.
void SettingsAiTab::resetToDefaults()
{
    output.setRemoteControlEnabledFromUi (false);
    refresh();
}

int SettingsAiTab::getContentHeight() const
{
    // Has to agree with the strips taken in resized(). 330 is a margin of 18 plus everything above
    // and below the app rows down to the chips, 282 is the same without the 48 of the apps header,
    // and 145 is 6 + 1 + 60 + 60 + 18 after the chips. Two apps and one line of chips give 330 +
    // 120 + 23 + 145 = 618. chipsHeight comes from the last resized(), so the result fits the
    // width laid out then.
    return (appRows.empty() ? 282 : 330 + 60 * (int) appRows.size()) + chipsHeight + 145;
}

// JUCE calls this on removal too, and for changes further up the tree, so it returns early without
// a parent and may run more than once. The app states are logged here and not in refresh(), which
// would repeat them every two seconds.
void SettingsAiTab::parentHierarchyChanged()
{
    if (getParentComponent() == nullptr)
        return;
    quillo::ai::prepareSeenFiles (dataFolder);
    for (const auto& row : appRows)
        logAppState (*row);
    refresh();
}

void SettingsAiTab::logAppState (const AppRow& row)
{
    const auto state = quillo::ai::inspect (row.app, helperFile(), rootsProvider());
    // Through the framework's current logger (standard error when none is set).
    juce::Logger::writeToLog ("AiTab " + quillo::ai::appKey (row.app) + ": found=" + (state.found ? "1" : "0")
                      + " entered=" + (state.connected ? "1" : "0")
                      + " helper=" + (quillo::ai::helperInstalled (helperFile()) ? "1" : "0")
                      + " lastSeenMs=" + juce::String (quillo::ai::lastSeen (dataFolder, row.app)));
}

void SettingsAiTab::timerCallback()
{
    // A hidden tab skips the work of inspecting the apps; it catches up on the first tick after it
    // shows again.
    if (isShowing())
        refresh();
}

void SettingsAiTab::refresh()
{
    // Marks the whole refresh for the toggle's handler and restores the former value on every way
    // out.
    const juce::ScopedValueSetter<bool> quiet (refreshing, true);
    updateRemoteControlRow();
    // The setup prompts are built around the helper's path, so the chips are usable only when the
    // helper is installed.
    const bool installed = quillo::ai::helperInstalled (helperFile());
    for (auto& chip : chips)
        chip->setEnabled (installed);
    for (auto& row : appRows)
        refreshApp (*row);
}

// Takes the state from the output each time instead of remembering it, so changes made elsewhere
// show up as well. When on, a port above zero is added to the description, as in "Listening on
// port 8080"; zero or less is shown as an unavailable listener.
void SettingsAiTab::updateRemoteControlRow()
{
    const bool on = output.isRemoteControlEnabled();
    remoteToggle->setOn (on, false);
    auto description = TRANS ("Let AI tools control this instance (play, output, state).");
    if (on)
    {
        const int port = output.getRemoteControlListeningPort();
        description << " "
                    << (port > 0 ? TRANS ("Listening on port {port}").replace ("{port}", juce::String (port))
                                 : TRANS ("Enabled, listener unavailable"));
    }
    remoteRow->description = description;
    // The description is a plain field of the row, so the row has to be told to redraw.
    remoteRow->repaint();
}

void SettingsAiTab::refreshApp (AppRow& row)
{
    const auto state = quillo::ai::inspect (row.app, helperFile(), rootsProvider());
    const auto seen = quillo::ai::lastSeen (dataFolder, row.app);
    const auto look = quillo::ai::rowLook (row.app, state, seen, row.lastResult, row.attemptTimeMs, juce::Time::getCurrentTime());
    // The three texts form a key, and an unchanged key skips layout and repaint on the regular
    // ticks. The key holds at least its two bars, so it never equals an empty shownKey.
    const auto key = look.status + "|" + look.connectText + "|" + look.helpText;
    if (key == row.shownKey)
        return;
    row.shownKey = key;
    row.row->description = look.status;
    row.row->descriptionColour = look.colour;

    const bool showConnect = look.connectText.isNotEmpty();
    row.connectButton->setVisible (showConnect);
    if (showConnect)
        row.connectButton->setButtonText (look.connectText);
    row.helpButton->setButtonText (look.helpText);
    // The connect button gets 12 more than its usual width and a gap of 8 after it. With 102 for
    // connect and 100 for help the box is 210 wide and help starts at 110; without connect the box
    // is 100 and help starts at 0.
    const int connectW = showConnect ? settingsButtonWidth (look.connectText) + 12 : 0;
    const int helpW = settingsButtonWidth (look.helpText);
    row.buttonBox->setSize (helpW + connectW + (showConnect ? 8 : 0), kSettingsButtonHeight);
    row.connectButton->setBounds (0, 0, connectW, kSettingsButtonHeight);
    row.helpButton->setBounds (showConnect ? connectW + 8 : 0, 0, helpW, kSettingsButtonHeight);
    // The row's own bounds have not changed, so its layout is run by hand to place the box at its
    // new width.
    row.row->resized();
    row.row->repaint();
}

void SettingsAiTab::connectApp (AppRow& row)
{
    // Taken before connect() runs, so the recorded time precedes anything the attempt changes. The
    // result is stored before refreshApp() and showHelp(), which both read it from the row.
    row.attemptTimeMs = juce::Time::currentTimeMillis();
    const auto result = quillo::ai::connect (row.app, helperFile(), rootsProvider(), dataFolder);
    row.lastResult = result;

    const auto key = quillo::ai::appKey (row.app);
    const auto status = quillo::ai::statusText (result.status);
    QuilloLog::write ("AiConnect " + key + ": " + status + " " + result.detail + " ["
                      + result.filesUsed.joinIntoString ("; ") + "]");
    dispatchSettingsEvent ("settings.mcp." + key + "Connect." + status, "Connected an AI app");
    // Updates the row at once instead of leaving the old status until the next tick.
    refreshApp (row);

    const auto name = quillo::ai::displayName (row.app);
    // Each failure opens the help prompt with its own reason and returns, so remote control is
    // switched on only after ok or already.
    switch (result.status)
    {
        case Result::failed:
            showHelp (row, TRANS ("Could not change the settings of {app}.").replace ("{app}", name));
            return;
        case Result::nohelper:
            showHelp (row, TRANS ("The Quillo helper is missing. Run the Quillo installer again with AI integration selected."));
            return;
        case Result::notfound:
            showHelp (row, TRANS ("{app} was not found. Install it, start it once and try again.").replace ("{app}", name));
            return;
        case Result::ok:
        case Result::already:
            break;
    }

    // Every folder skipped for an old extension: nothing was registered.
    if (row.app == App::Claude && result.status == Result::already && result.filesUsed.isEmpty())
    {
        // Returns before remote control is switched on and before a message that would claim a
        // connection.
        QuilloMessageDialog::show (this, name, TRANS ("Old Quillo extension found. Remove it in Claude."), nullptr);
        return;
    }

    // A connected app needs remote control to reach this instance, so it is switched on here, and
    // the row is updated directly as the toggle's handler is not involved.
    output.setRemoteControlEnabledFromUi (true);
    updateRemoteControlRow();
    const auto title = result.status == Result::ok ? TRANS ("{app} connected").replace ("{app}", name)
                                                   : TRANS ("Already connected");
    const auto message = TRANS ("Remote control is on.") + "\n\n"
                         + TRANS ("Quit {app} completely (Ctrl+Q) and start it again.").replace ("{app}", name) + "\n\n"
                         + TRANS ("If the Quillo tools do not appear, use the help button in that row.");
    QuilloMessageDialog::show (this, title, message, nullptr);
}

// Serves both the help button, with a general note, and a failed attempt, with the reason. The
// note leads the subtitle of the overlay, while the last result goes into the prompt itself.
void SettingsAiTab::showHelp (AppRow& row, const juce::String& note)
{
    dispatchSettingsEvent ("settings.mcp." + quillo::ai::appKey (row.app) + "Help.open", "Opened AI app connection help");
    McpPromptOverlay::showSingle (this, TRANS ("Connect with help from your assistant"),
                                  quillo::ai::helpPrompt (row.app, helperFile(), systemName(), row.lastResult), note);
}

void SettingsAiTab::resized()
{
    const int W = getWidth(), H = getHeight();
    const int x = 32;
    // The column hands out strips from top to bottom and each take() moves on, so the order of the
    // calls is the order on the page. A change of height here needs the same change in
    // getContentHeight().
    SettingsColumn column (W, H, 18, 18);
    const auto take = [&column] (int h) { return column.take (h); };

    // Leaves room for the title, which paint() places with its own fixed rectangle of the same
    // height.
    take (62);
    remoteHeaderArea = take (28);
    take (6);
    remoteRow->setBounds (take (60));
    appsHeaderArea = {};
    if (! appRows.empty())
    {
        take (14);
        appsHeaderArea = take (28);
        take (6);
        for (auto& row : appRows)
            row->row->setBounds (take (60));
    }
    take (14);
    moreHeaderArea = take (28);
    take (6);
    otherAppsRow->setBounds (take (60));

    // Chips flow from left to right and wrap. With a width of 500 they run from 36 to 464: chips
    // 200 wide start at 36 and 241, and a third would end at 646, so it moves to the next line, 28
    // lower. The first chip is never wrapped, so one that is too wide does not leave an empty line
    // above it.
    const int chipsTop = column.top();
    int cx = x + 4, lineTop = chipsTop;
    bool firstOfLine = true;
    for (auto& chip : chips)
    {
        const int w = textWidth (uiFont (11.0f), chip->getButtonText()) + 16;
        if (! firstOfLine && cx + w > x + W - 64 - 4)
        {
            cx = x + 4;
            lineTop += 28;
        }
        chip->setBounds (cx, lineTop, w, 23);
        cx += w + 5;
        firstOfLine = false;
    }
    // The offset of the last line plus one chip height: three lines give 56 + 23 = 79.
    chipsHeight = lineTop - chipsTop + 23;

    take (chipsHeight + 6);
    separatorArea = take (1);
    promptIdeasRow->setBounds (take (60));
    stillStuckRow->setBounds (take (60));
}

// The header and separator areas come from the last resized(), so they move with the rows without
// being worked out again.
void SettingsAiTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    SettingsLayout::drawTitle (g, { 32, 18, juce::jmax (0, getWidth() - 64), 62 }, TRANS ("AI Assistants"),
                               TRANS ("Let an AI assistant search your MIDI library and control Quillo."));
    SettingsLayout::drawSectionHeader (g, remoteHeaderArea, TRANS ("Remote Control"));
    if (! appRows.empty())
        SettingsLayout::drawSectionHeader (g, appsHeaderArea, TRANS ("Your AI apps"));
    SettingsLayout::drawSectionHeader (g, moreHeaderArea, TRANS ("More"));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (separatorArea);
}
} // namespace quillo::ui

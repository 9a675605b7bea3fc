/*
 * Builds the words and colours a settings row shows for an AI client, and the English prompts a
 * user can hand to an assistant. rowLook reduces the client's state, its last contact and the last
 * connect attempt to a single look, and uses lastSeenText for the time it prints. helpPrompt
 * repeats what that attempt recorded, while setupPrompt works from an entry of kOtherClients. The
 * functions keep no state, and the current time, the contact stamp and the attempt's outcome come
 * in as arguments. Row texts pass through TRANS, but the prompts do not.
 */
#include "ui/settings/AiAssistantTexts.h"

namespace quillo::ai
{
namespace
{
    // The name goes in after translation, so the lookup key still contains {app}: one translated
    // sentence serves both clients and may place the name wherever its grammar needs it.
    juce::String withApp (const juce::String& translated, App app)
    {
        return translated.replace ("{app}", displayName (app));
    }
} // namespace

juce::String lastSeenText (int64_t millis, juce::Time now)
{
    const juce::Time seen (millis);
    // Both year and day number must match, since day 40 comes round again next year. Contact at
    // 23:50 followed by a look at 00:10 therefore shows the date, although only 20 minutes have
    // passed.
    const bool today = seen.getYear() == now.getYear() && seen.getDayOfYear() == now.getDayOfYear();
    // The flags mean: date unless today, time shown, no seconds, 24-hour clock.
    return seen.toString (! today, true, false, true);
}

// The order of the branches is the priority of the messages. The look starts with an empty
// connectText, so a branch that does not set it leaves the button hidden.
RowLook rowLook (App app, const AppState& state, int64_t lastSeenMs, const std::optional<Result>& lastResult,
                 int64_t attemptTimeMs, juce::Time now)
{
    // A notfound result is left out on purpose of this test: such a row falls through to the found
    // or not found text, which describes the present state better.
    const bool failedLast = lastResult.has_value()
                            && (lastResult->status == Result::failed || lastResult->status == Result::nohelper);
    // An ok result means a file was changed, which the client has not picked up until it makes
    // contact after the attempt. With an attempt at 5000, a stamp of 4000 still asks for a restart
    // and one of 6000 counts as connected. The already result changes no file and so asks for
    // none.
    const bool addedNotSeen = lastResult.has_value() && lastResult->status == Result::ok && lastSeenMs < attemptTimeMs;

    RowLook look;
    look.helpText = state.found || state.connected ? TRANS ("Not working?") : TRANS ("I have it");
    // Must come before the connected branches: inspect also sets connected for an extension, so
    // the row would otherwise report a normal connection and hide the request to remove it.
    if (app == App::Claude && state.oldExtension)
    {
        look.status = TRANS ("Old Quillo extension found. Remove it in Claude.");
        look.colour = juce::Colour (0xffe6b26a);
        // connect skips a folder that holds the extension, so the button has work to do only if
        // needsConnect reports a folder with neither extension nor entry.
        look.connectText = state.needsConnect ? TRANS ("Connect") : juce::String();
    }
    else if (state.connected && (lastSeenMs == 0 || addedNotSeen))
    {
        look.status = withApp (TRANS ("Added. Quit {app} completely and start it again."), app);
        look.colour = juce::Colour (0xffe6b26a);
    }
    else if (state.connected)
    {
        // The branch above has taken a stamp of 0, so a date in 1970 is not shown for a client
        // that never made contact.
        look.status = TRANS ("Connected. Last seen {when}.").replace ("{when}", lastSeenText (lastSeenMs, now));
        look.colour = juce::Colour (0xff8fd6a8);
    }
    else if (failedLast)
    {
        // Reached only when not connected; an entry that is in place outweighs an earlier failed
        // attempt.
        look.status = withApp (TRANS ("Could not change the settings of {app}."), app);
        look.colour = juce::Colour (0xffe89a92);
        look.connectText = TRANS ("Try again");
    }
    else if (state.found)
    {
        look.status = TRANS ("Found on this computer. Not connected yet.");
        look.colour = juce::Colour (0xff888888);
        look.connectText = TRANS ("Connect");
    }
    else
    {
        look.status = TRANS ("Not found on this computer.");
        look.colour = juce::Colour (0xff888888);
    }
    return look;
}

juce::String helpPrompt (App app, const juce::File& helperFile, const juce::String& systemName,
                         const std::optional<Result>& lastResult)
{
    juce::String p;
    p << "Help me connect the Quillo MCP server to "
      << (app == App::Claude ? "the Claude desktop app" : "the ChatGPT / Codex desktop app")
      << ". Quillo's \"Connect\" button did not get me there. The app may have changed since Quillo was built.\n\n"
         "MCP server: stdio, name `quillo`, no arguments, no environment variables.\nProgram: `"
      << helperFile.getFullPathName() << "`\nOperating system: " << systemName << "\n";
    if (lastResult.has_value())
    {
        p << "\nWhat Quillo tried: result `" << statusText (lastResult->status) << "`";
        if (lastResult->detail.isNotEmpty())
            p << " (" << lastResult->detail << ")";
        p << "\n";
        // The heading carries the first dash and the join supplies the others: files a and b print
        // as "- a" and "- b" on separate lines. An attempt that stopped before reaching a folder
        // has no files, and the heading is dropped with them.
        if (! lastResult->filesUsed.isEmpty())
            p << "Settings files it used:\n- " << lastResult->filesUsed.joinIntoString ("\n- ") << "\n";
        if (! lastResult->foldersChecked.isEmpty())
            p << "Folders it checked:\n- " << lastResult->foldersChecked.joinIntoString ("\n- ") << "\n";
    }
    if (app == App::Claude)
        p << "\nIf an old Quillo extension is installed in Claude, remove it in Claude before connecting.\n";
    p << "\n1. If you can already see the Quillo tools, change nothing and tell me that it works.\n"
         "2. Check that the program exists. If it does not, tell me to run the Quillo installer again with the MCP "
         "component selected.\n"
         "3. Find how the running app adds a local MCP server today. ";
    // The names quoted here have to follow the connecting code: configFileName supplies
    // `config.toml`, and connectFolder appends `.bak-quillo` to the copy it makes.
    if (app == App::Claude)
        p << "So far: Settings > Desktop app > Edit config, entry under `mcpServers` in that JSON file. ";
    else
        p << "So far: Settings > Plugins > MCPs (the program path is the command to launch), or a table "
             "`[mcp_servers.quillo]` with `command` in `config.toml` in the `.codex` folder. A broken config.toml can "
             "keep the app from starting; Quillo's copy is `config.toml.bak-quillo`. ";
    p << "If that is gone, look up the current official way.\n"
         "4. Before changing anything, tell me what you will change and wait for my OK. Keep a copy of the file and add "
         "only the `quillo` entry. Leave everything else as it is.\n"
         "5. Tell me to quit the app completely and start it again, then check that the tools appear.\n\n"
         "If you cannot read files or run commands here, guide me one step at a time and ask what I see. If it still "
         "fails, ask me to send Quillo feedback with your findings.";
    return p;
}

// The first number picks the case in setupPrompt and is not the array index: Antigravity has kind
// 5 at index 4. NEEDS_TRANS merely marks a literal for translation, so the table holds the
// untranslated names that the prompts need.
const OtherClient kOtherClients[5] = {
    { 0, "Claude Code", NEEDS_TRANS ("Claude Code (terminal)") },
    { 2, "Grok Build", NEEDS_TRANS ("Grok Build (formerly Cursor)") },
    { 3, "VS Code / Copilot", "VS Code / Copilot" },
    { 4, "Devin Desktop", NEEDS_TRANS ("Devin Desktop (formerly Windsurf)") },
    { 5, "Antigravity", NEEDS_TRANS ("Antigravity (successor of Gemini CLI)") },
};

juce::String setupPrompt (const OtherClient& client, const juce::File& helperFile)
{
    const auto path = helperFile.getFullPathName();
    juce::String start;
    switch (client.kind)
    {
        // The quotes keep a program path with spaces together as one shell argument, and the `--`
        // separates it from the options of the command itself.
        case 0: start << "`claude mcp add --scope user quillo -- \"" << path << "\"`, check with `claude mcp list`."; break;
        case 2: start << "in the terminal `grok mcp add quillo -- \"" << path << "\"` with user scope; in the desktop app its MCP settings."; break;
        case 3: start << "`code --add-mcp` for the user profile. Do not create or edit `.vscode/mcp.json`."; break;
        case 4: start << "its MCP settings, \"open MCP config file\", entry `quillo` under `mcpServers`."; break;
        // Serves kind 5, and also a kind that has no case of its own.
        default: start << "`agy mcp add` or its user-level MCP config file."; break;
    }
    juce::String p;
    p << "Set up the installed Quillo MCP server for " << client.clientName << " on this computer.\n\n"
      << "MCP server: stdio, name `quillo`, no arguments.\nProgram: `" << path << "`\n\n"
      << "1. If you can already see the Quillo tools, change nothing and tell me that it works.\n"
      << "2. Check that the program exists. If it does not, tell me to run the Quillo installer again with the MCP "
         "component selected.\n"
      << "3. A starting point, which may be out of date: " << start << " Check the app's current documentation first.\n"
      << "4. Use user/global scope. Keep every existing MCP server. Show me what you will change and wait for my OK.\n"
      << "5. Verify that `quillo` is registered and tell me if I have to restart the app.";
    return p;
}

juce::String wrapperName (int wrapperType)
{
    static const char* const names[] = { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };
    // The bound equals the number of names and must grow with the table: 8 gives LV2, while -1 and
    // 9 give an empty string.
    return wrapperType >= 0 && wrapperType < 9 ? juce::String (names[wrapperType]) : juce::String();
}
} // namespace quillo::ai

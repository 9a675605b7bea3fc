/*
 * Compares the texts and colours of the AI assistant settings with fixed expectations. A table
 * drives rowLook, which turns an app, its state flags, the time it was last seen and the last
 * attempt into one row. The other tests search the longer prompts for the pieces that depend on
 * their input. The clock is passed in as an argument, so the results do not depend on the day the
 * test runs. The program paths are plain text here and no such file has to exist.
 */
#include "ui/settings/AiAssistantTexts.h"

#include <gtest/gtest.h>

using quillo::ai::App;
using quillo::ai::AppState;
using quillo::ai::Result;

namespace
{
// Returns an optional so that a table row can tell an attempt with this status from {}, which
// stands for no attempt at all.
std::optional<Result> resultOf (Result::Status status)
{
    Result r;
    r.status = status;
    return r;
}

TEST (AiAssistantTextsTest, RowLookFollowsStateContactAndLastAttempt)
{
    // juce::Time counts months from 0, so 11 is December.
    const auto now = juce::Time (2026, 11, 19, 15, 30);
    const auto earlierToday = juce::Time (2026, 11, 19, 9, 5).toMilliseconds();
    // Lies between the 9:05 sighting and now. A client seen at 9:05 was therefore seen before this
    // attempt, not after it.
    const auto attempt = juce::Time (2026, 11, 19, 10, 0).toMilliseconds();

    struct Case
    {
        const char* name;
        App app;
        AppState state;
        int64_t seen;
        std::optional<Result> last;
        const char* status;
        juce::uint32 colour;
        const char* connect;
        const char* help;
    };
    // The four flags read found, connected, old extension, needs connecting. Two rows share the
    // 9:05 sighting: with a successful attempt at 10:00 the sighting is too old and the row asks
    // for a restart, while without an attempt it reads "Connected. Last seen 9:05." A notfound
    // result does not turn a found client into a failure, but nohelper does and changes the button
    // to "Try again".
    const Case cases[] = {
        { "old extension wins", App::Claude, { true, true, true, false }, earlierToday, {},
          "Old Quillo extension found. Remove it in Claude.", 0xffe6b26a, "", "Not working?" },
        { "old extension, another folder unset", App::Claude, { true, true, true, true }, 0, resultOf (Result::failed),
          "Old Quillo extension found. Remove it in Claude.", 0xffe6b26a, "Connect", "Not working?" },
        { "connected, never seen", App::ChatGpt, { true, true, false, false }, 0, {},
          "Added. Quit ChatGPT / Codex completely and start it again.", 0xffe6b26a, "", "Not working?" },
        { "added, seen only before the attempt", App::Claude, { true, true, false, false }, earlierToday, resultOf (Result::ok),
          "Added. Quit Claude completely and start it again.", 0xffe6b26a, "", "Not working?" },
        { "connected and seen today", App::Claude, { true, true, false, false }, earlierToday, {},
          "Connected. Last seen 9:05.", 0xff8fd6a8, "", "Not working?" },
        { "failed last", App::Claude, { true, false, false, true }, 0, resultOf (Result::nohelper),
          "Could not change the settings of Claude.", 0xffe89a92, "Try again", "Not working?" },
        { "found", App::ChatGpt, { true, false, false, true }, 0, resultOf (Result::notfound),
          "Found on this computer. Not connected yet.", 0xff888888, "Connect", "Not working?" },
        { "not found", App::ChatGpt, {}, 0, {}, "Not found on this computer.", 0xff888888, "", "I have it" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto look = quillo::ai::rowLook (c.app, c.state, c.seen, c.last, attempt, now);
        EXPECT_EQ (look.status, juce::String (c.status));
        EXPECT_EQ (look.colour, juce::Colour (c.colour));
        EXPECT_EQ (look.connectText, juce::String (c.connect));
        EXPECT_EQ (look.helpText, juce::String (c.help));
    }
}

TEST (AiAssistantTextsTest, LastSeenShowsTheDateOnlyForAnotherDay)
{
    const auto now = juce::Time (2026, 11, 19, 15, 30);
    EXPECT_EQ (quillo::ai::lastSeenText (juce::Time (2026, 11, 19, 7, 4).toMilliseconds(), now), "7:04");
    // This is less than 16 hours before now but on the previous calendar day, so the date has to
    // appear: the day decides, not the elapsed time. The checks leave the order of the date's
    // parts open.
    const auto other = quillo::ai::lastSeenText (juce::Time (2026, 11, 18, 23, 59).toMilliseconds(), now);
    EXPECT_TRUE (other.contains ("2026")) << other;
    EXPECT_TRUE (other.endsWith ("23:59")) << other;
}

TEST (AiAssistantTextsTest, HelpPromptDescribesTheLastAttempt)
{
    Result r;
    r.status = Result::failed;
    r.detail = "the file is read-only";
    r.filesUsed.add ("/c/claude_desktop_config.json");
    r.foldersChecked.add ("/c");
    const auto prompt = quillo::ai::helpPrompt (App::Claude, juce::File ("/h/QuilloMCP"), "Linux", r);
    EXPECT_TRUE (prompt.startsWith ("Help me connect the Quillo MCP server to the Claude desktop app. Quillo's \"Connect\""));
    EXPECT_TRUE (prompt.contains ("Program: `/h/QuilloMCP`\nOperating system: Linux\n\nWhat Quillo tried: result `failed` "
                                  "(the file is read-only)\nSettings files it used:\n- /c/claude_desktop_config.json\n"
                                  "Folders it checked:\n- /c\n\nIf an old Quillo extension"));
    // With {} in place of an attempt, the section on what was tried has to vanish as a whole.
    const auto codex = quillo::ai::helpPrompt (App::ChatGpt, juce::File ("/h/QuilloMCP"), "Linux", {});
    EXPECT_FALSE (codex.contains ("What Quillo tried"));
    EXPECT_TRUE (codex.contains ("`config.toml.bak-quillo`"));
}

TEST (AiAssistantTextsTest, SetupPromptsCarryTheProgramPath)
{
    // Relies on the order of kOtherClients: its first entry has to stay the terminal client.
    const auto prompt = quillo::ai::setupPrompt (quillo::ai::kOtherClients[0], juce::File ("/h/QuilloMCP"));
    EXPECT_TRUE (prompt.startsWith ("Set up the installed Quillo MCP server for Claude Code (terminal) on this computer."));
    EXPECT_TRUE (prompt.contains ("starting point, which may be out of date: `claude mcp add --scope user quillo -- "
                                  "\"/h/QuilloMCP\"`, check with `claude mcp list`. Check the app's"));
    EXPECT_EQ (quillo::ai::wrapperName (2), "VST3");
    // A number without a known name gives empty text.
    EXPECT_EQ (quillo::ai::wrapperName (9), "");
}
} // namespace

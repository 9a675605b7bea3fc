// The tools that act on a running Doruvu, against a real loopback server in this
// process whose handlers record what reached them: values are checked and refused
// before any Doruvu is contacted, commands carry the canonical values, and
// midi_trigger refuses notes and velocities that are not one data byte.
#include "app/platform/ProcessInfo.h"
#include "mcp/server/McpErrors.h"
#include "mcp/tools/ForwardingTools.h"
#include "mcp/tools/ToolTable.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/mcp/tools/ToolCallSupport.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <future>
#include <limits>

namespace
{
using namespace std::chrono_literals;
using quillo::test::toolArgs;
using Tool = std::function<juce::var (const juce::var&)>;

// Notes the command as a line of text and answers success, so a test can compare what arrived as a
// string.
RemoteAuditionResult done (juce::StringArray& log, const juce::String& line)
{
    log.add (line);
    RemoteAuditionResult r;
    r.ok = true;
    return r;
}

// Starting the server is left to each test, because one of them needs the tools to find nobody
// listening.
class ForwardingToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tools get this folder through the environment variable and the server gets it as an
        // argument. Both have to name the same place.
        runtime = quillo::test::TestHome::folder().getChildFile ("forwarding-runtime");
        ASSERT_TRUE (runtime.createDirectory());
        ::setenv ("QUILLO_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        // The server goes first, while the log its handlers write to still exists and the variable
        // still names its folder.
        server.reset();
        ::unsetenv ("QUILLO_MCP_RUNTIME");
    }

    void startDoruvu()
    {
        LoopbackCommandServer::Dispatches d;
        // The handlers keep a plain pointer to the fixture's log. That holds because TearDown
        // destroys the server before the fixture's members go.
        auto* log = &calls;
        d.setOutput = [log] (const juce::String& mode) { return done (*log, "set_output " + mode); };
        d.setTempo = [log] (int bpm) { return done (*log, "set_tempo " + juce::String (bpm)); };
        d.stackLaunch = [log] (const juce::String& scope, int row, int col) {
            return done (*log, "stack_launch " + scope + " " + juce::String (row) + " " + juce::String (col));
        };
        d.stackClear = [log] (const juce::String& scope, int row, int col) {
            return done (*log, "stack_clear " + scope + " " + juce::String (row) + " " + juce::String (col));
        };
        // Logs the file name without its folder, and puts the key in quotes so that an empty one
        // remains visible. The placement kind is logged as its number.
        d.stackLoad = [log] (const juce::File& file, int tempo, const juce::String& key, LoopbackCommandServer::StackLoadPlacement at) {
            auto r = done (*log, "stack_load " + file.getFileName() + " " + juce::String (tempo) + " '" + key + "' "
                                     + juce::String ((int) at.kind));
            r.state = toolArgs ({ { "status", "loaded" }, { "row", at.row }, { "col", at.col } });
            return r;
        };
        // An absent name or switch is logged as "-", so a switch left out differs from false,
        // which is logged as 0.
        d.drumMapSelect = [log] (const LoopbackCommandServer::DrumMapSelectRequest& rq) {
            auto r = done (*log, "drummap_select " + rq.name.value_or ("-") + " " + (rq.enabled ? juce::String ((int) *rq.enabled) : "-"));
            // The reply carries a state object with one member, which the drum mapping test looks
            // for at the top level of the tool's result.
            auto* state = new juce::DynamicObject();
            state->setProperty ("changed", true);
            r.state = juce::var (state);
            return r;
        };
        d.setGroove = [log] (const LoopbackCommandServer::GroovePatch& patch) {
            // Only the timing field is logged, with -1 when the patch does not contain it.
            return done (*log, "set_groove timing " + juce::String (patch.timing.value_or (-1)));
        };
        d.auditionSeek = [log] (double pos) {
            // Negative zero compares equal to zero, so the sign bit is checked separately. A sign
            // that got through would add a "-" and fail the comparison with "0.00".
            return done (*log, "audition_seek " + juce::String (std::signbit (pos) ? "-" : "") + juce::String (pos, 2));
        };
        server = quillo::test::startLoopbackServer (std::move (d), "abcdef0123456789abcdef0123456789",
                                                    (juce::int64) quillo::platform::currentProcessId(), runtime);
    }

    // The tool run on its own thread while this one serves the Doruvu's message loop.
    juce::var call (const Tool& tool, const juce::var& arguments)
    {
        // launch::async forces a second thread. A deferred task would not start until get(), so
        // the wait below would never see it ready and would use up its 20 seconds.
        auto pending = std::async (std::launch::async, [&] { return tool (arguments); });
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return pending.wait_for (0ms) == std::future_status::ready; }, 20s));
        // Also rethrows, on this thread, whatever the tool threw, which is what lets rpcErrorOf
        // catch it.
        return pending.get();
    }

    // An empty result means that nothing was thrown. A refusal given as an ordinary reply ends up
    // empty too, since only exceptions are examined.
    juce::String rpcErrorOf (const Tool& tool, const juce::var& arguments)
    {
        try
        {
            call (tool, arguments);
        }
        catch (const quillo::mcp::RpcError& e)
        {
            EXPECT_EQ (e.code, quillo::mcp::invalidParams);
            return e.message;
        }
        return {};
    }

    juce::File runtime;
    juce::StringArray calls;
    std::unique_ptr<LoopbackCommandServer> server;
};

TEST_F (ForwardingToolsTest, RefusedValuesNeverReachTheDoruvuAndAcceptedOnesArriveCanonical)
{
    using namespace quillo::mcp;
    // The server runs for the refused cases as well. Without it an empty log would prove nothing
    // about where the refusal took place.
    startDoruvu();
    // A row fills either error or call, never both, and the loop picks its checks by whether error
    // is empty.
    struct Case
    {
        Tool tool;
        juce::var arguments;
        juce::String error; // empty: sent
        // The whole log expected for the case, so a second command would also fail it.
        juce::String call;
    };
    // Modes and scopes are trimmed and compared without case; an unknown mode is quoted as typed,
    // an unknown scope in lower case. A scope ignores the coordinate it does not need, so row "x"
    // passes with "all" and 0 is sent. Launch knows "stop" but not "row", and clear the reverse.
    // For stack_load, a row alone gives placement kind 1, and neither row nor col gives 2. A pos
    // of 1.0000001 is refused although it would be logged as 1.00, so the range is checked before
    // any rounding.
    const std::vector<Case> cases {
        { toolSetOutput, toolArgs ({ { "mode", "  GM " } }), {}, "set_output systemSynth" },
        { toolSetOutput, toolArgs ({ { "mode", " Synth" } }),
          "unknown mode ' Synth' (systemSynth|receiver|direct; aliases: master, gm, internalGM)", {} },
        { toolSetOutput, toolArgs ({ { "mode", "master" } }), {}, "set_output systemSynth" },
        { toolSetOutput, toolArgs ({ { "mode", "internalGM" } }), {}, "set_output systemSynth" },
        { toolSetOutput, toolArgs ({ { "mode", "SystemSynth" } }), {}, "set_output systemSynth" },
        { toolSetOutput, toolArgs ({ { "mode", " Receiver " } }), {}, "set_output receiver" },
        { toolSetOutput, toolArgs ({ { "mode", "direct" } }), {}, "set_output direct" },
        { toolSetGroove, toolArgs ({ { "timing", 131 } }), "timing out of range (0-130)", {} },
        { toolSetGroove, toolArgs ({ { "swing", -1 } }), "swing out of range (0-100)", {} },
        { toolSetGroove, toolArgs ({}), "set_groove requires at least one field (enabled/swing/timing/velocity/random/quantize)", {} },
        { toolSetGroove, toolArgs ({ { "timing", 130 } }), {}, "set_groove timing 130" },
        { toolSetTempo, toolArgs ({ { "bpm", 0 } }), {}, "set_tempo 0" },
        { toolSetTempo, toolArgs ({ { "bpm", 20 } }), {}, "set_tempo 20" },
        { toolSetTempo, toolArgs ({ { "bpm", 1000 } }), {}, "set_tempo 1000" },
        { toolSetTempo, toolArgs ({ { "bpm", 19 } }), "bpm out of range (0 to clear, or 20-1000)", {} },
        { toolSetTempo, toolArgs ({ { "bpm", 1001 } }), "bpm out of range (0 to clear, or 20-1000)", {} },
        { toolStackLaunch, toolArgs ({ { "scope", "Cell" }, { "row", 1 }, { "col", 2 } }), {}, "stack_launch cell 1 2" },
        { toolStackLaunch, toolArgs ({ { "scope", "column" } }), "scope 'column' requires col (0-3)", {} },
        { toolStackLaunch, toolArgs ({ { "scope", "cell" }, { "row", 4 }, { "col", 0 } }), "row out of range (0-3)", {} },
        { toolStackLaunch, toolArgs ({ { "scope", "all" }, { "row", "x" } }), {}, "stack_launch all 0 0" },
        { toolStackLaunch, toolArgs ({ { "scope", "row" } }), "unknown scope 'row' (cell|column|all|stop)", {} },
        { toolStackLaunch, toolArgs ({ { "scope", "cell" }, { "row", 1 }, { "col", 4 } }), "col out of range (0-3)", {} },
        { toolStackLaunch, toolArgs ({ { "scope", "cell" }, { "col", 1 } }), "scope 'cell' requires row (0-3)", {} },
        { toolStackClear, toolArgs ({ { "scope", " Row" }, { "row", 2 } }), {}, "stack_clear row 2 0" },
        { toolStackClear, toolArgs ({ { "scope", "column" }, { "col", 3 }, { "row", "x" } }), {}, "stack_clear column 0 3" },
        { toolStackClear, toolArgs ({ { "scope", "row" } }), "scope 'row' requires row (0-3)", {} },
        { toolStackClear, toolArgs ({ { "scope", "cell" }, { "row", 1 } }), "scope 'cell' requires col (0-3)", {} },
        { toolStackClear, toolArgs ({ { "scope", "column" }, { "col", -1 } }), "col out of range (0-3)", {} },
        { toolStackClear, toolArgs ({ { "scope", "Stop" } }), "unknown scope 'stop' (cell|row|column|all)", {} },
        { toolStackLoad, toolArgs ({ { "path", "/tmp/a.mid" }, { "col", 1 } }),
          "col requires row (use row alone for auto-placement)", {} },
        { toolStackLoad, toolArgs ({ { "path", "/tmp/a.mid" }, { "tempo", -1 } }), "tempo must be >= 0", {} },
        { toolStackLoad, toolArgs ({ { "path", "/tmp/a.mid" }, { "row", 4 } }), "row out of range (0-3)", {} },
        { toolStackLoad, toolArgs ({ { "path", "/tmp/a.mid" }, { "row", 1 }, { "col", 4 } }), "col out of range (0-3)", {} },
        { toolStackLoad, toolArgs ({ { "path", "/tmp/a.mid" }, { "tempo", 0 }, { "key", "" } }), {}, "stack_load a.mid 0 '' 2" },
        { toolStackLoad, toolArgs ({ { "path", "/tmp/a.mid" }, { "row", 2 }, { "tempo", 90 }, { "key", "Am" } }), {},
          "stack_load a.mid 90 'Am' 1" },
        { toolAuditionSeek, toolArgs ({ { "pos", 1.5 } }), "pos out of range (finite number, 0.0-1.0)", {} },
        { toolAuditionSeek, toolArgs ({ { "pos", 1.0000001 } }), "pos out of range (finite number, 0.0-1.0)", {} },
        { toolAuditionSeek, toolArgs ({ { "pos", -0.0 } }), {}, "audition_seek 0.00" },
        { toolAuditionSeek, toolArgs ({ { "pos", 1 } }), {}, "audition_seek 1.00" },
    };
    for (const auto& c : cases)
    {
        // The log is shared by all rows, so it has to be emptied before each call.
        calls.clear();
        const auto result = call (c.tool, c.arguments);
        const auto line = juce::JSON::toString (c.arguments, true);
        if (c.error.isNotEmpty())
        {
            // Comparing the whole reply shows that a refusal has just the members ok and error.
            EXPECT_EQ (quillo::test::jsonLine (result), quillo::test::jsonLine (toolArgs ({ { "ok", false }, { "error", c.error } })))
                << line;
            EXPECT_TRUE (calls.isEmpty()) << line;
        }
        else
        {
            EXPECT_TRUE ((bool) result["ok"]) << line << " " << juce::JSON::toString (result, true);
            EXPECT_EQ (calls.joinIntoString ("|"), c.call) << line;
        }
    }
}

// A wrong type is thrown, whereas a value of the right type but outside its range was answered in
// the reply in the test above.
TEST_F (ForwardingToolsTest, WrongTypesAreRpcErrors)
{
    using namespace quillo::mcp;
    startDoruvu();
    EXPECT_EQ (rpcErrorOf (toolSetGroove, toolArgs ({ { "swing", 1.5 } })), "non-integer argument 'swing'");
    // Row 0 is a proper integer but not an allowed anchor, and this too is expected as an
    // exception and not as a reply.
    EXPECT_EQ (rpcErrorOf (toolStackChordfit, toolArgs ({ { "enabled", true }, { "anchorRow", 0 } })),
               "argument 'anchorRow' must be -1, 1, 2, or 3");
    EXPECT_EQ (rpcErrorOf (toolStackChordfit, toolArgs ({})), "missing required argument 'enabled' (boolean)");
    EXPECT_EQ (rpcErrorOf (toolAuditionSeek, toolArgs ({ { "pos", "half" } })), "non-numeric argument 'pos'");
    // A void value counts as a missing argument, not as one that isn't a number.
    EXPECT_EQ (rpcErrorOf (toolAuditionSeek, toolArgs ({ { "pos", juce::var() } })), "missing required argument 'pos'");
    const auto folder = quillo::test::TestHome::folder().getChildFile ("maps-rpc");
    // This test does not create the folder, so the type of "enabled" has to be judged without
    // needing a mapping there.
    EXPECT_EQ (rpcErrorOf ([&] (const juce::var& a) { return toolDrummapSelect (folder, a); }, toolArgs ({ { "enabled", "yes" } })),
               "argument 'enabled' must be a boolean");
    EXPECT_EQ (rpcErrorOf (toolGetState, toolArgs ({ { "target", 5 } })), "non-string argument 'target'");
    EXPECT_TRUE (calls.isEmpty());
}

TEST_F (ForwardingToolsTest, DrumMappingsAreNamesInTheMappingFolderAndTheReplyStateIsLifted)
{
    using namespace quillo::mcp;
    startDoruvu();
    const auto folder = quillo::test::TestHome::folder().getChildFile ("maps");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Kit.csv").replaceWithText ("36,36\n"));
    // Binds the folder, so the tool takes the one argument that call() passes on.
    const auto select = [&] (const juce::var& a) { return toolDrummapSelect (folder, a); };

    auto result = call (select, toolArgs ({ { "name", " Kit.CSV " } }));
    // The name arrives trimmed and without its extension, whatever the case of that extension. The
    // "-" shows that a switch the caller left out is not sent as false.
    EXPECT_EQ (calls.joinIntoString ("|"), "drummap_select Kit -");
    EXPECT_TRUE ((bool) result["changed"]) << "the state's members are copied onto the reply";
    // The members are copied, not moved: the state object is still there beside them.
    EXPECT_TRUE (result["state"].isObject());

    calls.clear();
    // ".csv" has nothing left once the extension is dropped and gets the same answer as a path.
    // "Other" is well formed and fails only because the folder has no such mapping.
    const std::pair<const char*, const char*> refused[] = {
        { "../Kit", "name must be a mapping name without a path" },
        { ".csv", "name must be a mapping name without a path" },
        { "sub/Kit", "name must be a mapping name without a path" },
        { "Other", "unknown drum mapping 'Other'" },
    };
    for (const auto& [name, error] : refused)
        EXPECT_EQ (call (select, toolArgs ({ { "name", name } }))["error"].toString(), error) << name;
    EXPECT_EQ (call (select, toolArgs ({}))["error"].toString(), "drummap_select requires name or enabled");
    EXPECT_TRUE (calls.isEmpty());
}

TEST_F (ForwardingToolsTest, WithoutADoruvuTheCallAnswersTheNoDoruvuObject)
{
    // No server was started here. The missing endpoint has to come back as a normal reply, since
    // call() would rethrow an exception and end the test.
    const auto result = call (quillo::mcp::toolGetState, toolArgs ({}));
    EXPECT_FALSE ((bool) result["ok"]);
    EXPECT_EQ (result["error"].toString(), "endpoint unavailable (no Doruvu listening?)");
}

// The shape of the path is checked first and throws ToolError. A wrong extension or a file that
// does not exist is answered in the reply's error member.
TEST (GrooveFromFileTool, ARelativePathIsAToolErrorAndOtherFilesAreRefused)
{
    using namespace quillo::mcp;
    EXPECT_THROW (toolGrooveFromFile (toolArgs ({ { "source_path", "grooves/a.mid" } })), ToolError);
    EXPECT_THROW (toolGrooveFromFile (toolArgs ({ { "source_path", "  " } })), ToolError);
    // The second path starts with a slash and is 1 + 4096 + 4 = 4101 characters long, so only the
    // length rule can refuse it.
    for (const auto& path : { juce::String ("grooves/a.mid"), "/" + juce::String::repeatedString ("g", 4096) + ".mid" })
    {
        try
        {
            toolGrooveFromFile (toolArgs ({ { "source_path", path } }));
            // Without this line a call that throws nothing would pass unnoticed. The path is cut
            // to 20 characters to keep the message readable.
            ADD_FAILURE() << "no tool error for " << path.substring (0, 20);
        }
        catch (const ToolError& error)
        {
            EXPECT_EQ (error.message, "source_path must be an absolute path no longer than 4096 characters");
        }
    }
    // The extension is judged before the file is looked up, so a.wav need not exist.
    EXPECT_EQ (toolGrooveFromFile (toolArgs ({ { "source_path", "/tmp/a.wav" } }))["error"].toString(),
               "source_path must be a .mid, .midi, or .agr file");
    // The upper-case ending gets past the extension check, which is why the error is about
    // existence.
    const auto missing = quillo::test::TestHome::folder().getChildFile ("missing.MID").getFullPathName();
    EXPECT_EQ (toolGrooveFromFile (toolArgs ({ { "source_path", missing } }))["error"].toString(), "source_path does not exist");
}

// Takes the place of a MIDI output and keeps a copy of each message in the order sent.
struct RecordingSink final : quillo::mcp::MidiNoteSink
{
    std::vector<juce::MidiMessage> sent;
    void sendMessageNow (const juce::MidiMessage& message) override { sent.push_back (message); }
};

TEST (MidiTriggerTool, NotesAndVelocitiesOutsideOneDataByteAreRefusedBeforeTheOutputIsAskedFor)
{
    using namespace quillo::mcp;
    RecordingSink sink;
    int asked = 0;
    // The return type has to be written out: a deduced one would drop the reference and hand back
    // a copy of the sink. The counter shows whether the tool asked for an output at all.
    const auto output = [&]() -> MidiNoteSink& {
        ++asked;
        return sink;
    };
    // The first four pairs each have one value just outside 0 to 127 and a valid partner, so one
    // bad value is enough for a refusal.
    const std::pair<int, int> refused[] = { { 128, 100 }, { -1, 100 }, { 60, 128 }, { 60, -1 }, { 300, 300 } };
    for (const auto& [note, velocity] : refused)
    {
        const auto result = toolMidiTrigger (output, toolArgs ({ { "note", note }, { "velocity", velocity } }));
        EXPECT_EQ (quillo::test::jsonLine (result),
                   quillo::test::jsonLine (toolArgs ({ { "ok", false }, { "error", "note and velocity must be integers 0-127" } })))
            << note << " " << velocity;
    }
    EXPECT_EQ (asked, 0);
    EXPECT_TRUE (sink.sent.empty());

    // The extremes that are still accepted. A velocity of 0 and a duration of 0 do not cancel the
    // note: both a note-on and a note-off are sent. The reply repeats channel 20 as given,
    // although the messages go out on 16.
    const auto result = toolMidiTrigger (output, toolArgs ({ { "note", 127 }, { "channel", 20 }, { "velocity", 0 }, { "duration_ms", 0 } }));
    EXPECT_EQ (quillo::test::jsonLine (result),
               quillo::test::jsonLine (toolArgs ({ { "sent", true }, { "note", 127 }, { "channel", 20 }, { "velocity", 0 } })));
    ASSERT_EQ (sink.sent.size(), 2u);
    // The low four bits hold the channel counted from 0, so channel 16 makes 0x90 + 15 = 0x9F, and
    // 0x80 + 15 = 0x8F for the note-off.
    EXPECT_EQ (sink.sent[0].getRawData()[0], 0x9F) << "the channel is limited to 16";
    EXPECT_EQ (sink.sent[0].getRawData()[1], 127);
    EXPECT_EQ (sink.sent[1].getRawData()[0], 0x8F);
    EXPECT_EQ (sink.sent[1].getRawData()[2], 0);
}

TEST (MidiTriggerTool, ANoteHeldLongerThanAForwardedCallMayTakeIsRefusedAndTheSchemaSaysSo)
{
    using namespace quillo::mcp;
    RecordingSink sink;
    const auto output = [&]() -> MidiNoteSink& { return sink; };
    // The first value is one above the limit. The largest int would show up a check that overflows
    // when it adds to the duration.
    for (const int duration : { maxTriggerDurationMs + 1, std::numeric_limits<int>::max() })
    {
        const auto result = toolMidiTrigger (output, toolArgs ({ { "note", 60 }, { "duration_ms", duration } }));
        EXPECT_EQ (quillo::test::jsonLine (result),
                   quillo::test::jsonLine (toolArgs ({ { "ok", false }, { "error", "duration_ms must be at most 6000" } })))
            << duration;
    }
    EXPECT_TRUE (sink.sent.empty()) << "nothing is played, so the request thread is not held";
    // Ties the two constants together: changing the command timeout means changing the note limit
    // as well, along with the texts that spell out 6000.
    EXPECT_EQ (maxTriggerDurationMs, commandTimeoutMs);

    // Stays void if no tool has the name midi_trigger. The maximum then reads as 0 and the
    // comparison below fails.
    juce::var schema;
    const auto tools = buildToolList();
    for (const auto& tool : *tools.getArray())
        if (tool["name"] == juce::var ("midi_trigger"))
            schema = tool["inputSchema"]["properties"]["duration_ms"];
    EXPECT_EQ ((int) schema["maximum"], maxTriggerDurationMs);
    EXPECT_TRUE (schema["description"].toString().contains ("at most 6000"));
}
} // namespace

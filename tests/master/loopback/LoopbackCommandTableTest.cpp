// The argument checks of all 23 loopback commands against a dispatcher set that
// records what reaches it: each refusal's exact text with nothing dispatched, and
// each accepted request's exact values.
#include "master/loopback/LoopbackCommandServer.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/LoopbackWire.h"

#include <gtest/gtest.h>

namespace
{
using Server = LoopbackCommandServer;
using quillo::test::authedRequest;

// The tests send JSON requests to a running loopback server and compare its replies. In the table
// tests the recorder turns each accepted command into a line of text such as setTempo(120), so one
// string comparison covers the command and its converted values, while a refused command must
// leave that record empty. The later tests swap in dispatchers with odd results, or none, to pin
// the shape of the reply. These opt overloads print an absent optional as "-", which keeps it
// apart from 0, false or an empty string.
juce::String opt (const std::optional<int>& v)
{
    return v ? juce::String (*v) : "-";
}
juce::String opt (const std::optional<bool>& v)
{
    return v ? juce::String (*v ? "true" : "false") : "-";
}
juce::String opt (const std::optional<juce::String>& v)
{
    return v ? *v : "-";
}
juce::String opt (const std::optional<double>& v)
{
    return v ? juce::String (*v) : "-";
}

// The var takes a counted reference to the new object and frees it with the last copy, so no
// caller has to delete it.
juce::var objectWith (const char* name, const juce::var& value)
{
    auto* o = new juce::DynamicObject();
    o->setProperty (name, value);
    return juce::var (o);
}

// Every dispatcher records its call as text and succeeds with an object state.
struct Recorder
{
    // One entry per dispatch, in order of arrival. The fixture clears it before each case.
    juce::StringArray calls;

    // The result carries an object as its state because a success without one is turned into a
    // failure by the server, as the get_state case in the reply rules test shows.
    RemoteAuditionResult ok (const juce::String& call)
    {
        calls.add (call);
        RemoteAuditionResult r;
        r.ok = true;
        r.state = objectWith ("seen", true);
        return r;
    }

    // The lambdas capture this recorder by pointer, so it has to outlive the server that holds
    // them.
    Server::Dispatches dispatches()
    {
        Server::Dispatches d;
        d.play = [this] (const juce::File& f) { return ok ("play(" + f.getFullPathName() + ")"); };
        d.setOutput = [this] (const juce::String& m) { return ok ("setOutput(" + m + ")"); };
        d.getState = [this] { return ok ("getState()"); };
        // The values are recorded as note, channel, velocity and on flag, which is the order to
        // read in midiTrigger(60,1,100,true).
        d.midiTrigger = [this] (int n, int c, int v, bool on) {
            return ok ("midiTrigger(" + juce::String (n) + "," + juce::String (c) + "," + juce::String (v) + ","
                       + (on ? "true" : "false") + ")");
        };
        d.stackLaunch = [this] (const juce::String& s, int r, int c) {
            return ok ("stackLaunch(" + s + "," + juce::String (r) + "," + juce::String (c) + ")");
        };
        d.stackClear = [this] (const juce::String& s, int r, int c) {
            return ok ("stackClear(" + s + "," + juce::String (r) + "," + juce::String (c) + ")");
        };
        // The placement kind is recorded as its enum number. The grid cases expect 0 for a row
        // with a column, 1 for a row alone and 2 for neither, so reordering that enum would break
        // their texts.
        d.stackLoad = [this] (const juce::File& f, int tempo, const juce::String& key, Server::StackLoadPlacement p) {
            calls.add ("stackLoad(" + f.getFullPathName() + "," + juce::String (tempo) + "," + key + ","
                       + juce::String ((int) p.kind) + "," + juce::String (p.row) + "," + juce::String (p.col) + ")");
            RemoteAuditionResult r;
            r.ok = true;
            // The server builds its stack_load reply from status, row and col of this state, so
            // the usual "seen" object would not do here.
            auto* state = new juce::DynamicObject();
            state->setProperty ("status", "loaded");
            state->setProperty ("row", p.row);
            state->setProperty ("col", p.col);
            r.state = juce::var (state);
            return r;
        };
        d.setReceiver = [this] (const juce::String& u) { return ok ("setReceiver(" + u + ")"); };
        // The fields stand in the order enabled, swing, timing, velocity, random, quantize. A
        // patch with only swing 50, timing 130 and quantize 0 therefore reads
        // setGroove(-,50,130,-,-,0), which shows that absent fields stay absent and are not filled
        // with defaults.
        d.setGroove = [this] (const Server::GroovePatch& p) {
            return ok ("setGroove(" + opt (p.enabled) + "," + opt (p.swing) + "," + opt (p.timing) + "," + opt (p.velocity)
                       + "," + opt (p.random) + "," + opt (p.quantize) + ")");
        };
        // The order is enabled, algorithm, target root, scale type, foreign notes mode and
        // transpose scale mode, again with "-" for what the request left out.
        d.setKeyShift = [this] (const Server::KeyShiftPatch& p) {
            return ok ("setKeyShift(" + opt (p.enabled) + "," + opt (p.algorithm) + "," + opt (p.targetRoot) + ","
                       + opt (p.scaleType) + "," + opt (p.foreignNotesMode) + "," + opt (p.transposeScaleMode) + ")");
        };
        d.setTempo = [this] (int bpm) { return ok ("setTempo(" + juce::String (bpm) + ")"); };
        d.drumMapSelect = [this] (const Server::DrumMapSelectRequest& r) {
            return ok ("drumMapSelect(" + opt (r.name) + "," + opt (r.enabled) + ")");
        };
        // Only the file name is recorded, because the test file lies in a home folder whose path
        // differs between runs.
        d.grooveFromFile = [this] (const juce::File& f) { return ok ("grooveFromFile(" + f.getFileName() + ")"); };
        d.auditionStop = [this] { return ok ("auditionStop()"); };
        d.auditionSeek = [this] (double pos) { return ok ("auditionSeek(" + juce::String (pos) + ")"); };
        d.stackChordFit = [this] (bool enabled, std::optional<int> anchor) {
            return ok (juce::String ("stackChordFit(") + (enabled ? "true" : "false") + "," + opt (anchor) + ")");
        };
        // Seed file and output folder are recorded as full paths. The seed is a plain number, so a
        // request without one shows 0, while a missing count or temperature shows "-".
        d.generateVariations = [this] (const Server::GenerateRequest& r) {
            calls.add ("generateVariations(" + r.seedFile.getFullPathName() + "," + r.algorithmId + ","
                       + r.outDir.getFullPathName() + "," + juce::String (r.rngSeed) + "," + opt (r.count) + ","
                       + opt (r.temperature) + ")");
            // No variants are filled in, yet the reply must still carry that member, as the member
            // order test checks.
            Server::GenerateResult result;
            result.status = "generated";
            return result;
        };
        // Builds one dispatcher for each command that receives the whole request. The name is
        // captured by value because the parameter is gone by the time the dispatcher runs. Only
        // the cmd member is recorded, so these cases show that the request arrived, not what its
        // rows held.
        const auto value = [this] (const juce::String& name) {
            return [this, name] (const juce::var& request) {
                calls.add (name + "(" + request.getProperty ("cmd", {}).toString() + ")");
                return objectWith ("ok", true);
            };
        };
        d.renameApply = value ("renameApply");
        d.genreApply = value ("genreApply");
        d.collectionApply = value ("collectionApply");
        d.showBrowse = value ("showBrowse");
        d.renameUndo = [this] {
            calls.add ("renameUndo()");
            return objectWith ("ok", true);
        };
        // The id is a 64-bit value, so it is printed without narrowing.
        d.renameStatus = [this] (juce::int64 id) {
            calls.add ("renameStatus(" + juce::String (id) + ")");
            return objectWith ("ok", true);
        };
        return d;
    }
};

// One row of a table. The members are raw JSON text placed in an authorised request for cmd. A
// non-empty error selects the refusal checks, and call is then ignored.
struct Case
{
    const char* cmd;
    juce::String members;
    juce::String error; // empty: accepted
    juce::String call;  // what the dispatcher saw, when accepted
};

// Builds text of an exact length from a one-byte letter, so characters and bytes agree when a
// length limit is tested.
juce::String longText (int characters)
{
    return juce::String::repeatedString ("a", characters);
}

// Runs table rows against one server per test, with the recorder behind it.
class LoopbackCommandTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The upper-case extension is deliberate, as the extension check has to accept it. The
        // content is only a header tag, which is enough because the recorder never reads the file.
        existingGroove = quillo::test::TestHome::folder().getChildFile ("Groove.MID");
        existingGroove.replaceWithText ("MThd");
        server = quillo::test::startLoopbackServer (recorder.dispatches());
    }

    juce::var send (const juce::String& text)
    {
        // Messages are pumped on this thread while the reply is awaited, so a command that is
        // handed to the message thread can be answered.
        const auto reply = quillo::test::exchangeWhilePumping (server->getPort(), text);
        EXPECT_TRUE (reply.replied) << text;
        return reply.json;
    }

    // Sends each row and checks either a refusal or an acceptance. A refusal needs the exact error
    // text, the exact member order and no dispatch; an acceptance needs ok, the recorded call and
    // reqId as the first member.
    void check (const std::vector<Case>& cases)
    {
        for (const auto& c : cases)
        {
            // Without this, a call left over from the row before would make a refused request look
            // dispatched.
            recorder.calls.clear();
            const auto request = authedRequest (c.cmd, c.members);
            // The reply is built from the dispatcher's result, so once it is here the recorder
            // already holds the call.
            const auto reply = send (request);
            const bool rename = juce::String (c.cmd).startsWith ("rename_");
            if (c.error.isNotEmpty())
            {
                EXPECT_EQ (reply.getProperty ("error", {}).toString(), c.error) << request;
                // The default is true so that a reply without ok fails the check. The accepted
                // branch uses false for the same reason.
                EXPECT_FALSE ((bool) reply.getProperty ("ok", true)) << request;
                // Refusals of the rename commands list error before ok, the others ok before
                // error. Clients can see that order in the text, so it is compared and not just
                // the set of names.
                const juce::StringArray expected = rename ? juce::StringArray { "reqId", "error", "ok" }
                                                          : juce::StringArray { "reqId", "ok", "error" };
                EXPECT_EQ (quillo::test::memberNames (reply), expected) << request;
                EXPECT_TRUE (recorder.calls.isEmpty()) << request << " reached " << recorder.calls.joinIntoString (";");
            }
            else
            {
                EXPECT_TRUE ((bool) reply.getProperty ("ok", false)) << request << " -> " << juce::JSON::toString (reply, true);
                // The calls are joined, so a request dispatched twice would read "a;a" and fail
                // against the single expected text.
                EXPECT_EQ (recorder.calls.joinIntoString (";"), c.call) << request;
                EXPECT_EQ (quillo::test::memberNames (reply)[0], "reqId") << request;
            }
        }
    }

    // Members are destroyed in reverse order, so the server goes before the recorder its
    // dispatchers point to. Moving server above recorder would break that.
    Recorder recorder;
    juce::File existingGroove;
    std::unique_ptr<LoopbackCommandServer> server;
};

// Covers the commands that take single values: blank or oversized text, numbers at and just beyond
// their limits, and values of the wrong JSON type.
TEST_F (LoopbackCommandTableTest, AudioOutputTriggerAndSeekArguments)
{
    // Whole doubles count as integers, so 60.0 arrives as 60 while 60.5 is refused. The channel
    // has no range check here: -3 and 17 pass through. A velocity of 2147483647 fits an int and
    // fails on the range, but 2147483648 does not fit and gets the non-integer text. The long path
    // is a slash plus 4096 letters, one over the limit. A blank mode is refused, though " direct"
    // keeps its space.
    check ({
        { "play", R"("path":"")", "empty or over-long path", {} },
        { "play", "\"path\":\"/" + longText (4096) + "\"", "empty or over-long path", {} },
        { "play", R"("path":"/music/a.mid")", {}, "play(/music/a.mid)" },
        { "set_output", R"("mode":"  ")", "missing mode (systemSynth|receiver|direct)", {} },
        { "set_output", {}, "missing mode (systemSynth|receiver|direct)", {} },
        { "set_output", R"("mode":" direct")", {}, "setOutput( direct)" },
        { "get_state", {}, {}, "getState()" },
        { "midi_trigger", R"("note":60,"channel":1,"velocity":100,"noteOn":true)", {}, "midiTrigger(60,1,100,true)" },
        { "midi_trigger", R"("note":60.0,"channel":-3,"velocity":127,"noteOn":false)", {}, "midiTrigger(60,-3,127,false)" },
        { "midi_trigger", R"("note":0,"channel":17,"velocity":0,"noteOn":true)", {}, "midiTrigger(0,17,0,true)" },
        // Note and velocity travel as data bytes: nothing outside 0-127 reaches the Doruvu.
        { "midi_trigger", R"("note":60,"channel":-3,"velocity":2147483647,"noteOn":false)",
          "note and velocity must be integers 0-127", {} },
        { "midi_trigger", R"("note":128,"channel":1,"velocity":100,"noteOn":true)", "note and velocity must be integers 0-127", {} },
        { "midi_trigger", R"("note":-1,"channel":1,"velocity":100,"noteOn":true)", "note and velocity must be integers 0-127", {} },
        { "midi_trigger", R"("note":60,"channel":1,"velocity":128,"noteOn":true)", "note and velocity must be integers 0-127", {} },
        { "midi_trigger", R"("note":60,"channel":1,"velocity":-1,"noteOn":false)", "note and velocity must be integers 0-127", {} },
        { "midi_trigger", R"("note":60.5,"channel":1,"velocity":100,"noteOn":true)", "missing or non-integer MIDI fields", {} },
        { "midi_trigger", R"("note":60,"channel":1,"velocity":2147483648,"noteOn":true)", "missing or non-integer MIDI fields", {} },
        { "midi_trigger", R"("note":60,"channel":1,"velocity":100,"noteOn":1)", "missing or non-integer MIDI fields", {} },
        { "set_receiver", R"("uuid":5)", "missing or non-string uuid (empty string clears)", {} },
        { "set_receiver", R"("uuid":"")", {}, "setReceiver()" },
        { "audition_stop", {}, {}, "auditionStop()" },
        { "audition_seek", R"("pos":1.0000001)", "pos must be a finite number in [0,1]", {} },
        { "audition_seek", R"("pos":-0.5)", "pos must be a finite number in [0,1]", {} },
        { "audition_seek", R"("pos":"0.5")", "pos must be a finite number in [0,1]", {} },
        { "audition_seek", R"("pos":0)", {}, "auditionSeek(0)" },
        { "audition_seek", R"("pos":1)", {}, "auditionSeek(1)" },
        { "audition_seek", R"("pos":-0.0)", {}, "auditionSeek(0)" },
        { "set_tempo", R"("bpm":19)", "bpm must be an integer: 0 (clear) or 20-1000", {} },
        { "set_tempo", R"("bpm":1001)", "bpm must be an integer: 0 (clear) or 20-1000", {} },
        { "set_tempo", R"("bpm":120.5)", "bpm must be an integer: 0 (clear) or 20-1000", {} },
        { "set_tempo", {}, "bpm must be an integer: 0 (clear) or 20-1000", {} },
        { "set_tempo", R"("bpm":0)", {}, "setTempo(0)" },
        { "set_tempo", R"("bpm":20)", {}, "setTempo(20)" },
        { "set_tempo", R"("bpm":1000)", {}, "setTempo(1000)" },
        { "set_tempo", R"("bpm":120.0)", {}, "setTempo(120)" },
    });
}

// Covers the grid commands, where the scope decides which of row and col are needed and stack_load
// derives its placement from which of them are present.
TEST_F (LoopbackCommandTableTest, GridArgumentsAndPlacement)
{
    // Scopes are trimmed and lower-cased, so " Cell " becomes cell. Launch knows stop but not row,
    // and clear knows row but not stop. Coordinates a scope does not use are passed as 0. For
    // stack_load a null row counts as absent and gives automatic placement, kind 2. Row 3.0 is
    // accepted for clearing, but anchorRow 2.0 is refused. An absent anchor is recorded as "-",
    // which differs from an explicit -1.
    check ({
        { "stack_launch", R"("scope":" Cell ","row":2,"col":1)", {}, "stackLaunch(cell,2,1)" },
        { "stack_launch", R"("scope":"column")", "cell/column scope requires integer col 0-3", {} },
        { "stack_launch", R"("scope":"cell","col":1)", "cell scope requires integer row 0-3", {} },
        { "stack_launch", R"("scope":"row","row":1)", "unknown scope (cell|column|all|stop)", {} },
        { "stack_launch", R"("scope":"ALL")", {}, "stackLaunch(all,0,0)" },
        { "stack_clear", R"("scope":"row","row":4)", "cell/row scope requires integer row 0-3", {} },
        { "stack_clear", R"("scope":"cell","row":1,"col":4)", "cell/column scope requires integer col 0-3", {} },
        { "stack_clear", R"("scope":"stop")", "unknown scope (cell|row|column|all)", {} },
        { "stack_clear", R"("scope":"row","row":3.0)", {}, "stackClear(row,3,0)" },
        { "stack_load", R"("path":"/a.mid","col":1)", "col requires row (use row alone for auto-placement)", {} },
        { "stack_load", R"("path":"/a.mid","tempo":-1)", "tempo must be a non-negative integer", {} },
        { "stack_load", R"("path":"/a.mid","row":4)", "row must be integer 0-3", {} },
        { "stack_load", R"("path":"/a.mid","row":1,"col":"2")", "col must be integer 0-3", {} },
        { "stack_load", R"("path":"")", "empty or over-long path", {} },
        { "stack_load", R"("path":"/a.mid","row":1)", {}, "stackLoad(/a.mid,0,,1,1,0)" },
        { "stack_load", R"("path":"/a.mid","row":2,"col":3,"tempo":120,"key":"Am")", {}, "stackLoad(/a.mid,120,Am,0,2,3)" },
        { "stack_load", R"("path":"/a.mid","row":null)", {}, "stackLoad(/a.mid,0,,2,0,0)" },
        { "stack_chordfit", R"("anchorRow":1)", "missing or non-boolean enabled", {} },
        { "stack_chordfit", R"("enabled":true,"anchorRow":0)", "anchorRow must be -1, 1, 2, or 3", {} },
        { "stack_chordfit", R"("enabled":true,"anchorRow":2.0)", "anchorRow must be -1, 1, 2, or 3", {} },
        { "stack_chordfit", R"("enabled":true,"anchorRow":-1)", {}, "stackChordFit(true,-1)" },
        { "stack_chordfit", R"("enabled":false)", {}, "stackChordFit(false,-)" },
    });
}

// Covers the patch commands, in which each field is optional but at least one has to be present,
// and the two commands that name a mapping or a file.
TEST_F (LoopbackCommandTableTest, ToolSettingArguments)
{
    const auto groove = existingGroove.getFullPathName();
    // This name has an allowed extension but no file behind it, so the request gets past the
    // extension check and fails on existence.
    const auto sibling = existingGroove.getSiblingFile ("missing.mid").getFullPathName();
    // With two bad fields the first one checked is reported: enabled before swing, swing before
    // timing. The mode words must match exactly, so "Quantize" and " keep" are refused, unlike the
    // scopes above. A mapping name may have 255 characters but not 256. Adding .txt to the groove
    // path names a file that does not exist, and the extension error shows that this check comes
    // before the one for existence.
    check ({
        { "set_groove", R"("timing":131)", "timing must be an integer 0-130", {} },
        { "set_groove", R"("swing":"50")", "swing must be an integer 0-100", {} },
        { "set_groove", R"("enabled":1,"swing":500)", "enabled must be a boolean", {} },
        { "set_groove", R"("swing":500,"timing":900)", "swing must be an integer 0-100", {} },
        { "set_groove", {}, "set_groove requires at least one field", {} },
        { "set_groove", R"("swing":50,"timing":130,"quantize":0.0)", {}, "setGroove(-,50,130,-,-,0)" },
        { "set_keyshift", R"("algorithm":"Quantize")", "algorithm must be 'quantize' or 'transpose'", {} },
        { "set_keyshift", R"("foreignNotesMode":"keep")", "foreignNotesMode must be 'filter' or 'constrain'", {} },
        { "set_keyshift", R"("transposeScaleMode":" keep")", "transposeScaleMode must be 'keep', 'filter' or 'constrain'", {} },
        { "set_keyshift", R"("targetRoot":12)", "targetRoot must be an integer 0-11", {} },
        { "set_keyshift", R"("scaleType":3)", "scaleType must be a string", {} },
        { "set_keyshift", R"("enabled":"yes","targetRoot":99)", "enabled must be a boolean", {} },
        { "set_keyshift", {}, "set_keyshift requires at least one field", {} },
        { "set_keyshift", R"("algorithm":"transpose","targetRoot":2.0,"scaleType":"dorian")", {},
          "setKeyShift(-,transpose,2,dorian,-,-)" },
        { "drummap_select", R"("name":"a/b")", "name must be a mapping name without a path", {} },
        { "drummap_select", R"("name":"a\\b")", "name must be a mapping name without a path", {} },
        { "drummap_select", R"("name":"a..b")", "name must be a mapping name without a path", {} },
        { "drummap_select", R"("name":"")", "name must be a mapping name without a path", {} },
        { "drummap_select", "\"name\":\"" + longText (256) + "\"", "name must be a mapping name without a path", {} },
        { "drummap_select", R"("enabled":"on")", "enabled must be a boolean", {} },
        { "drummap_select", {}, "drummap_select requires name or enabled", {} },
        { "drummap_select", "\"name\":\"" + longText (255) + "\"", {}, "drumMapSelect(" + longText (255) + ",-)" },
        { "drummap_select", R"("enabled":false)", {}, "drumMapSelect(-,false)" },
        { "groove_from_file", R"("path":5)", "path must be a non-empty path no longer than 4096 characters", {} },
        { "groove_from_file", R"("path":"Groove.mid")", "path must be absolute", {} },
        { "groove_from_file", "\"path\":\"" + groove + ".txt\"", "path must name a .mid, .midi, or .agr file", {} },
        { "groove_from_file", "\"path\":\"" + sibling + "\"", "path does not exist", {} },
        { "groove_from_file", "\"path\":\"" + groove + "\"", {}, "grooveFromFile(Groove.MID)" },
    });
}

// Covers the commands with larger payloads. The definition and rename requests share one refusal
// text per command, so each bad row differs from a valid request in one respect and the text alone
// does not say which rule fired.
TEST_F (LoopbackCommandTableTest, GenerationRenameAndDefinitionArguments)
{
    // Builds a JSON array of n rename rows with distinct paths and names, so the row limit can be
    // tested on both sides: 50 rows pass and 51 do not.
    const auto rows = [] (int n) {
        juce::StringArray items;
        for (int i = 0; i < n; ++i)
            items.add (R"({"path":"/m/)" + juce::String (i) + R"(.mid","new_name":"n)" + juce::String (i) + R"(.mid"})");
        return "[" + items.joinIntoString (",") + "]";
    };
    // These three members are the smallest valid request. The cases append one optional field at a
    // time, so a refusal can only come from that field.
    const juce::String gen = R"("seed_path":"/s.mid","algorithm_id":"markov","out_dir":"/out")";
    // A seed given as a double is accepted up to 9007199254740992, which is 2^53, where doubles
    // stop holding each integer exactly. For rename_apply the plan id needs 16 hex digits of
    // either case, and expected_count must be a true integer equal to the number of rows: 3.0 is
    // refused, and so is 4294967299, which is 2^32 + 3 and would become 3 if cut to 32 bits. The
    // definition commands want 16 characters too, but not hex, and a non-empty changes array.
    check ({
        { "generate_variations", gen + R"(,"count":9)", "count must be an integer 1-8", {} },
        { "generate_variations", gen + R"(,"rng_seed":-1)", "rng_seed must be a non-negative integer", {} },
        { "generate_variations", gen + R"(,"rng_seed":9007199254740994.0)", "rng_seed must be a non-negative integer", {} },
        { "generate_variations", gen + R"(,"rng_seed":1.5)", "rng_seed must be a non-negative integer", {} },
        { "generate_variations", gen + R"(,"rng_seed":9007199254740992.0)", {},
          "generateVariations(/s.mid,markov,/out,9007199254740992,-,-)" },
        { "generate_variations", gen + R"(,"temperature":1.51)", "temperature must be a number 0.5-1.5", {} },
        { "generate_variations", R"("seed_path":"/s.mid","out_dir":"/out")", "missing algorithm_id", {} },
        { "generate_variations", R"("algorithm_id":"x","out_dir":"/out")", "empty or over-long seed_path", {} },
        { "generate_variations", R"("seed_path":"/s.mid","algorithm_id":"x")", "empty or over-long out_dir", {} },
        { "generate_variations", gen + R"(,"rng_seed":2.0,"temperature":1.5,"count":8)", {},
          "generateVariations(/s.mid,markov,/out,2,8,1.5)" },
        { "generate_variations", gen, {}, "generateVariations(/s.mid,markov,/out,0,-,-)" },
        { "rename_apply", "\"rows\":" + rows (51) + R"(,"plan_id":"0123456789abcdef","expected_count":51)",
          "invalid rename_apply request", {} },
        { "rename_apply", "\"rows\":" + rows (3) + R"(,"plan_id":"0123456789abcde","expected_count":3)",
          "invalid rename_apply request", {} },
        { "rename_apply", "\"rows\":" + rows (3) + R"(,"plan_id":"0123456789abcdeg","expected_count":3)",
          "invalid rename_apply request", {} },
        { "rename_apply", "\"rows\":" + rows (3) + R"(,"plan_id":"0123456789abcdef","expected_count":2)",
          "invalid rename_apply request", {} },
        { "rename_apply", "\"rows\":" + rows (3) + R"(,"plan_id":"0123456789ABCDEF","expected_count":3.0)",
          "invalid rename_apply request", {} },
        { "rename_apply", "\"rows\":" + rows (3) + R"(,"plan_id":"0123456789ABCDEF","expected_count":1e300)",
          "invalid rename_apply request", {} },
        { "rename_apply", "\"rows\":" + rows (3) + R"(,"plan_id":"0123456789ABCDEF","expected_count":4294967299)",
          "invalid rename_apply request", {} },
        { "rename_apply", "\"rows\":" + rows (50) + R"(,"plan_id":"0123456789ABCDEF","expected_count":50)", {},
          "renameApply(rename_apply)" },
        { "rename_undo", {}, {}, "renameUndo()" },
        { "rename_status", R"("job_id":0)", "invalid job_id", {} },
        { "rename_status", R"("job_id":"5")", "invalid job_id", {} },
        { "rename_status", R"("job_id":5.0)", "invalid job_id", {} },
        { "rename_status", R"("job_id":5)", {}, "renameStatus(5)" },
        { "genre_apply", R"("changes":[],"plan_id":"zzzzzzzzzzzzzzzz")", "invalid genre_apply request", {} },
        { "genre_apply", R"("changes":[1],"plan_id":"zzzzzzzzzzzzzzz")", "invalid genre_apply request", {} },
        { "genre_apply", R"("changes":[1],"plan_id":"zzzzzzzzzzzzzzzz")", {}, "genreApply(genre_apply)" },
        { "collection_apply", R"("changes":{},"plan_id":"zzzzzzzzzzzzzzzz")", "invalid collection_apply request", {} },
        { "collection_apply", R"("changes":[{}],"plan_id":"0000000000000000")", {}, "collectionApply(collection_apply)" },
        { "show_browse", R"("kind":"Genre","value":"Jazz")", "invalid show_browse request", {} },
        { "show_browse", "\"kind\":\"genre\",\"value\":\"" + longText (201) + "\"", "invalid show_browse request", {} },
        { "show_browse", R"("kind":"collection","value":"")", "invalid show_browse request", {} },
        { "show_browse", "\"kind\":\"genre\",\"value\":\"" + longText (200) + "\"", {}, "showBrowse(show_browse)" },
    });
}

// Integers past 64 bits once wrapped into range (2^64 + 120 read as 120).
TEST_F (LoopbackCommandTableTest, IntegersPastSixtyFourBitsAreOutOfRange)
{
    // Each number is 2^64 away from an acceptable one, so wrapping would turn it into a valid
    // request: the note into 60, the row into 1 and the job id into 5. The negative tempo is -2^64
    // + 120 and would also wrap to 120. The texts are the ordinary refusals, with no special one
    // for overflow.
    check ({
        { "set_tempo", R"("bpm":18446744073709551736)", "bpm must be an integer: 0 (clear) or 20-1000", {} },
        { "set_tempo", R"("bpm":-18446744073709551496)", "bpm must be an integer: 0 (clear) or 20-1000", {} },
        { "midi_trigger", R"("note":18446744073709551676,"channel":1,"velocity":100,"noteOn":true)",
          "missing or non-integer MIDI fields", {} },
        { "stack_launch", R"("scope":"cell","row":18446744073709551617,"col":0)", "cell scope requires integer row 0-3", {} },
        { "rename_status", R"("job_id":18446744073709551621)", "invalid job_id", {} },
    });
}

// Member order is compared as a list, because the reply is built in steps: reqId, then the checked
// arguments, then ok and the payload.
TEST_F (LoopbackCommandTableTest, RepliesAddTheCheckedMembersBeforeOk)
{
    auto reply = send (authedRequest ("stack_launch", R"("scope":" Cell ","row":2,"col":1)"));
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "scope", "row", "col", "ok", "state" }));
    // The reply carries the normalised scope, not the " Cell " that was sent.
    EXPECT_EQ (reply.getProperty ("scope", {}).toString(), "cell");
    EXPECT_EQ ((int) reply.getProperty ("row", {}), 2);

    // A column scope needs no row, so the reply leaves row out instead of reporting a 0 that was
    // never asked for.
    reply = send (authedRequest ("stack_clear", R"("scope":"column","col":3)"));
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "scope", "col", "ok", "state" }));

    // stack_load copies status, row and col from its state and drops the state.
    reply = send (authedRequest ("stack_load", R"("path":"/a.mid","row":1)"));
    // The request named only a row. The col in the reply is the one the dispatcher put into its
    // state, which lets a client learn where an automatic placement ended up.
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "status", "row", "col", "ok" }));
    EXPECT_EQ (reply.getProperty ("status", {}).toString(), "loaded");

    // This reply has status and variants after ok and no state member. The variants member is
    // there even though the recorder returned none.
    reply = send (authedRequest ("generate_variations", R"("seed_path":"/s.mid","algorithm_id":"m","out_dir":"/o")"));
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "ok", "status", "variants" }));
}
} // namespace

// Dispatchers that answer in shapes the reply rules must correct.
TEST (LoopbackReplyRulesTest, VarRepliesGetOkLastAndMissingStatesBecomeFailures)
{
    // Only the dispatchers this test calls are set. They have to be in place before the set is
    // moved into the server further down.
    LoopbackCommandServer::Dispatches d;
    // The object has neither ok nor error. For show_browse that is not enough to count as success,
    // so the reply gets ok as false.
    d.showBrowse = [] (const juce::var&) { return objectWith ("note", "shown"); };
    // An error member alone has to turn into ok false, placed after it.
    d.renameUndo = [] {
        auto* o = new juce::DynamicObject();
        o->setProperty ("error", "nothing to undo");
        return juce::var (o);
    };
    // Like show_browse this returns an object without ok, but for rename_status the absence of an
    // error counts as success.
    d.renameStatus = [] (juce::int64) { return objectWith ("state", "running"); };
    // A number is no object and cannot be extended with reply members, so the server answers with
    // its own error text instead.
    d.renameApply = [] (const juce::var&) { return juce::var (3); };
    d.getState = [] {
        RemoteAuditionResult r;
        r.ok = true; // but no state object
        return r;
    };
    // A failure that still carries a state. The status is copied into the reply, while row and col
    // are missing there because this state lacks them.
    d.stackLoad = [] (const juce::File&, int, const juce::String&, LoopbackCommandServer::StackLoadPlacement) {
        auto r = RemoteAuditionResult::failure ("file missing");
        r.state = objectWith ("status", "missing");
        return r;
    };
    // Returns a member that collides with one the reply already has, to show which of the two
    // values wins.
    d.genreApply = [] (const juce::var&) { return objectWith ("reqId", 99); };
    auto server = quillo::test::startLoopbackServer (std::move (d));
    const auto send = [&] (const juce::String& text) {
        return quillo::test::exchangeWhilePumping (server->getPort(), text).json;
    };

    auto reply = send (authedRequest ("show_browse", R"("kind":"genre","value":"Jazz")"));
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "note", "ok" }));
    // The default of true makes a missing ok fail here as well.
    EXPECT_FALSE ((bool) reply.getProperty ("ok", true));

    reply = send (authedRequest ("rename_undo"));
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "error", "ok" }));
    EXPECT_FALSE ((bool) reply.getProperty ("ok", true));

    reply = send (authedRequest ("rename_status", R"("job_id":7)"));
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "state", "ok" }));
    // The default is false, so this passes only if the server added ok itself.
    EXPECT_TRUE ((bool) reply.getProperty ("ok", false));

    reply = send (authedRequest ("rename_apply", R"("rows":[{"path":"/a","new_name":"b"}],"plan_id":"0123456789abcdef","expected_count":1)"));
    // The request is fully valid, so the refusal can only come from the dispatcher's answer.
    EXPECT_EQ (reply.getProperty ("error", {}).toString(), "rename unavailable");

    reply = send (authedRequest ("get_state"));
    EXPECT_EQ (reply.getProperty ("error", {}).toString(), "internal: state payload missing");

    reply = send (authedRequest ("stack_load", R"("path":"/a.mid")"));
    // The copied status comes before ok and error, so a client can tell a missing file from other
    // failures without reading the error text.
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "status", "ok", "error" }));
    EXPECT_EQ (reply.getProperty ("status", {}).toString(), "missing");

    // A returned member of the reply's own name replaces it in place.
    reply = send (authedRequest ("genre_apply", R"("changes":[1],"plan_id":"zzzzzzzzzzzzzzzz")"));
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "ok" }));
    EXPECT_EQ ((int) reply.getProperty ("reqId", {}), 99);
}

// A command whose dispatcher is not set must still be answered, with ok false and a text of its
// own. The requests have to be valid, since the expected text would otherwise be replaced by an
// argument refusal.
TEST (LoopbackReplyRulesTest, EmptyDispatchersAnswerWithTheirOwnTexts)
{
    auto server = quillo::test::startLoopbackServer();
    // groove_from_file's checks want a file that exists.
    const auto donor = quillo::test::TestHome::folder().getChildFile ("Donor.mid");
    ASSERT_TRUE (donor.replaceWithText ("MThd"));
    // Both definition commands share one text, and so do rename_apply and rename_undo. Without a
    // dispatcher rename_status answers "invalid job_id" even for the valid id 3. The donor path
    // goes through the JSON writer, which adds the quotes and escapes it.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { authedRequest ("play", R"("path":"/a.mid")"), "no audition dispatcher" },
        { authedRequest ("set_output", R"("mode":"direct")"), "no output dispatcher" },
        { authedRequest ("get_state"), "no state dispatcher" },
        { authedRequest ("midi_trigger", R"("note":1,"channel":1,"velocity":1,"noteOn":true)"), "no MIDI dispatcher" },
        { authedRequest ("stack_launch", R"("scope":"all")"), "no stack dispatcher" },
        { authedRequest ("stack_clear", R"("scope":"all")"), "no stack-clear dispatcher" },
        { authedRequest ("stack_load", R"("path":"/a.mid")"), "no stack-load dispatcher" },
        { authedRequest ("set_receiver", R"("uuid":"")"), "no receiver dispatcher" },
        { authedRequest ("audition_stop"), "no audition-stop dispatcher" },
        { authedRequest ("audition_seek", R"("pos":0.5)"), "no audition-seek dispatcher" },
        { authedRequest ("set_groove", R"("swing":1)"), "no groove dispatcher" },
        { authedRequest ("set_keyshift", R"("enabled":true)"), "no keyshift dispatcher" },
        { authedRequest ("set_tempo", R"("bpm":0)"), "no tempo dispatcher" },
        { authedRequest ("drummap_select", R"("enabled":true)"), "no DrumMap-select dispatcher" },
        { authedRequest ("stack_chordfit", R"("enabled":true)"), "no stack-chordfit dispatcher" },
        { authedRequest ("generate_variations", R"("seed_path":"/s","algorithm_id":"a","out_dir":"/o")"),
          "no generate dispatcher" },
        { authedRequest ("rename_undo"), "no rename dispatcher" },
        { authedRequest ("rename_status", R"("job_id":3)"), "invalid job_id" },
        { authedRequest ("genre_apply", R"("changes":[1],"plan_id":"zzzzzzzzzzzzzzzz")"), "no definition dispatcher" },
        { authedRequest ("collection_apply", R"("changes":[1],"plan_id":"zzzzzzzzzzzzzzzz")"), "no definition dispatcher" },
        { authedRequest ("show_browse", R"("kind":"genre","value":"x")"), "no show dispatcher" },
        { authedRequest ("groove_from_file", "\"path\":" + juce::JSON::toString (donor.getFullPathName())), "no groove-import dispatcher" },
        { authedRequest ("rename_apply", R"("rows":[{"path":"/a.mid","new_name":"b"}],"plan_id":"0123456789abcdef","expected_count":1)"),
          "no rename dispatcher" },
    };
    for (const auto& [request, error] : cases)
    {
        const auto reply = quillo::test::exchangeWhilePumping (server->getPort(), request).json;
        EXPECT_EQ (reply.getProperty ("error", {}).toString(), error) << request;
        EXPECT_FALSE ((bool) reply.getProperty ("ok", true)) << request;
    }
    // Index 15 is the generate_variations row, counted from 0, so inserting a row above it means
    // changing this number. The plain exchange does not pump messages, so this reply has to arrive
    // without the message loop running here.
    const auto generate = quillo::test::exchange (server->getPort(), cases[15].first).json;
    // Even on failure the reply keeps status and variants, with error added at the end, so a
    // client finds the same members as after a success.
    EXPECT_EQ (quillo::test::memberNames (generate), (juce::StringArray { "reqId", "ok", "status", "variants", "error" }));
    EXPECT_EQ (generate.getProperty ("status", {}).toString(), "error");
}

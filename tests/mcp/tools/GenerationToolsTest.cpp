// The generation tools against real Doruvu servers in this process: refusals
// come before any Doruvu is looked for, a local export needs none and finds its
// own files again on a rerun, an occupied exact cell is left alone, a neural
// index beyond the eight variants the Doruvu made is refused, a cell number in the
// reply that no int holds is no cell, and a neural run that takes longer than the
// ordinary command time-out is still waited for.
#include "mcp/tools/GenerationTools.h"

#include "app/paths/PathProvider.h"
#include "app/platform/ProcessInfo.h"
#include "master/loopback/RemoteVariationGeneration.h"
#include "mcp/server/McpErrors.h"
#include "tests/app/AppTestSupport.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/mcp/tools/ToolCallSupport.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using quillo::test::toolArgs;
using Server = LoopbackCommandServer;

// The unknown-algorithm cases splice this text into the refusal they expect and compare the whole
// string, so the order, the spelling and the comma-and-space separators all count. An id added to
// or moved in the tools' list has to be added or moved here as well.
const char* const algorithmList = "drum_mutation, bassfromchord, chordmelodyshuffle, melodyvariationy, "
                                  "melodyvariationmarkov, motifextractor, chordgen, melody_ai_attention, "
                                  "melody_ai_chords, drums_ai, trio_ai";

// Gives each test a runtime folder and a seed file, and the two ways of calling a tool: directly,
// when nothing has to be answered on this thread, or through callPumping, when a server handler
// needs the message loop. A test that never calls startDoruvu runs with no server of its own in
// the runtime folder.
class GenerationTools : public ::testing::Test
{
protected:
    juce::var seedArg() const { return seed.getFullPathName(); }

    // A Doruvu of this process, found through the tools' own discovery.
    std::unique_ptr<Server> startDoruvu (Server::Dispatches dispatches)
    {
        // The server is given this process's own id and the folder that QUILLO_MCP_RUNTIME names
        // for the tools. Both sides must use the same folder, otherwise a tool would report that
        // no Doruvu is listening.
        return quillo::test::startLoopbackServer (std::move (dispatches), "0123456789abcdef0123456789abcdef",
                                                  (juce::int64) quillo::platform::currentProcessId(), runtime);
    }

    // The tool on a worker thread while this thread runs the message loop, so
    // the Doruvu's message-thread handlers can answer.
    static juce::var callPumping (juce::var (*tool) (const juce::var&), const juce::var& arguments)
    {
        // launch::async forces a real second thread; a deferred task would never become ready in
        // the loop below. Capturing by reference is sound because the function does not return
        // before the task has ended.
        auto pending = std::async (std::launch::async, [&] { return tool (arguments); });
        // Waiting 0 ms only polls, so the thread goes straight back to pumping messages. This is
        // EXPECT and not ASSERT because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return pending.wait_for (0ms) == std::future_status::ready; }, 60s));
        // Also rethrows here, on the test's thread, whatever the tool threw on the worker.
        return pending.get();
    }

    const juce::File runtime = quillo::test::freshFolder ("gen-tools-runtime");
    // Built from the runtime member, so it has to stay declared after it: members are initialised
    // in the order of declaration.
    quillo::test::ScopedEnv runtimeEnv { "QUILLO_MCP_RUNTIME", runtime.getFullPathName().toStdString() };
    // The file's base name matters: the export test expects the names of the written files to
    // start with "Beat__".
    const juce::File seed = quillo::test::writeDrumGroove (quillo::test::freshFolder ("gen-tools-seed").getChildFile ("Beat.mid"));
};

// {"stack": {"rows": [...]}} with row 0 holding an empty cell 0 and a loaded cell 1.
juce::var stateWithRowZero()
{
    return quillo::test::parseJson (R"({"stack":{"playingCol":-1,"rows":[{"row":0,"cells":[{"col":0,"state":"empty"},)"
                                    R"({"col":1,"state":"loaded"}]}]}})");
}
} // namespace

// Runs a table of bad calls with no server started. A toolStackGenerate call that got past its
// argument check would therefore end in the "endpoint unavailable" text and not in the text its
// row expects, which is how the order of check and discovery is shown. The last two rows pass
// every check and do reach that point, one for each tool.
TEST_F (GenerationTools, RefusalsComeBeforeAnyDoruvuIsLookedFor)
{
    using quillo::mcp::toolStackGenerate;
    using quillo::mcp::toolVariationExport;
    const auto outDir = quillo::test::freshFolder ("gen-tools-refused").getFullPathName();
    // The id is quoted back just as it was passed. "Drums_AI" is among the refused ids although
    // "drums_ai" is in the list, so matching is case-sensitive.
    const auto unknown = [] (const char* id)
    { return juce::String ("unknown algorithm_id '") + id + "' (one of: " + algorithmList + ")"; };
    struct Case
    {
        // A plain function pointer, so that the loop can both call the tool and compare it with
        // toolVariationExport.
        juce::var (*tool) (const juce::var&);
        juce::var arguments;
        juce::String error;
    };
    // Values sit close to the limits: a temperature of 1.6 fails where 1.5 passes, and counts of 0
    // and 65 lie on either side of 1..64. The rng_seed 4294967297 is 2^32 + 1, which cut to 32
    // bits would turn into the valid seed 1. A fractional rng_seed such as 1.5 gets the range
    // message, not a type message.
    const Case cases[] = {
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "shrinkexpand" } }), unknown ("shrinkexpand") },
        { toolVariationExport, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "shrinkexpand" }, { "out_dir", outDir } }),
          unknown ("shrinkexpand") },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "Drums_AI" } }), unknown ("Drums_AI") },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "chord_type", "7th" } }),
          "chord_rhythm/chord_type only apply to chordgen" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "chordgen" }, { "chord_rhythm", "Block" } }),
          "chord_rhythm must be one of: follow, 2bar, 1bar, halfbar, block, offbeat" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "temperature", 1.6 } }),
          "temperature out of range (0.5..1.5)" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "col", 2 } }),
          "col requires row (use row alone for auto-placement)" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "row", 4 } }),
          "row out of range (0-3)" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "row", 1 }, { "col", 4 } }),
          "col out of range (0-3)" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "variant_index", -1 } }),
          "variant_index must be >= 0" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "chordgen" }, { "chord_type", "10th" } }),
          "chord_type must be one of: triad, 7th, 9th" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "rng_seed", 4294967297.0 } }),
          "rng_seed out of range (1..4294967295)" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "rng_seed", 0 } }),
          "rng_seed out of range (1..4294967295)" },
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "rng_seed", 1.5 } }),
          "rng_seed out of range (1..4294967295)" },
        { toolVariationExport, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "out_dir", outDir }, { "count", 65 } }),
          "count out of range (1..64)" },
        { toolVariationExport, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "out_dir", outDir }, { "count", 0 } }),
          "count out of range (1..64)" },
        // Only once every argument passed is a Doruvu looked for.
        { toolStackGenerate, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "temperature", 1.5 }, { "rng_seed", 4294967296.0 } }),
          "endpoint unavailable (no Doruvu listening?)" },
        { toolVariationExport, toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drums_ai" }, { "out_dir", outDir } }),
          "AI variation_export requires a running Doruvu (algorithm 'drums_ai' generates on the plugin); none is listening" },
    };
    for (const auto& c : cases)
    {
        const auto answer = c.tool (c.arguments);
        EXPECT_FALSE ((bool) answer["ok"]) << quillo::test::jsonLine (c.arguments);
        EXPECT_EQ (answer["error"].toString(), c.error) << quillo::test::jsonLine (c.arguments);
        // The two tools shape a refusal differently: the export's replies carry a "status" member,
        // those of toolStackGenerate in this table do not. Callers can rely only on "ok" and
        // "error" being in both.
        EXPECT_EQ (answer.getDynamicObject()->hasProperty ("status"), c.tool == toolVariationExport);
    }

    // An argument of the wrong JSON type takes another route than a bad value: the tool throws
    // RpcError with invalidParams and returns no reply with ok set to false. Nothing is converted
    // on the way, so the strings "1.0" and "12" are not numbers and the integer 1 is not a
    // boolean.
    struct TypeCase
    {
        juce::var arguments;
        const char* message;
    };
    const TypeCase typeCases[] = {
        { toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "temperature", "1.0" } }),
          "non-number argument 'temperature'" },
        { toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "rng_seed", "12" } }),
          "non-integer argument 'rng_seed'" },
        { toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "overwrite", 1 } }),
          "argument 'overwrite' must be a boolean" },
    };
    for (const auto& c : typeCases)
    {
        try
        {
            toolStackGenerate (c.arguments);
            // Reached only if the call returned. Without it, a tool that accepted the wrong type
            // would pass the test unnoticed.
            ADD_FAILURE() << c.message;
        }
        catch (const quillo::mcp::RpcError& e)
        {
            EXPECT_EQ (e.code, quillo::mcp::invalidParams);
            EXPECT_EQ (e.message, c.message);
        }
    }
}

// Runs one export twice with the same arguments and the same folder. The fixed rng_seed of 5 makes
// both runs yield the same three variations, so the second has nothing to write: created goes from
// 3 to 0 and existing from 0 to 3.
TEST_F (GenerationTools, ALocalExportNeedsNoDoruvuAndFindsItsFilesAgainOnARerun)
{
    const auto outDir = quillo::test::freshFolder ("gen-tools-export");
    const auto arguments = toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" },
                                       { "out_dir", outDir.getFullPathName() }, { "count", 3 }, { "rng_seed", 5 } });

    const auto first = quillo::mcp::toolVariationExport (arguments);
    // Joining the names checks the set of members and their order at once, so a new member in the
    // reply has to be entered here in its place.
    EXPECT_EQ (quillo::test::memberNames (first).joinIntoString (","),
               "ok,status,out_dir,requested,created,existing,attempts,stop_reason,files,provenance");
    EXPECT_EQ (first["status"].toString(), "exported") << quillo::test::jsonLine (first);
    EXPECT_EQ ((int) first["created"], 3);
    EXPECT_EQ ((int) first["existing"], 0);
    EXPECT_EQ (quillo::test::memberNames (first["provenance"]).joinIntoString (","),
               "seed_path,algorithm_id,seed_base,algorithm_version,seed_size,seed_mtime");
    // The rng_seed argument comes back as seed_base, the start for the whole batch and not the
    // seed of a single file.
    EXPECT_EQ ((juce::int64) first["provenance"]["seed_base"], 5);
    // A literal on purpose: a change of the algorithm's version has to be made here too.
    EXPECT_EQ (first["provenance"]["algorithm_version"].toString(), "2.3.1");

    // A set drops duplicates, so a size of 3 below shows that the three entries name three
    // different files.
    std::set<juce::String> paths;
    for (const auto& file : *first["files"].getArray())
    {
        const juce::File written (file["path"].toString());
        EXPECT_EQ (written.getParentDirectory(), outDir);
        EXPECT_TRUE (written.getFileName().startsWith ("Beat__drum_mutation_"));
        // The hash in the reply and the one in the file name have to agree, so that a file can be
        // matched to its entry by name alone.
        EXPECT_TRUE (written.getFileName().endsWith ("_h" + file["content_hash"].toString() + ".mid"));
        EXPECT_FALSE ((bool) file["preexisting"]);
        paths.insert (written.getFullPathName());
    }
    EXPECT_EQ (paths.size(), 3u);
    // Counts the folder itself, not the reply, so a stray extra file would show.
    EXPECT_EQ (quillo::test::fileNamesIn (outDir).size(), 3);

    const auto rerun = quillo::mcp::toolVariationExport (arguments);
    EXPECT_EQ (rerun["status"].toString(), "exported");
    EXPECT_EQ ((int) rerun["created"], 0);
    EXPECT_EQ ((int) rerun["existing"], 3);
    std::set<juce::String> again;
    for (const auto& file : *rerun["files"].getArray())
    {
        EXPECT_TRUE ((bool) file["preexisting"]);
        again.insert (file["path"].toString());
    }
    // The rerun names the very files of the first run, and the folder still holds three, not six.
    EXPECT_EQ (again, paths);
    EXPECT_EQ (quillo::test::fileNamesIn (outDir).size(), 3);
}

// Three calls go to one server: the loaded cell (0,1) without overwrite, the empty cell (0,0),
// then (0,1) again with overwrite. The two records kept by the handlers show what each call asked
// of the server, which the replies alone would not.
TEST_F (GenerationTools, AnOccupiedExactCellIsRejectedUnlessOverwriteIsGiven)
{
    // Both records are declared before the server, so they outlive the handlers that hold them by
    // reference.
    std::atomic<int> stateReads { 0 };
    std::vector<std::pair<int, int>> loads;
    Server::Dispatches dispatches;
    dispatches.getState = [&]
    {
        ++stateReads;
        RemoteAuditionResult r;
        r.ok = true;
        r.state = stateWithRowZero();
        return r;
    };
    // Echoes the placement it was given, so the row and col in the tool's reply show that the
    // requested cell went to the server and back.
    dispatches.stackLoad = [&] (const juce::File& file, int, const juce::String&, Server::StackLoadPlacement placement)
    {
        EXPECT_TRUE (file.existsAsFile()); // still in the call's folder while the Doruvu copies it
        loads.push_back ({ placement.row, placement.col });
        RemoteAuditionResult r;
        r.ok = true;
        r.state = quillo::test::parseJson ("{\"status\":\"loaded\",\"row\":" + juce::String (placement.row)
                                           + ",\"col\":" + juce::String (placement.col) + "}");
        return r;
    };
    const auto doruvu = startDoruvu (dispatches);

    // Only the column and the overwrite flag differ between the calls; row 0 is the one row the
    // canned state describes.
    const auto cell = [&] (int col, bool overwrite)
    {
        return toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "variant_index", 2 }, { "row", 0 },
                           { "col", col }, { "rng_seed", 9 }, { "overwrite", overwrite } });
    };
    const auto rejected = callPumping (quillo::mcp::toolStackGenerate, cell (1, false));
    EXPECT_EQ (quillo::test::memberNames (rejected).joinIntoString (","), "ok,status,error,provenance");
    EXPECT_EQ (rejected["status"].toString(), "rejected");
    EXPECT_EQ (rejected["error"].toString(), "cell (0,1) is occupied; pass overwrite:true to replace it");
    EXPECT_EQ (quillo::test::memberNames (rejected["provenance"]).joinIntoString (","),
               "seed_path,algorithm_id,variant_index,rng_seed,algorithm_version,seed_size,seed_mtime");
    EXPECT_EQ ((juce::int64) rejected["provenance"]["rng_seed"], 9);
    EXPECT_EQ ((juce::int64) rejected["provenance"]["seed_size"], seed.getSize());
    // The refusal rests on one read of the state and sends no load, so the cell's content is never
    // touched.
    EXPECT_TRUE (loads.empty());
    EXPECT_EQ (stateReads.load(), 1);

    const auto empty = callPumping (quillo::mcp::toolStackGenerate, cell (0, false));
    EXPECT_EQ (quillo::test::memberNames (empty).joinIntoString (","), "ok,status,row,col,provenance");
    EXPECT_TRUE ((bool) empty["ok"]);
    EXPECT_EQ ((int) empty["col"], 0);

    const auto replaced = callPumping (quillo::mcp::toolStackGenerate, cell (1, true));
    EXPECT_EQ (replaced["status"].toString(), "generated");
    EXPECT_EQ ((int) replaced["col"], 1);
    EXPECT_EQ (stateReads.load(), 2); // overwrite asks for no state
    // Two loads for three calls, in the order of the calls; the rejected one left no trace.
    EXPECT_EQ (loads, (std::vector<std::pair<int, int>> { { 0, 0 }, { 0, 1 } }));
}

// The reply names row 4294967296 and col 4294967297, that is 2^32 and 2^32 + 1. Cut to 32 bits
// they would become 0 and 1, and the caller would be told of a real cell (0,1) that the server
// never named. Both have to come back as -1.
TEST_F (GenerationTools, ACellNumberNoIntHoldsIsNotWrappedOntoAnother)
{
    Server::Dispatches dispatches;
    dispatches.stackLoad = [] (const juce::File&, int, const juce::String&, Server::StackLoadPlacement)
    {
        RemoteAuditionResult r;
        r.ok = true;
        r.state = quillo::test::parseJson (R"({"status":"loaded","row":4294967296,"col":4294967297})");
        return r;
    };
    const auto doruvu = startDoruvu (dispatches);
    // No row or col is passed, so placement is left to the server and there is no exact cell to
    // look up first. That is why no getState handler is installed.
    const auto placed = callPumping (quillo::mcp::toolStackGenerate,
                                     toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drum_mutation" }, { "variant_index", 2 },
                                                 { "rng_seed", 9 } }));
    // The load itself succeeded, so unusable cell numbers do not turn the call into an error.
    EXPECT_EQ (placed["status"].toString(), "generated") << juce::JSON::toString (placed);
    EXPECT_EQ ((int) placed["row"], -1) << "a cell the reply does not name";
    EXPECT_EQ ((int) placed["col"], -1);
}

// Uses the real generation handler with a small test model, and wraps it to see what the tool asks
// for. Index 9 cannot be served by eight variants, numbered 0 to 7, so the call must end before
// anything is loaded into the stack.
TEST_F (GenerationTools, ANeuralIndexBeyondTheEightVariantsIsRefused)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    // The test model goes into the models folder of the user's data folder as drum_kit_rnn.onnx,
    // so that the real handler has a model to run for drums_ai.
    const auto models = PathProvider::forUser().dataFolder.getChildFile ("models");
    ASSERT_TRUE (models.createDirectory());
    ASSERT_TRUE (quillo::test::neuralModel ("drum_kit_rnn:peaked").copyFileTo (models.getChildFile ("drum_kit_rnn.onnx")));

    std::vector<std::optional<int>> counts;
    bool loaded = false;
    Server::Dispatches dispatches;
    // Has to come before the wrapper below, which copies the handler this call puts in place.
    quillo::loopback::installRemoteVariationGeneration (dispatches);
    // The capture takes its copy of the installed handler before the assignment replaces it, so
    // the wrapper forwards to the real one and does not call itself.
    dispatches.generateVariations = [&counts, doruvu = dispatches.generateVariations] (const Server::GenerateRequest& request)
    {
        counts.push_back (request.count);
        return doruvu (request);
    };
    dispatches.stackLoad = [&] (const juce::File&, int, const juce::String&, Server::StackLoadPlacement)
    {
        // The flag is checked at the end in its own right, as a failure reply alone would show
        // only through the tool's answer.
        loaded = true;
        return RemoteAuditionResult::failure ("not expected");
    };
    const auto server = startDoruvu (dispatches);

    const auto answer = callPumping (quillo::mcp::toolStackGenerate,
                                     toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "drums_ai" }, { "variant_index", 9 } }));
    // The expected text is parsed and printed again so that both sides share one format. The whole
    // reply is compared, so it may hold no member beyond these three.
    EXPECT_EQ (quillo::test::jsonLine (answer),
               quillo::test::jsonLine (quillo::test::parseJson (R"json({"ok":false,"status":"error","error":"variant_index 9 out of range (0..7)"})json")));
    // One request, for the full eight variants: the tool asks for the set and picks by index, and
    // does not ask for ten to reach index 9.
    EXPECT_EQ (counts, (std::vector<std::optional<int>> { 8 }));
    EXPECT_FALSE (loaded);
}

// The handler answers 1500 ms after commandTimeoutMs has run out. A tool that gave generation only
// the ordinary time-out would give up first and report no export.
TEST_F (GenerationTools, ANeuralRunLongerThanTheCommandTimeOutIsWaitedFor)
{
    Server::Dispatches dispatches;
    dispatches.generateVariations = [] (const Server::GenerateRequest& request)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (quillo::mcp::commandTimeoutMs + 1500));
        Server::GenerateResult result;
        result.status = "generated";
        // The handler writes where the request tells it to and reports the full path; the checks
        // below then look for the result in the caller's own out_dir.
        const auto file = quillo::test::writeTagged (request.outDir.getChildFile ("slow.mid"), 1);
        result.variants.push_back ({ file.getFullPathName(), "slow", 0, request.rngSeed, true, false, {} });
        return result;
    };
    const auto server = startDoruvu (dispatches);

    const auto outDir = quillo::test::freshFolder ("gen-tools-slow");
    // Called directly, so this thread is blocked and pumps no messages meanwhile. The
    // generateVariations handler therefore has to be answered without the message loop.
    const auto answer = quillo::mcp::toolVariationExport (
        toolArgs ({ { "seed_path", seedArg() }, { "algorithm_id", "melody_ai_attention" }, { "out_dir", outDir.getFullPathName() } }));
    EXPECT_EQ (answer["status"].toString(), "exported") << quillo::test::jsonLine (answer);
    EXPECT_EQ ((int) answer["created"], 1);
    EXPECT_EQ (quillo::test::fileNamesIn (outDir).size(), 1);
}

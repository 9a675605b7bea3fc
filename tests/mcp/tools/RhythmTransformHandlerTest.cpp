/*
 * Runs the rhythm transform tool on a small drum file and checks the files it writes, the members
 * of its answer and the text of each refusal. The fixture supplies a source file, an output folder
 * and a library; call merges the two paths into a JSON text and runs the tool, and refusal wraps
 * call to turn an error into its message. Tests that need another source file build their
 * arguments by hand, because call sets the fixture's own.
 */
#include "mcp/tools/RhythmTransformHandler.h"

#include "mcp/server/McpErrors.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
class RhythmTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The space in the name matters: the outputs are expected to start with "FunkBeat".
        source = writeDrumGroove (freshFolder ("rt-src").getChildFile ("Funk Beat.mid"));
        // Only the parent is made here. The "made" folder is left to the tool, and a test below
        // checks that it appears.
        outDir = freshFolder ("rt-out").getChildFile ("made");
        env = std::make_unique<ScopedEnv> ("QUILLO_MCP_DB", freshLibraryFile ("rt").getFullPathName().toStdString());
    }

    // The arguments with source_path and out_dir filled in; then `extra`'s members on top.
    juce::var call (const juce::String& extra)
    {
        auto arguments = juce::JSON::parse (extra);
        // Set unconditionally, so a source_path in `extra` has no effect. An out_dir in `extra` is
        // kept, which lets the relative path "rel" reach the tool.
        arguments.getDynamicObject()->setProperty ("source_path", source.getFullPathName());
        if (! arguments.hasProperty ("out_dir"))
            arguments.getDynamicObject()->setProperty ("out_dir", outDir.getFullPathName());
        return toolRhythmTransform (arguments);
    }

    // Returns "accepted" when nothing is thrown, so a case can expect success in the same way as a
    // refusal. Each error must also carry the invalidParams code; errors of other types pass
    // through and fail the test.
    juce::String refusal (const juce::String& extra)
    {
        try
        {
            call (extra);
        }
        catch (const RpcError& error)
        {
            EXPECT_EQ (error.code, invalidParams);
            return error.message;
        }
        return "accepted";
    }

    juce::File source, outDir;
    std::unique_ptr<ScopedEnv> env;
};
} // namespace

TEST_F (RhythmTool, AStyleAndAReworkAreWrittenUnderTheirNamesAndARerunFindsThemExisting)
{
    // A null amount counts as not given, although a style transform refuses a real one, and 3.0 is
    // taken as the whole number 3.
    const auto result = call (R"({"transforms": [{"family": "cuban_pop", "pattern": "tresillo", "amount": null},
                                                 {"rework": "half_time"}], "output_channel": 3.0})");
    ASSERT_EQ (result["status"].toString(), "exported") << juce::JSON::toString (result);
    EXPECT_TRUE ((bool) result["ok"]);
    EXPECT_EQ (result["source_path"].toString(), source.getFullPathName());
    EXPECT_EQ ((int) result["output_channel"], 3);
    EXPECT_EQ (fileNamesIn (outDir), juce::StringArray ("FunkBeat_cuban_pop_tresillo.mid", "FunkBeat_half_time.mid"));
    // Comparing the JSON text pins the order of the members too. The value of "kept" is left open,
    // and the end of the text is checked separately.
    const auto style = juce::JSON::toString (result["files"][0], true);
    EXPECT_TRUE (style.contains ("\"file_status\": \"created\", \"family\": \"cuban_pop\", \"pattern\": \"tresillo\", \"part\": "
                                 "\"drums\", \"stack_row\": 0, \"kept\": "))
        << style;
    EXPECT_TRUE (style.endsWith ("\"stats_unit\": \"notes\"}"));
    EXPECT_FALSE (result["files"][1].hasProperty ("amount")) << "half time has no parameter";
    // The call did not ask for a scan, so the answer has no member for one.
    EXPECT_FALSE (result.hasProperty ("scan"));

    // Leaves out the amount, writes the channel as 3 and adds a null keep_source. Both files are
    // still found as existing, so these spellings mean the same request.
    const auto again = call (R"({"transforms": [{"family": "cuban_pop", "pattern": "tresillo"}, {"rework": "half_time"}],
                                 "output_channel": 3, "keep_source": null})");
    EXPECT_EQ (again["files"][0]["file_status"].toString(), "existing");
    EXPECT_EQ (again["files"][1]["file_status"].toString(), "existing");
}

TEST_F (RhythmTool, CompanionsGiveOneFilePerCompanionUnderOneIndex)
{
    // The polymeter rework is entry 0 and the companions are entry 1, the index expected of each
    // skip below. Amount 3 is the highest that polymeter accepts.
    const auto result = call (R"({"transforms": [{"rework": "polymeter", "amount": 3},
                                                 {"family": "arabic_pop", "pattern": "maqsum", "part": "companions"}]})");
    // Stops here if the answer has no file list, since the loop below dereferences it.
    ASSERT_NE (result["files"].getArray(), nullptr) << juce::JSON::toString (result);
    EXPECT_EQ ((int) result["files"][0]["amount"], 3);
    int companions = 0;
    for (const auto& file : *result["files"].getArray())
        if (file["part"].toString() == "companions")
        {
            ++companions;
            EXPECT_TRUE (file.hasProperty ("companion"));
            // Row 0 belongs to the drums, as the style test shows, so companions sit above it.
            EXPECT_GT ((int) file["stack_row"], 0);
            EXPECT_FALSE (file.hasProperty ("kept"));
        }
    for (const auto& skip : *result["skipped"].getArray())
        EXPECT_EQ ((int) skip["index"], 1);
    // A companion is either written or listed as skipped, never dropped silently. The pattern has
    // two, so for example one file and one skip add up.
    EXPECT_EQ (companions + result["skipped"].size(), 2) << juce::JSON::toString (result);
}

TEST_F (RhythmTool, EveryBadArgumentIsAnInvalidParamsErrorWithItsText)
{
    // Shared by three mistakes: an amount on a style, a missing pattern, and a rework next to a
    // family and pattern.
    const juce::String styleOnly ("style transform requires family and pattern only");
    // Each case has one mistake, so its text does not depend on which check runs first. The lists
    // of valid families and reworks come from helpers, so they can grow without a change here.
    const std::pair<const char*, juce::String> cases[] = {
        { R"({"transforms": []})", "transforms must be an array of 1..32 entries" },
        { R"({"transforms": {"rework": "half_time"}})", "transforms must be an array of 1..32 entries" },
        { R"({"transforms": [{"rework": "half_time"}], "bogus": 1})", "unknown argument key 'bogus'" },
        { R"({"transforms": [{"rework": "half_time"}], "output_channel": 0})", "output_channel must be 'auto' or an integer 1..16" },
        { R"({"transforms": [{"rework": "half_time"}], "output_channel": 17})", "output_channel must be 'auto' or an integer 1..16" },
        { R"({"transforms": [{"rework": "half_time"}], "output_channel": "AUTO"})", "non-integer argument 'output_channel'" },
        { R"({"transforms": [{"rework": "half_time"}], "output_channel": "3"})", "non-integer argument 'output_channel'" },
        { R"({"transforms": [{"rework": "half_time"}], "keep_ghosts": 1})", "argument 'keep_ghosts' must be a boolean" },
        { R"({"transforms": [{"rework": "half_time"}], "scan": "yes"})", "non-boolean argument 'scan'" },
        { R"({"transforms": [{"family": "cuban_pop", "pattern": "tresillo", "amount": 5}]})", styleOnly },
        { R"({"transforms": [{"family": "cuban_pop"}]})", styleOnly },
        { R"({"transforms": [{"family": "cuban_pop", "pattern": "tresillo", "rework": "half_time"}]})", styleOnly },
        { R"({"transforms": [{}]})", "each transform must contain exactly family+pattern or rework" },
        { R"({"transforms": [{"rework": null}]})", "each transform must contain exactly family+pattern or rework" },
        { R"({"transforms": [{"rework": "half_time", "part": "drums"}]})", "part is only valid for a family/pattern transform" },
        { R"({"transforms": [{"family": "polka", "pattern": "x"}]})",
          "unknown family 'polka' (valid: " + rhythmFamilyIds() + ")" },
        { R"({"transforms": [{"family": "cuban_pop", "pattern": "tresillo", "part": "bass"}]})", "part must be drums or companions" },
        { R"({"transforms": [{"rework": "swing"}]})", "unknown rework 'swing' (valid: " + rhythmReworkIds() + ")" },
        { R"({"transforms": [{"rework": "polymeter", "amount": 4}]})", "amount out of range (0..3)" },
        { R"({"transforms": [{"rework": "half_time", "amount": 1}]})", "amount is not supported by rework 'half_time'" },
        { R"({"transforms": [{"rework": "half_time"}], "out_dir": "rel"})", "out_dir must be a non-empty absolute path" },
    };
    // The JSON is printed on failure, because several cases share the same text.
    for (const auto& [json, text] : cases)
        EXPECT_EQ (refusal (json), text) << json;
    // These two checks must stay ahead of the accepted calls below, which can write files into the
    // folder.
    EXPECT_TRUE (outDir.isDirectory()) << "out_dir is made before the transforms are read";
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
    EXPECT_TRUE (refusal (R"({"transforms": [{"family": "cuban_pop", "pattern": "nope"}]})")
                     .startsWith ("unknown pattern 'nope' for cuban_pop (valid: "));
    // Both ends of the channel range pass, as do null and the exact lowercase "auto"; "AUTO" was
    // refused above.
    for (const auto* channel : { "1", "16", "null", "\"auto\"" })
        EXPECT_EQ (refusal (juce::String (R"({"transforms": [{"rework": "half_time"}], "output_channel": )") + channel + "}"),
                   "accepted")
            << channel;

    juce::Array<juce::var> many;
    // 33 entries is one more than the limit of 32. Each is valid by itself, so only the count can
    // be refused.
    for (int i = 0; i < 33; ++i)
        many.add (juce::JSON::parse (R"({"rework": "half_time"})"));
    auto arguments = juce::JSON::parse ("{}");
    arguments.getDynamicObject()->setProperty ("source_path", source.getFullPathName());
    arguments.getDynamicObject()->setProperty ("out_dir", outDir.getFullPathName());
    arguments.getDynamicObject()->setProperty ("transforms", many);
    EXPECT_THROW (toolRhythmTransform (arguments), RpcError);

    // The arguments still hold the 33 transforms, so getting the source error shows that the file
    // is checked before the transforms.
    const auto text = source.getSiblingFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("x"));
    arguments.getDynamicObject()->setProperty ("source_path", text.getFullPathName());
    // Calls the tool directly, since refusal would put the fixture's MIDI file back in as the
    // source.
    try
    {
        toolRhythmTransform (arguments);
        ADD_FAILURE();
    }
    catch (const RpcError& error)
    {
        EXPECT_EQ (error.message, "source_path must be an absolute readable MIDI file (<=5 MiB): not a .mid/.midi/.kar file");
    }
}

TEST_F (RhythmTool, AScanOfNothingWrittenIsSkipped)
{
    // Uses a melody instead of the drum groove, so the style may find nothing to write. The scan
    // is requested either way.
    const auto melody = writeMelody (source.getSiblingFile ("Tune.mid"));
    auto arguments = juce::JSON::parse (R"({"transforms": [{"family": "cuban_pop", "pattern": "tresillo"}], "scan": true,
                                            "keep_source": false})");
    arguments.getDynamicObject()->setProperty ("source_path", melody.getFullPathName());
    arguments.getDynamicObject()->setProperty ("out_dir", outDir.getFullPathName());
    const auto result = toolRhythmTransform (arguments);
    // Both outcomes are allowed, but each has its own reason. With no files the scan is skipped as
    // nothing_written; with files it reports not_watched, as the output folder was never added to
    // the library.
    if (result["files"].size() == 0)
        EXPECT_EQ (juce::JSON::toString (result["scan"], true), "{\"status\": \"skipped\", \"reason\": \"nothing_written\"}")
            << juce::JSON::toString (result);
    else
        EXPECT_EQ (result["scan"]["reason"].toString(), "not_watched") << juce::JSON::toString (result);
}

// The schemas tools/list advertises, held to what the handlers read: a table of
// calls that together reach every argument of every tool runs through the
// dispatcher while an ArgumentReadLog listens; each key read must be advertised
// for that tool, and each advertised key must be read by some call. Keys the mcp
// sources pass to a reader by name must be advertised by some tool.
#include "app/platform/ProcessInfo.h"
#include "core/rhythm/ReworkTransforms.h"
#include "core/rhythm/RhythmStyleLibrary.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/ToolDispatcher.h"
#include "mcp/tools/ToolTable.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
// The advertised schema of a logged path ("a", "a.b", "a[].b"), or void.
juce::var advertisedEntry (juce::var schema, const juce::String& path)
{
    // Walks down the schema one step of the path at a time. "transforms[].family" splits into
    // "transforms[]" and "family": the first leads through properties.transforms to its items, the
    // second to properties.family of those items. A missing property gives a void var, which ends
    // the walk at once.
    for (auto step : juce::StringArray::fromTokens (path, ".", ""))
    {
        const bool element = step.endsWith ("[]");
        schema = schema["properties"][juce::Identifier (element ? step.dropLastCharacters (2) : step)];
        if (element)
            schema = schema["items"];
        if (! isJsonObject (schema))
            return {};
    }
    return schema;
}

// Every advertised path of the schema, nested properties included.
void collectAdvertised (const juce::var& schema, const juce::String& prefix, juce::StringArray& paths)
{
    // The spelling is the one advertisedEntry() takes apart: an array property rows gives "rows"
    // and then "rows[].path" for a member of its items, a nested object gives "a" and then "a.b".
    // A schema without properties adds nothing, which ends the recursion, so neither call below
    // needs a check first.
    if (auto* properties = schema["properties"].getDynamicObject())
        for (const auto& property : properties->getProperties())
        {
            const auto path = prefix + property.name.toString();
            paths.add (path);
            collectAdvertised (property.value, path + ".", paths);
            collectAdvertised (property.value["items"], path + "[].", paths);
        }
}

// Input schemas by tool name. The map holds one entry for a name, so of two tools with the same
// name the later one would remain.
std::map<juce::String, juce::var> advertisedSchemas()
{
    std::map<juce::String, juce::var> schemas;
    // Kept in a variable because getArray() points into it; without one the loop would run over a
    // list already destroyed.
    const auto tools = buildToolList();
    for (const auto& tool : *tools.getArray())
        schemas[tool["name"].toString()] = tool["inputSchema"];
    return schemas;
}

struct Call
{
    const char* tool;
    const char* arguments; // JSON; $-names are filled in by the fixture
};

// Together these reach every argument of every tool: a call reads its keys up to
// the first refusal, so some tools need a second call past it.
const Call callsWithoutDoruvu[] = {
    { "library_query", "{}" },
    { "library_similar", R"({"source_path": "$mid"})" },
    { "midi_trigger", R"({"note": 200})" },
    { "play_file", R"({"path": "$mid"})" },
    { "set_output", R"({"mode": "gm"})" },
    { "get_state", "{}" },
    { "set_receiver", R"({"uuid": ""})" },
    { "set_groove", R"({"swing": 10})" },
    { "drummap_select", R"({"name": "Kit"})" },
    { "groove_from_file", R"({"source_path": "$mid"})" },
    { "set_keyshift", R"({"targetRoot": 2})" },
    { "set_tempo", R"({"bpm": 120})" },
    { "stack_launch", R"({"scope": "cell", "row": 0, "col": 0})" },
    { "stack_clear", R"({"scope": "cell", "row": 0, "col": 0})" },
    { "stack_load", R"({"path": "$mid"})" },
    { "stack_chordfit", R"({"enabled": true})" },
    { "stack_generate", R"({"seed_path": "$mid", "algorithm_id": "chordgen", "chord_rhythm": "block"})" },
    { "variation_export", R"({"seed_path": "$mid", "algorithm_id": "drums_ai", "out_dir": "$out"})" },
    { "rename_preview", "{}" },
    { "library_export",
      R"({"out_dir": "$out", "transform": {"transpose": 1, "keyshift": {"algorithm": "quantize", "targetRoot": 0,)"
      R"( "scaleType": "major", "transposeScaleMode": "keep", "foreignNotesMode": "filter", "sourceRoot": 0},)"
      R"( "groove": {"base": "eighth"}, "drummap": "Kit"}})" },
    { "drummap_analyze", R"({"source_path": "$mid"})" },
    { "drummap_write", R"({"name": "Written", "rows": [{"source_note": 36, "target_note": 38}]})" },
    { "drummap_presets", "{}" },
    { "drummap_create", R"({"source_preset": "Alpha_One", "target_preset": "Beta_Two"})" },
    { "analyze_file", R"({"source_path": "$mid"})" },
    { "hooks_find", R"({"source_path": "$mid"})" },
    { "split_export", R"({"source_path": "$mid", "mode": "by_drum", "source_part": 0, "drum_map": "Kit", "out_dir": "$out"})" },
    { "hooks_export", R"({"source_path": "$mid", "out_dir": "$out"})" },
    { "library_stats", "{}" },
    { "library_folders", "{}" },
    { "library_scan", R"({"folder": "$folder"})" },
    { "library_rate", R"({"rating": 3, "paths": ["$mid"]})" },
    { "library_genre", R"({"operation": "clear", "paths": ["$mid"]})" },
    { "library_genre", R"({"operation": "add", "genre": "no such genre"})" },
    { "genre_list", "{}" },
    { "genre_suggest", "{}" },
    { "collection_list", "{}" },
    { "genre_edit", R"({"changes": []})" },
    { "browse_show", R"({"collection": "drums"})" },
    { "collection_edit", R"({"changes": []})" },
    { "audition_stop", "{}" },
    { "audition_seek", R"({"pos": 0.5})" },
    { "rhythm_catalog", "{}" },
    { "rhythm_transform",
      R"({"source_path": "$mid", "out_dir": "$out", "transforms": [{"family": "$family", "pattern": "$pattern", "part": "drums"},)"
      R"( {"rework": "$rework"}]})" },
    { "list_masters", "{}" },
};

// The rename tools read `target` only when exactly one Doruvu runs; "pid:0" names
// none, so nothing is renamed.
const Call callsWithOneDoruvu[] = {
    { "rename_apply",
      R"({"rows": [{"path": "$mid", "new_name": "x"}], "plan_id": "0123456789abcdef", "expected_count": 1, "target": "pid:0"})" },
    { "rename_undo", R"({"target": "pid:0"})" },
};

// Gives the handlers a library, a runtime folder and a drum map folder under the test home, so the
// calls of the tables can go through the real dispatcher. The tables count on the names made here:
// Kit, Alpha_One and Beta_Two.
class ToolSchemas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto home = TestHome::folder();
        folder = home.getChildFile ("schema-files");
        midi = writeDrumGroove (folder.getChildFile ("Groove.mid"));
        out = home.getChildFile ("schema-out");
        runtime = home.getChildFile ("schema-runtime");
        ASSERT_TRUE (runtime.createDirectory());
        const auto mappings = home.getChildFile ("schema-maps");
        ASSERT_TRUE (mappings.getChildFile ("presets").createDirectory());
        ASSERT_TRUE (mappings.getChildFile ("Kit.csv").replaceWithText ("36,C1,Kick,38,D1,Snare,\n"));
        for (const auto* name : { "Alpha_One", "Beta_Two" })
            ASSERT_TRUE (mappings.getChildFile ("presets/" + juce::String (name) + ".csv").replaceWithText ("36,C1,Kick,36,C1,Kick,\n"));
        const auto libraryFile = freshLibraryFile ("schema-library");
        {
            QuilloDatabase db;
            ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        }
        // Kept in a member, since a local ScopedEnv would end with SetUp(), before the calls read
        // the variables.
        environment.push_back (std::make_unique<ScopedEnv> ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString()));
        environment.push_back (std::make_unique<ScopedEnv> ("QUILLO_MCP_RUNTIME", runtime.getFullPathName().toStdString()));
        environment.push_back (std::make_unique<ScopedEnv> ("QUILLO_MCP_DRUMMAP_DIR", mappings.getFullPathName().toStdString()));
    }

    // Fills in the $-names and parses the result. The rhythm ids are looked up, so the tables hold
    // none that could go stale, and the pattern comes from the same family it is sent with. No
    // $-name is the start of another, so the order of the replacements does not matter.
    juce::var arguments (const Call& call) const
    {
        const auto& family = RhythmStyleLibrary::allFamilies().front();
        const auto text = juce::String (call.arguments)
                              .replace ("$mid", midi.getFullPathName())
                              .replace ("$out", out.getFullPathName())
                              .replace ("$folder", folder.getFullPathName())
                              .replace ("$family", family.id)
                              .replace ("$pattern", family.patterns.front().id)
                              .replace ("$rework", ReworkTransforms::allReworks().front().id);
        const auto parsed = juce::JSON::parse (text);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A row
        // with broken JSON is reported here with its text, and the call goes on with what the
        // parser gave.
        EXPECT_TRUE (isJsonObject (parsed)) << call.arguments;
        return parsed;
    }

    // Runs the call, whatever it answers, and gives the keys its handler read.
    juce::StringArray keysRead (const Call& call) const
    {
        const auto args = arguments (call);
        // Must exist before the dispatch, as it records the reads of this args object while the
        // handler runs.
        ArgumentReadLog log (args);
        // The answer does not matter and a refusal is no failure: what the handler read before it
        // threw still counts. Only these two error types are swallowed; any other exception leaves
        // the function.
        try
        {
            dispatchTool (call.tool, args);
        }
        catch (const RpcError&)
        {
        }
        catch (const ToolError&)
        {
        }
        return log.keysRead();
    }

    // Every call of both tables, with the keys each tool's calls read.
    std::map<juce::String, juce::StringArray> readByTool()
    {
        // The tables must run in this order. The server started between them lives until the
        // function ends, so the first table has to be done before it exists.
        std::map<juce::String, juce::StringArray> read;
        // Appended, not assigned: library_genre has two rows, one that passes paths and one that
        // passes genre, and the test needs the keys of both together.
        for (const auto& call : callsWithoutDoruvu)
            read[call.tool].addArray (keysRead (call));
        const auto pid = (juce::int64) quillo::platform::currentProcessId();
        // Not used again by name, but it keeps the server running while the second table's calls
        // are made. It is given the id of this very process, which is certain to be alive.
        const auto doruvu = startLoopbackServer ({}, "0123456789abcdef0123456789abcdef", pid, runtime);
        for (const auto& call : callsWithOneDoruvu)
            read[call.tool].addArray (keysRead (call));
        for (auto& [tool, keys] : read)
            keys.removeDuplicates (false);
        return read;
    }

    juce::File folder, midi, out, runtime;
    std::vector<std::unique_ptr<ScopedEnv>> environment;
};
} // namespace

// Holds schemas and calls against each other in both directions. A new argument therefore needs a
// schema entry and a row whose handler gets as far as reading it, and a new tool needs at least
// one row.
TEST_F (ToolSchemas, EveryArgumentAHandlerReadsIsAdvertisedAndEveryAdvertisedOneIsRead)
{
    const auto schemas = advertisedSchemas();
    const auto read = readByTool();
    for (const auto& [tool, schema] : schemas)
    {
        const auto found = read.find (tool);
        // Ends the test on failure, because found is dereferenced below and must not be end().
        ASSERT_NE (found, read.end()) << tool << " has no call in the table";
        juce::StringArray unadvertised;
        for (const auto& key : found->second)
            if (! isJsonObject (advertisedEntry (schema, key)))
                unadvertised.add (key);
        EXPECT_TRUE (unadvertised.isEmpty()) << tool << " reads arguments its schema lacks: "
                                             << unadvertised.joinIntoString (", ");

        juce::StringArray advertised, unread;
        collectAdvertised (schema, {}, advertised);
        // A nested argument brings its parents along: for an advertised "a.b" the calls must have
        // read "a" as well.
        for (const auto& key : advertised)
            if (! found->second.contains (key))
                unread.add (key);
        EXPECT_TRUE (unread.isEmpty()) << tool << " advertises arguments no call of the table read: "
                                       << unread.joinIntoString (", ");
    }
}

TEST_F (ToolSchemas, EveryAdvertisedArgumentHasATypeAndEveryRequiredOneIsAdvertised)
{
    // The names an object schema requires that it does not advertise.
    const auto strayRequired = [] (const juce::var& objectSchema)
    {
        // With required ["a", "b"] and only a under properties, this gives "b". A schema without a
        // required list, or a void var, gives an empty list, so the lambda can be asked about any
        // entry below, object or not.
        juce::StringArray stray;
        if (const auto* required = objectSchema["required"].getArray())
            for (const auto& name : *required)
                if (! isJsonObject (objectSchema["properties"][juce::Identifier (name.toString())]))
                    stray.add (name.toString());
        return stray;
    };
    for (const auto& [tool, schema] : advertisedSchemas())
    {
        EXPECT_EQ (schema["type"].toString(), "object") << tool;
        EXPECT_TRUE (strayRequired (schema).isEmpty()) << tool;
        juce::StringArray advertised;
        collectAdvertised (schema, {}, advertised);
        // Each path goes back through advertisedEntry(), so a property whose value is not itself
        // an object comes out void and fails the type check.
        for (const auto& path : advertised)
        {
            const auto entry = advertisedEntry (schema, path);
            EXPECT_TRUE (entry["type"].isString() || entry["type"].isArray()) << tool << " " << path;
            EXPECT_TRUE (strayRequired (entry).isEmpty()) << tool << " " << path;
            // The items of an array have a required list of their own, which the check on the
            // entry does not reach.
            EXPECT_TRUE (strayRequired (entry["items"]).isEmpty()) << tool << " " << path << "[]";
        }
    }
}

namespace
{
// Every call "name (identifier, X": with open '"' the quoted text X, with open '{'
// the text of the brace list X. Plain text scanning: the sources are ours.
std::vector<std::string> literalKeysOfCalls (const std::string& text, const std::string& name, char open)
{
    // For optString (args, "mode"), with that name and an open '"', the result is mode. For
    // requireOnlyKeys (args, { "a", "b" }) and an open '{' it is the whole inner text with its
    // quotes, which quotedTexts() then takes apart. A call of another shape is passed over without
    // a report.
    std::vector<std::string> found;
    // The cast matters: isalnum and isspace are undefined for negative values, which a plain char
    // can hold for bytes above 127.
    const auto isWord = [] (char c) { return std::isalnum ((unsigned char) c) || c == '_'; };
    const auto skipSpace = [&text] (size_t at)
    {
        while (at < text.size() && std::isspace ((unsigned char) text[at]))
            ++at;
        return at;
    };
    for (auto at = text.find (name); at != std::string::npos; at = text.find (name, at + 1))
    {
        // The name must not be the tail of a longer one. The other side needs no test of its own:
        // in "optInt64 (" the character after optInt is 6 and not the bracket, so that drops out
        // below.
        if (at > 0 && isWord (text[at - 1]))
            continue;
        auto i = skipSpace (at + name.size());
        if (i >= text.size() || text[i] != '(')
            continue;
        i = skipSpace (i + 1);
        const auto identifierStart = i;
        while (i < text.size() && isWord (text[i]))
            ++i;
        if (i == identifierStart || std::isdigit ((unsigned char) text[identifierStart]))
            continue;
        i = skipSpace (i);
        // The first argument must be a lone identifier. This leaves out declarations: in "(const
        // juce::var& args," the word const is followed by j and not by a comma.
        if (i >= text.size() || text[i] != ',')
            continue;
        i = skipSpace (i + 1);
        if (i >= text.size() || text[i] != open)
            continue;
        // The first closing character ends the text; escaped quotes and nested braces are not
        // followed.
        const auto end = text.find (open == '"' ? '"' : '}', i + 1);
        if (end == std::string::npos)
            continue;
        found.push_back (text.substr (i + 1, end - i - 1));
    }
    return found;
}

// The texts between pairs of double quotes.
std::vector<std::string> quotedTexts (const std::string& list)
{
    std::vector<std::string> texts;
    for (auto start = list.find ('"'); start != std::string::npos; start = list.find ('"', start + 1))
    {
        const auto end = list.find ('"', start + 1);
        if (end == std::string::npos)
            break;
        texts.push_back (list.substr (start + 1, end - start - 1));
        // Steps past the closing quote, or it would be taken for the next opening one: "a", "b"
        // would then also give the comma between them.
        start = end;
    }
    return texts;
}
} // namespace

// Goes by the source text, so it also covers reads in branches that no call of the tables reaches.
// It is looser than the test on calls: a key counts as advertised when any tool has an argument of
// that name, at any depth.
TEST (ToolSchemaSources, EveryKeyTheSourcesReadByNameIsAdvertised)
{
    juce::StringArray advertised;
    for (const auto& [tool, schema] : advertisedSchemas())
    {
        juce::StringArray paths;
        collectAdvertised (schema, {}, paths);
        // Reduced to the last name, as a reader is given a key without its parents:
        // "transforms[].family" becomes "family", and a path without a dot stays whole.
        for (const auto& path : paths)
            advertised.add (path.fromLastOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("[", false, false));
    }

    const juce::File sources (juce::File (QUILLO_TEST_SOURCE_DIR).getChildFile ("mcp"));
    juce::StringArray unadvertised;
    int keys = 0;
    for (const auto& file : sources.findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
    {
        const auto text = file.loadFileAsString().toStdString();
        const auto where = file.getRelativePathFrom (sources) + ": ";
        const auto check = [&] (const std::string& key)
        {
            ++keys;
            if (! advertised.contains (juce::String (key)))
                unadvertised.addIfNotAlreadyThere (where + key);
        };
        // A new reader function has to be added here, or the keys passed to it go unchecked.
        for (const auto* reader : { "argPresent", "argHasKey", "argValue", "requireString", "optString", "optInt", "requireInt",
                                    "stringArg" })
            for (const auto& key : literalKeysOfCalls (text, reader, '"'))
                check (key);
        // This function takes its keys as a brace list, so the list is cut out first and then
        // split into its quoted texts.
        for (const auto& list : literalKeysOfCalls (text, "requireOnlyKeys", '{'))
            for (const auto& key : quotedTexts (list))
                check (key);
    }
    // Without this the test would pass when nothing was scanned, for instance after the folder
    // moved or the readers were renamed.
    EXPECT_GT (keys, 100) << "the scan found the readers' calls";
    EXPECT_TRUE (unadvertised.isEmpty()) << "keys read by name that no tool advertises:\n  "
                                         << unadvertised.joinIntoString ("\n  ");
}

// The eight tools whose work a core does have no other place that describes their
// arguments: their schemas are held here entry by entry, with the annotations.
TEST (ToolSchemaTable, TheCoreToolsAdvertiseTheirArgumentsAsWritten)
{
    struct Argument
    {
        const char* name;
        const char* type;
        const char* defaultValue; // JSON text; nullptr: none
        const char* description;  // nullptr: not held here
    };
    // Arguments and required names are compared in order as well as by content, so a row must
    // follow the order of the schema.
    struct Tool
    {
        const char* name;
        const char* annotations; // JSON text; nullptr: none
        std::vector<Argument> arguments;
        juce::StringArray required;
    };
    const Tool tools[] {
        { "rename_preview", R"({"readOnlyHint":true})",
          { { "paths", "array", nullptr, "1..500 absolute library file paths, in preview order; use either paths or folder" },
            { "folder", "string", nullptr,
              "absolute folder path; includes library files in subfolders; use either folder or paths. Get the path from "
              "library_folders (by folder name), not from the file system" },
            { "names", "array", nullptr, "new file names without extension, one per resolved file; use either names or rules" },
            { "rules", "object", nullptr,
              "Quillo rename rules; omit to use the rules last used in Quillo's rename dialog. Fields: card "
              "(fileInfo|oneName|custom), useType, useBpm, useKey, useBars, useGenre, useFolder, keepOldName, separator, "
              "infoOrder, numberingEnabled, numberingStart, numberingStep, numberingDigits, oneName, wordStem; see Quillo "
              "rename settings." } },
          {} },
        { "drummap_presets", nullptr,
          { { "name", "string", nullptr, "optional template name from the list (case-insensitive, '.csv' optional)" } }, {} },
        { "drummap_create", nullptr,
          { { "source_preset", "string", nullptr, nullptr }, { "target_preset", "string", nullptr, nullptr },
            { "name", "string", nullptr, nullptr }, { "overwrite", "boolean", "false", nullptr } },
          { "source_preset", "target_preset" } },
        { "library_folders", R"({"readOnlyHint":true})",
          { { "name", "string", nullptr,
              "folder name or part of it, case-insensitive, e.g. 'EDM_FILES_rename_me'; omit to list the library folders" } },
          {} },
        { "genre_list", R"({"readOnlyHint":true})", {}, {} },
        { "genre_suggest", R"({"readOnlyHint":true})",
          { { "min_files", "integer", "20", "ignore folder names with fewer files" },
            { "limit", "integer", "30", "max suggestions, 1..200" },
            { "include_covered", "boolean", "false", "also list folder names an existing genre already covers" } },
          {} },
        { "collection_list", R"({"readOnlyHint":true})",
          { { "with_counts", "boolean", "false", "also count the files of every collection (slow on large libraries)" } }, {} },
        { "rhythm_catalog", nullptr, {}, {} },
    };

    std::map<juce::String, juce::var> listed;
    const auto list = buildToolList();
    for (const auto& tool : *list.getArray())
        listed[tool["name"].toString()] = tool;
    for (const auto& tool : tools)
    {
        SCOPED_TRACE (tool.name);
        // Checked before the lookup below, since operator[] on a map would add a void entry for a
        // missing tool.
        ASSERT_EQ (listed.count (tool.name), 1u);
        const auto& definition = listed[tool.name];
        if (tool.annotations == nullptr)
        {
            // A nullptr is a demand too: the tool must carry no annotations at all.
            EXPECT_FALSE (definition.hasProperty ("annotations"));
        }
        else
        {
            // Both sides go through the same printer, so the spacing in the table does not matter;
            // the order of the members does.
            EXPECT_EQ (juce::JSON::toString (definition["annotations"], true), juce::JSON::toString (juce::JSON::parse (tool.annotations), true));
        }
        const auto schema = definition["inputSchema"];
        EXPECT_EQ (schema["type"].toString(), "object");
        // Collected in the order the object keeps them, which is the order they were set in. The
        // comparison with expectedNames thus fails on an extra, a missing or a moved argument. For
        // a tool without arguments both lists stay empty, whether or not the schema has a
        // properties object.
        juce::StringArray names;
        if (auto* properties = schema["properties"].getDynamicObject())
            for (const auto& property : properties->getProperties())
                names.add (property.name.toString());
        juce::StringArray expectedNames;
        for (const auto& argument : tool.arguments)
        {
            expectedNames.add (argument.name);
            const auto entry = schema["properties"][argument.name];
            EXPECT_EQ (entry["type"].toString(), argument.type) << argument.name;
            if (argument.defaultValue == nullptr)
            {
                EXPECT_FALSE (entry.hasProperty ("default")) << argument.name;
            }
            else
            {
                // Compared as JSON text, so the type counts: the number 20 prints as 20, a string
                // would print with its quotes, and only the first matches the table.
                EXPECT_EQ (juce::JSON::toString (entry["default"], true), argument.defaultValue) << argument.name;
            }
            if (argument.description != nullptr)
            {
                EXPECT_EQ (entry["description"].toString(), argument.description) << argument.name;
            }
            if (juce::String (argument.type) == "array")
            {
                EXPECT_EQ (entry["items"]["type"].toString(), "string") << argument.name;
            }
        }
        EXPECT_EQ (names, expectedNames);
        juce::StringArray required;
        if (auto* list = schema["required"].getArray())
            for (const auto& name : *list)
                required.add (name.toString());
        EXPECT_EQ (required, tool.required);
    }
}

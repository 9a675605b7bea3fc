#include "mcp/tools/DrummapTools.h"

#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "core/drummaps/DrumMapProcessor.h"
#include "core/midi/MidiFileLoader.h"
#include "mcp/cores/MidiReadable.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"

#include <set>

namespace quillo::mcp
{
namespace
{
juce::var failure (const juce::String& error)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("ok", false);
    object->setProperty ("status", "error");
    object->setProperty ("error", error);
    return juce::var (object);
}

bool holdsCommaOrLineBreak (const juce::String& text) { return text.containsAnyOf (",\r\n"); }

// The mapping's file stem, or empty with the refusal in error.
juce::String cleanMappingName (const juce::String& name, juce::String& error)
{
    auto stem = name.trim();
    if (stem.endsWithIgnoreCase (".csv"))
        stem = stem.dropLastCharacters (4).trim();

    if (stem.isEmpty())
        return (error = "name is empty"), juce::String();
    if (stem.containsChar ('/') || stem.containsChar ('\\') || juce::File::isAbsolutePath (stem) || stem == "."
        || stem == "..")
        return (error = "name must not contain path separators, '.' or '..'"), juce::String();

    stem = juce::File::createLegalFileName (stem);
    if (stem.length() > 100)
        stem = stem.substring (0, 100).trim();
    if (stem.isEmpty())
        return (error = "name has no usable characters"), juce::String();
    return stem;
}
} // namespace

juce::String drumMapFileNameFromArg (const juce::String& name, juce::String& error)
{
    const auto stem = cleanMappingName (name, error);
    return stem.isEmpty() ? juce::String() : stem + ".csv";
}

juce::File drummapWriteDir()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QUILLO_MCP_DRUMMAP_DIR", {});
    if (fromEnvironment.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
    return PathProvider::defaultDataFolder().getChildFile ("drum_mappings");
}

juce::var toolDrummapAnalyze (const juce::var& arguments)
{
    const auto sourcePath = requireString (arguments, "source_path");
    if (! juce::File::isAbsolutePath (sourcePath))
        return failure ("source_path must be an absolute path");

    const juce::File source (sourcePath);
    juce::String reason;
    if (! validateMidiReadable (source, reason))
        return failure ("source_path not a readable MIDI file: " + reason);

    juce::MidiFile midi;
    if (! MidiFileLoader::load (source, midi, true).ok)
        return failure ("failed to parse MIDI file");

    std::set<int> notes;
    for (int track = 0; track < midi.getNumTracks(); ++track)
        for (const auto* holder : *midi.getTrack (track))
            if (holder->message.isNoteOn()) // velocity 0 is a note-off
                notes.insert (holder->message.getNoteNumber());

    if (notes.empty())
        return failure ("no note events in MIDI file");

    juce::Array<juce::var> list;
    for (const auto note : notes)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("note", note);
        entry->setProperty ("note_name", DrumMapProcessor::getGMNoteName (note));
        entry->setProperty ("drum_name", DrumMapProcessor::getGMInstrumentName (note));
        list.add (juce::var (entry));
    }

    auto* result = new juce::DynamicObject();
    result->setProperty ("ok", true);
    result->setProperty ("status", "ok");
    result->setProperty ("note_count", (int) notes.size());
    result->setProperty ("notes", list);
    return juce::var (result);
}

juce::var toolDrummapWrite (const juce::File& mappingFolder, const juce::var& arguments)
{
    const auto name = requireString (arguments, "name");
    if (! argPresent (arguments, "rows"))
        throw RpcError (invalidParams, "missing required argument 'rows'");
    const auto rowsValue = arguments["rows"];
    if (! rowsValue.isArray())
        throw RpcError (invalidParams, "argument 'rows' must be an array");
    bool overwrite = false;
    if (argPresent (arguments, "overwrite"))
    {
        if (! arguments["overwrite"].isBool())
            throw RpcError (invalidParams, "argument 'overwrite' must be a boolean");
        overwrite = (bool) arguments["overwrite"];
    }

    std::vector<DrumMapProcessor::DrumMapRow> rows;
    for (int i = 0; i < rowsValue.size(); ++i)
    {
        const auto& element = rowsValue[i];
        if (! isJsonObject (element))
            throw RpcError (invalidParams, "each element of 'rows' must be an object");
        const auto sourceNote = requireInt (element, "source_note");
        const auto targetNote = requireInt (element, "target_note");
        const auto targetName = optString (element, "target_name");
        const auto comment = optString (element, "comment");

        const auto row = "row " + juce::String (i) + ": ";
        if (targetNote < -1 || targetNote > 127)
            return failure (row + "target_note must be -1 or 0..127");
        if (holdsCommaOrLineBreak (targetName))
            return failure (row + "target_name must not contain ',' or a newline");
        if (holdsCommaOrLineBreak (comment))
            return failure (row + "comment must not contain ',' or a newline");

        rows.push_back ({ sourceNote, DrumMapProcessor::getGMInstrumentName (sourceNote), targetNote, targetName, comment });
    }

    // Only the range errors refuse; 1:n and n:1 findings are wanted mappings.
    if (DrumMapProcessor::Parser::validateRows (rows).hasErrors)
        return failure ("one or more source_note values out of range (0..127)");

    juce::String error;
    const auto fileName = drumMapFileNameFromArg (name, error);
    if (fileName.isEmpty())
        return failure (error);

    platform::createFolderTree (mappingFolder);
    const auto file = platform::plainChildFile (mappingFolder, fileName);
    if (file == juce::File() || file.getParentDirectory() != mappingFolder)
        return failure ("resolved path escapes the DrumMap folder");
    if (file.exists() && ! overwrite)
        return failure ("a mapping named '" + fileName + "' already exists (pass overwrite:true)");

    if (! DrumMapFileOps::writeMappingFile (file, rows, nullptr))
        return failure ("could not write mapping file: " + file.getFullPathName());

    auto* result = new juce::DynamicObject();
    result->setProperty ("ok", true);
    result->setProperty ("status", "written");
    result->setProperty ("path", file.getFullPathName());
    result->setProperty ("row_count", (int) rows.size());
    return juce::var (result);
}
} // namespace quillo::mcp

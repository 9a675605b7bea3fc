/*
 * Lists the distinct notes of a MIDI file with their drum names, and writes a mapping file from
 * the rows of a call. toolDrummapWrite goes in stages: argument types, row contents, file name,
 * target path, overwrite check, then the write. The folder is created only after the rows and the
 * name have passed. Arguments of the wrong type throw RpcError, while unacceptable content, such
 * as a note out of range, comes back as an error object.
 */
#include "mcp/tools/DrummapTools.h"

#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "core/drummaps/DrumMapProcessor.h"
#include "core/midi/MidiFileLoader.h"
#include "mcp/cores/DrumMapPresetTools.h"
#include "mcp/cores/MidiReadable.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"

#include <set>

namespace quillo::mcp
{
namespace
{
bool holdsCommaOrLineBreak (const juce::String& text) { return text.containsAnyOf (",\r\n"); }
} // namespace

juce::File drummapWriteDir()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QUILLO_MCP_DRUMMAP_DIR", {});
    // A relative value is resolved against the working directory; getChildFile takes an absolute
    // one as it stands.
    if (fromEnvironment.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
    return PathProvider::defaultDataFolder().getChildFile ("drum_mappings");
}

juce::var toolDrummapAnalyze (const juce::var& arguments)
{
    const auto sourcePath = requireString (arguments, "source_path");
    if (! juce::File::isAbsolutePath (sourcePath))
        return result::error ("source_path must be an absolute path");

    const juce::File source (sourcePath);
    juce::String reason;
    if (! validateMidiReadable (source, reason))
        return result::error ("source_path not a readable MIDI file: " + reason);

    juce::MidiFile midi;
    if (! MidiFileLoader::load (source, midi, true).ok)
        return result::error ("failed to parse MIDI file");

    // The set drops repeats and sorts: hits on 38, 36 and 38, on whichever tracks, are listed as
    // 36, 38 with a note_count of 2.
    std::set<int> notes;
    for (int track = 0; track < midi.getNumTracks(); ++track)
        for (const auto* holder : *midi.getTrack (track))
            if (holder->message.isNoteOn()) // velocity 0 is a note-off
                notes.insert (holder->message.getNoteNumber());

    if (notes.empty())
        return result::error ("no note events in MIDI file");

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
    // The cast picks var's int constructor; a size_t would be ambiguous among its numeric ones.
    result->setProperty ("note_count", (int) notes.size());
    result->setProperty ("notes", list);
    return juce::var (result);
}

juce::var toolDrummapWrite (const juce::File& mappingFolder, const juce::var& arguments)
{
    const auto name = requireString (arguments, "name");
    if (! argPresent (arguments, "rows"))
        throw RpcError (invalidParams, "missing required argument 'rows'");
    const auto rowsValue = argValue (arguments, "rows");
    if (! rowsValue.isArray())
        throw RpcError (invalidParams, "argument 'rows' must be an array");
    // Stays false when the key is absent or null. A value of another type, such as 1 or "true",
    // throws instead of being converted.
    bool overwrite = false;
    if (argPresent (arguments, "overwrite"))
    {
        if (! argValue (arguments, "overwrite").isBool())
            throw RpcError (invalidParams, "argument 'overwrite' must be a boolean");
        overwrite = (bool) argValue (arguments, "overwrite");
    }

    std::vector<DrumMapProcessor::DrumMapRow> rows;
    for (int i = 0; i < rowsValue.size(); ++i)
    {
        const auto& element = rowsValue[i];
        if (! isJsonObject (element))
            throw RpcError (invalidParams, "each element of 'rows' must be an object");
        // The integer and string readers throw without naming the row, unlike the content errors
        // below, which return with a row prefix.
        const auto sourceNote = requireInt (element, "source_note");
        const auto targetNote = requireInt (element, "target_note");
        const auto targetName = optString (element, "target_name");
        const auto comment = optString (element, "comment");

        // The index counts from zero, so a fault in the second row is reported as "row 1: ". The
        // first faulty row ends the call.
        const auto row = "row " + juce::String (i) + ": ";
        // Only the target range is checked here, with -1 allowed beside 0..127. The range of
        // source_note waits for validateRows, once all rows are collected.
        if (targetNote < -1 || targetNote > 127)
            return result::error (row + "target_note must be -1 or 0..127");
        if (holdsCommaOrLineBreak (targetName))
            return result::error (row + "target_name must not contain ',' or a newline");
        if (holdsCommaOrLineBreak (comment))
            return result::error (row + "comment must not contain ',' or a newline");

        rows.push_back ({ sourceNote, DrumMapProcessor::getGMInstrumentName (sourceNote), targetNote, targetName, comment });
    }

    // Only the range errors refuse; 1:n and n:1 findings are wanted mappings.
    if (DrumMapProcessor::Parser::validateRows (rows).hasErrors)
        return result::error ("one or more source_note values out of range (0..127)");

    juce::String error;
    const auto fileName = drumMapFileNameFromArg (name, error);
    // An empty file name is the sign of failure; the message is then in error.
    if (fileName.isEmpty())
        return result::error (error);

    platform::createFolderTree (mappingFolder);
    const auto file = platform::plainChildFile (mappingFolder, fileName);
    // The parent must be mappingFolder itself, so a path that lands in a subfolder or above the
    // folder is refused as well. This has to precede the exists test and the write, which both use
    // the path.
    if (file == juce::File() || file.getParentDirectory() != mappingFolder)
        return result::error ("resolved path escapes the DrumMap folder");
    // Reached only with a valid path, so an existing mapping is replaced solely when the call
    // passed overwrite as true.
    if (file.exists() && ! overwrite)
        return result::error ("a mapping named '" + fileName + "' already exists (pass overwrite:true)");

    if (juce::String failure; ! writeToolMappingFile (file, rows, failure))
        return result::error (failure);

    auto* result = new juce::DynamicObject();
    result->setProperty ("ok", true);
    result->setProperty ("status", "written");
    result->setProperty ("path", file.getFullPathName());
    // Counts every row of the call, those with a target_note of -1 included.
    result->setProperty ("row_count", (int) rows.size());
    return juce::var (result);
}
} // namespace quillo::mcp

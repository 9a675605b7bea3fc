/*
 * Answers two requests about CSV drum templates: one lists the "presets" subfolder or returns a
 * single template row by row, the other pairs two templates into a mapping file in the folder
 * above it. Both read the folder afresh on each call and refuse when it holds no template, so
 * nothing is remembered between calls. Template names are matched without regard to case or a
 * ".csv" ending. The create path checks its arguments and settles the file name before it makes
 * the folder, then looks for a name clash before it writes.
 */
#include "mcp/cores/DrumMapPresetTools.h"

#include "app/platform/DirectoryReader.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileSystem.h"
#include "app/text/CaseMapping.h"
#include "app/text/TypedName.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "core/drummaps/DrumMapFromPresets.h"
#include "core/drummaps/DrumMapProcessor.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/ToolArguments.h"

#include <algorithm>
#include <vector>

namespace quillo::mcp
{
namespace
{
using result::error;
using result::object;
using result::put;
using result::stringArg;
using Rows = std::vector<DrumMapProcessor::DrumMapRow>;

const char* const noTemplates = "No drum templates found. Open the DrumMap tab in Quillo once; it installs them.";

// Trims before and after the ending is dropped, so "Kit .csv " becomes "Kit". One ending goes at
// most: "a.csv.csv" becomes "a.csv".
juce::String withoutCsvEnding (juce::String name)
{
    name = name.trim();
    if (name.endsWithIgnoreCase (".csv"))
        name = name.dropLastCharacters (4).trim();
    return name;
}

// Sorted by lower-case name, so the list reads the same however the folder is enumerated. The
// stable sort leaves names that differ only in case in the order the reader gave them.
juce::Array<juce::File> presetFiles (const juce::File& drumMapFolder)
{
    auto files = platform::listFiles (drumMapFolder.getChildFile ("presets"), "*.csv");
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return text::toLowerCase (a.getFileNameWithoutExtension()) < text::toLowerCase (b.getFileNameWithoutExtension());
    });
    return files;
}

// The first match in sorted order wins when names differ only in case. An empty juce::File stands
// for no match, and callers must test for it before reading.
juce::File findPreset (const juce::Array<juce::File>& templates, const juce::String& name)
{
    const auto wanted = withoutCsvEnding (name);
    for (const auto& file : templates)
        if (text::equalsIgnoringCase (file.getFileNameWithoutExtension(), wanted))
            return file;
    return {};
}

// Parses the file anew on each call. A file that cannot be opened reaches the parser as empty
// text, because loadFileAsString reports no error.
Rows readRows (const juce::File& file)
{
    return DrumMapProcessor::Parser::parseCSV (file.loadFileAsString(), nullptr);
}

// The part before the first underscore: "Acme_Kit_One" gives "Acme". A name without an underscore
// serves whole as both vendor and product.
juce::String vendorOf (const juce::String& name)
{
    return name.containsChar ('_') ? name.upToFirstOccurrenceOf ("_", false, false) : name;
}

// What follows the first underscore, later ones included: "Acme_Kit_One" gives "Kit_One".
juce::String productOf (const juce::String& name)
{
    return name.containsChar ('_') ? name.fromFirstOccurrenceOf ("_", false, false) : name;
}

// Takes just the source side of a row. That is enough for a template and also for an unmapped row,
// which has no target to show.
juce::var noteEntry (const DrumMapProcessor::DrumMapRow& row)
{
    auto entry = object();
    put (entry, "note", row.sourceNote);
    put (entry, "instrument", row.sourceInst);
    return entry;
}

juce::var noteList (const Rows& rows)
{
    juce::Array<juce::var> list;
    for (const auto& row : rows)
        list.add (noteEntry (row));
    return list;
}

// The row count is passed in, so a caller that has already parsed the file does not parse it
// twice.
juce::var describe (const juce::File& file, int rowCount)
{
    const auto name = file.getFileNameWithoutExtension();
    auto entry = object();
    put (entry, "name", name);
    put (entry, "vendor", vendorOf (name));
    put (entry, "product", productOf (name));
    put (entry, "row_count", rowCount);
    return entry;
}
} // namespace

// The result is empty exactly when error has been set; the comma expressions do both in one
// return. Separators are refused before createLegalFileName runs, because that call strips them
// and would quietly turn "a/b" into "ab".
juce::String drumMapFileNameFromArg (const juce::String& name, juce::String& error)
{
    auto stem = withoutCsvEnding (name);
    if (stem.isEmpty())
        return (error = "name is empty"), juce::String();
    if (stem.containsChar ('/') || stem.containsChar ('\\') || juce::File::isAbsolutePath (stem) || stem == "."
        || stem == "..")
        return (error = "name must not contain path separators, '.' or '..'"), juce::String();

    stem = juce::File::createLegalFileName (stem);
    // The cut can leave a space at the end, hence the second trim. With the ending added the name
    // has at most 104 characters.
    if (stem.length() > 100)
        stem = stem.substring (0, 100).trim();
    if (stem.isEmpty())
        return (error = "name has no usable characters"), juce::String();
    if (const auto problem = text::fileNameProblemText (stem); problem.isNotEmpty())
        return (error = problem), juce::String();
    return stem + ".csv";
}

// The error text is assigned on failure and left untouched on success.
bool writeToolMappingFile (const juce::File& file, const std::vector<DrumMapProcessor::DrumMapRow>& rows, juce::String& error)
{
    juce::String cause;
    if (DrumMapFileOps::writeMappingFile (file, rows, nullptr, &cause))
        return true;
    error = platform::withCause ("could not write mapping file: " + file.getFullPathName(), cause);
    return false;
}

juce::var toolDrummapPresets (const juce::File& drumMapFolder, const juce::var& arguments)
{
    const auto templates = presetFiles (drumMapFolder);
    if (templates.isEmpty())
        return error (noTemplates);

    const auto name = stringArg (arguments, "name");
    if (name.isEmpty())
    {
        juce::Array<juce::var> list;
        // Listing parses each template in full just to count its rows.
        for (const auto& file : templates)
            list.add (describe (file, (int) readRows (file).size()));
        auto listed = object();
        put (listed, "ok", true);
        put (listed, "status", "listed");
        put (listed, "presets", list);
        return listed;
    }

    const auto file = findPreset (templates, name);
    if (file == juce::File())
        return error ("no drum template named '" + name + "'; call drummap_presets without name for the list");

    const auto rows = readRows (file);
    const auto described = describe (file, (int) rows.size());
    auto found = object();
    put (found, "ok", true);
    put (found, "status", "found");
    // Lifts the description to the top level, so a single template has its name, vendor and
    // product beside "ok" instead of nested as in the list.
    for (const auto& property : described.getDynamicObject()->getProperties())
        put (found, property.name, property.value);
    put (found, "rows", noteList (rows));
    return found;
}

juce::var toolDrummapCreate (const juce::File& drumMapFolder, const juce::var& arguments)
{
    const auto templates = presetFiles (drumMapFolder);
    if (templates.isEmpty())
        return error (noTemplates);

    const auto sourceName = stringArg (arguments, "source_preset");
    const auto targetName = stringArg (arguments, "target_preset");
    if (sourceName.isEmpty() || targetName.isEmpty())
        return error ("source_preset and target_preset are required (names from drummap_presets)");

    const auto missing = [] (const juce::String& name) {
        return error ("no drum template named '" + name + "'; call drummap_presets for the list");
    };
    const auto source = findPreset (templates, sourceName);
    if (source == juce::File())
        return missing (sourceName);
    const auto target = findPreset (templates, targetName);
    if (target == juce::File())
        return missing (targetName);

    const auto& overwriteValue = argValue (arguments, "overwrite");
    // An absent value means false. Another type, such as the text "true" or the number 1, is
    // refused rather than converted, since the answer decides whether a file may be replaced.
    if (! overwriteValue.isVoid() && ! overwriteValue.isBool())
        return error ("overwrite must be true or false");
    const bool overwrite = overwriteValue.isBool() && (bool) overwriteValue;

    auto name = stringArg (arguments, "name");
    // "Acme_Kit" to "Other_Set" gives "Kit_to_Set". The derived name goes through the same checks
    // as one the caller supplied.
    if (name.isEmpty())
        name = productOf (source.getFileNameWithoutExtension()) + "_to_" + productOf (target.getFileNameWithoutExtension());

    juce::String refusal;
    const auto fileName = drumMapFileNameFromArg (name, refusal);
    if (fileName.isEmpty())
        return error (refusal);

    if (! platform::createFolderTree (drumMapFolder) || ! drumMapFolder.isDirectory())
        return error ("could not create the DrumMap folder: " + drumMapFolder.getFullPathName());

    // The file must be a direct child of the folder; comparing the parent catches a name that
    // resolves anywhere else.
    const auto file = platform::plainChildFile (drumMapFolder, fileName);
    if (file == juce::File() || file.getParentDirectory() != drumMapFolder)
        return error ("resolved path escapes the DrumMap folder");
    if (file.exists() && ! overwrite)
        return error ("a mapping named '" + fileName + "' already exists (pass overwrite:true or another name)");

    const auto rows = DrumMapFromPresets::buildRows (readRows (source), readRows (target));
    if (juce::String failure; ! writeToolMappingFile (file, rows, failure))
        return error (failure);

    // A negative target note marks a source note without a counterpart. Such rows are still
    // written to the file, so row_count equals mapped plus the length of the unmapped list.
    int mapped = 0;
    Rows unmapped;
    for (const auto& row : rows)
    {
        if (row.targetNote >= 0)
            ++mapped;
        else
            unmapped.push_back (row);
    }

    auto written = object();
    put (written, "ok", true);
    put (written, "status", "written");
    put (written, "name", file.getFileNameWithoutExtension());
    put (written, "path", file.getFullPathName());
    put (written, "row_count", (int) rows.size());
    put (written, "mapped", mapped);
    put (written, "unmapped", noteList (unmapped));
    return written;
}
} // namespace quillo::mcp

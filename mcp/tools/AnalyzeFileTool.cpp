/*
 * Answers a call with chosen sections of MIDI analysis reports, each section a JSON object filled
 * from the report's fields. toolAnalyzeFile gets its paths from parseHookSources and takes one of
 * two routes: a call with source_paths yields a results array with one entry per path, other calls
 * yield the single file's answer directly. Both routes end in analyzeOneFile. Bad section
 * arguments throw RpcError, whereas a problem with a file comes back as an error object, so an
 * unreadable file in a batch does not keep the others from being reported.
 */
#include "mcp/tools/AnalyzeFileTool.h"

#include "core/analysis/FileAnalysis.h"
#include "mcp/cores/DefinitionJson.h"
#include "mcp/cores/MidiReadable.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/HookAnalysis.h"

namespace quillo::mcp
{
namespace
{
using Report = FileAnalysis::AnalysisReport;

// Serves both as the list of accepted names and as the order of sections in an answer. A name
// added here also needs its own branch in sectionOf.
const juce::StringArray sectionOrder { "summary", "harmony", "groove", "histogram", "tracks", "meta" };

[[noreturn]] void refuse (const juce::String& text) { throw RpcError (invalidParams, text); }

juce::var section (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    // The returned var shares ownership of the reference-counted object, so nothing here deletes
    // it. Members keep the order in which they are listed.
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        object->setProperty (key, value);
    return juce::var (object);
}

template <typename Values>
juce::var intArray (const Values& values)
{
    juce::Array<juce::var> list;
    for (const auto value : values)
        list.add ((int) value);
    return list;
}

juce::var summaryOf (const Report& r)
{
    return section ({ { "ppq", r.ppq },
                      { "smf_type", r.smfType },
                      { "duration_seconds", r.durationSeconds },
                      { "duration_bars", r.durationBars },
                      { "total_notes", r.totalNotes },
                      { "min_pitch", r.minPitch },
                      { "max_pitch", r.maxPitch },
                      { "avg_polyphony", r.avgPolyphony },
                      { "density_per_bar", r.densityPerBar },
                      { "avg_note_length_beats", r.avgNoteLengthBeats },
                      { "rest_ratio", r.restRatio },
                      { "vel_min", r.velMin },
                      { "vel_max", r.velMax },
                      { "vel_mean", r.velMean } });
}

juce::var harmonyOf (const Report& r)
{
    // Turns twelve flags into the list of the set indices: flags set at 1 and 6 give [1, 6], and
    // no flag set gives an empty array.
    juce::Array<juce::var> foreign;
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        if (r.foreignPitchClasses[(size_t) pitchClass])
            foreign.add (pitchClass);
    return section ({ { "has_harmony", r.hasHarmony },
                      { "scale_root_pc", r.scaleRootPc },
                      { "scale_type", r.scaleType },
                      { "detected_style", r.detectedStyle },
                      { "progression_roman", stringList (r.progressionRoman) },
                      { "known_progression_name", r.knownProgressionName },
                      { "foreign_pitch_classes", foreign } });
}

juce::var grooveOf (const Report& r)
{
    return section ({ { "has_groove", r.hasGroove },
                      { "groove_length_bars", r.grooveLengthBars },
                      { "groove_swing_percent", r.grooveSwingPercent },
                      { "groove_tightness", r.grooveTightness },
                      { "groove_loop_friendly", r.grooveLoopFriendly } });
}

juce::var tracksOf (const Report& r)
{
    juce::Array<juce::var> programs;
    for (const auto& change : r.programChanges)
        programs.add (section ({ { "channel", change.channel }, { "program", change.program } }));
    return section ({ { "track_names", stringList (r.trackNames) },
                      { "instrument_names", stringList (r.instrumentNames) },
                      { "program_changes", programs } });
}

juce::var metaOf (const Report& r)
{
    // An empty map in the report gives an empty array, so both keys are there in every meta
    // section.
    juce::Array<juce::var> tempos, meters;
    for (const auto& point : r.tempoMap)
        tempos.add (section ({ { "bar", point.bar }, { "bpm", point.bpm } }));
    for (const auto& point : r.timeSignatures)
        meters.add (section ({ { "bar", point.bar }, { "numerator", point.numerator }, { "denominator", point.denominator } }));
    return section ({ { "tempo_map", tempos },
                      { "time_signatures", meters },
                      { "key_signature", r.keySignature },
                      { "copyright", r.copyright },
                      { "markers", stringList (r.markers) },
                      { "text_events", stringList (r.textEvents) },
                      { "lyrics", stringList (r.lyrics) },
                      { "cue_points", stringList (r.cuePoints) },
                      { "has_sustain", r.hasSustain },
                      { "has_mod", r.hasMod },
                      { "has_expression", r.hasExpression },
                      { "has_pitch_bend", r.hasPitchBend },
                      { "cc_sustain_count", r.ccSustainCount },
                      { "cc_mod_count", r.ccModCount },
                      { "cc_expression_count", r.ccExpressionCount },
                      { "cc_pitch_bend_count", r.ccPitchBendCount } });
}

juce::var sectionOf (const juce::String& name, const Report& r)
{
    if (name == "summary")
        return summaryOf (r);
    if (name == "harmony")
        return harmonyOf (r);
    if (name == "groove")
        return grooveOf (r);
    if (name == "histogram")
        return section ({ { "pitch_class_histogram", intArray (r.pitchClassHistogram) },
                          { "velocity_histogram", intArray (r.velocityHistogram) } });
    if (name == "tracks")
        return tracksOf (r);
    // Reached by elimination: names come from sectionOrder, and the other five have returned by
    // now. A name without a branch would be answered with the meta data.
    return metaOf (r);
}
} // namespace

juce::StringArray parseAnalyzeSections (const juce::var& arguments)
{
    if (! argPresent (arguments, "sections"))
        return { "summary" };
    const auto list = argValue (arguments, "sections");
    if (! list.isArray())
        refuse ("argument 'sections' must be an array");
    // An empty array is accepted and gives an empty list, unlike an absent key; the answer for a
    // readable file then holds just "ok" and "status".
    juce::StringArray names;
    for (const auto& entry : *list.getArray())
    {
        if (! entry.isString())
            refuse ("each section must be a string");
        // The comparison is case-sensitive, so "Summary" is refused.
        if (! sectionOrder.contains (entry.toString()))
            refuse ("unknown section '" + entry.toString() + "'");
        names.addIfNotAlreadyThere (entry.toString());
    }
    return names;
}

juce::var analyzeOneFile (const juce::String& path, const juce::StringArray& sections)
{
    // Has to come before the path is made into a juce::File, whose constructor asserts on a
    // relative path.
    if (! juce::File::isAbsolutePath (path))
        return result::error ("source_path must be an absolute path");
    juce::String reason;
    if (! validateMidiReadable (juce::File (path), reason))
        return result::error ("source_path not a readable MIDI file: " + reason);
    const auto report = FileAnalysis::analyze (juce::File (path));
    if (! report.valid)
        return result::error ("failed to analyze MIDI file");

    auto answer = result::object();
    result::put (answer, "ok", true);
    result::put (answer, "status", "ok");
    // Walks the fixed order instead of the requested one: ["meta", "summary"] puts summary first,
    // then meta.
    for (const auto& name : sectionOrder)
        if (sections.contains (name))
            result::put (answer, juce::Identifier (name), sectionOf (name, report));
    return answer;
}

juce::var toolAnalyzeFile (const juce::var& arguments)
{
    const auto paths = parseHookSources (arguments);
    if (argPresent (arguments, "source_paths"))
    {
        // Parsed before any file is opened, so a bad section name refuses the whole batch even if
        // none of its files could be read.
        const auto sections = parseAnalyzeSections (arguments);
        if (sections.contains ("tracks") || sections.contains ("meta"))
            refuse ("batch mode supports summary|harmony|groove|histogram only");
        juce::Array<juce::var> results;
        for (const auto& path : paths)
        {
            auto one = analyzeOneFile (path, sections);
            // Added to error objects too, so that every entry can be matched to its path.
            result::put (one, "source_path", path);
            results.add (one);
        }
        auto answer = result::object();
        result::put (answer, "ok", true);
        result::put (answer, "status", "ok");
        // Failed files are counted as well: three paths with one unreadable give a count of 3, and
        // the outer "ok" stays true. A caller has to look at each entry for its own outcome.
        result::put (answer, "count", results.size());
        result::put (answer, "results", results);
        return answer;
    }

    // The file's own problem answers before the sections are looked at.
    const auto& path = paths[0];
    juce::String reason;
    // Parsing the sections only once the file has passed decides which problem is told. An
    // unreadable file together with an unknown section gives the file's error object; the same
    // section with a readable file throws.
    if (juce::File::isAbsolutePath (path) && validateMidiReadable (juce::File (path), reason))
        return analyzeOneFile (path, parseAnalyzeSections (arguments));
    // The empty list is a filler. analyzeOneFile repeats the checks that have just failed and
    // returns their error object before it looks at the sections, provided the file has not
    // changed in between.
    return analyzeOneFile (path, {});
}
} // namespace quillo::mcp

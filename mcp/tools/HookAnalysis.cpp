/*
 * Turns tool arguments into checked values and one MIDI path into a filled HookAnalysis, then
 * renders its hooks as JSON. Bad arguments leave as an RpcError through refuse, while an unusable
 * file comes back as false with a text, so a caller can report that file and go on with the next.
 * analyzeHooks has to succeed before bestScore or hookToJson have anything to work on, since they
 * rely on the notes, ppq and scores it stores.
 */
#include "mcp/tools/HookAnalysis.h"

#include "app/settings/QuilloSettings.h"
#include "core/analysis/FileAnalysis.h"
#include "library/records/FileRecord.h"
#include "mcp/cores/LibraryPathLookup.h"
#include "mcp/cores/MidiReadable.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/LibraryAccess.h"

#include <algorithm>
#include <cmath>

namespace quillo::mcp
{
namespace
{
constexpr int maxSources = 50;

[[noreturn]] void refuse (const juce::String& text) { throw RpcError (invalidParams, text); }

// Rounds to hundredths of a beat: 700 ticks at 480 ppq is 1.4583, reported as 1.46. The caller
// must rule out a ppq of zero.
double beatsRounded (int ticks, int ppq) { return std::round ((double) ticks / ppq * 100.0) / 100.0; }
} // namespace

juce::StringArray parseHookSources (const juce::var& arguments)
{
    const bool single = argPresent (arguments, "source_path"), batch = argPresent (arguments, "source_paths");
    // Equal flags mean both or neither were given, so one test refuses both cases.
    if (single == batch)
        refuse ("pass exactly one of 'source_path' or 'source_paths'");
    if (single)
        return juce::StringArray (requireString (arguments, "source_path"));
    const auto list = argValue (arguments, "source_paths");
    if (! list.isArray())
        refuse ("argument 'source_paths' must be an array");
    if (list.size() < 1 || list.size() > maxSources)
        refuse ("source_paths must hold 1.." + juce::String (maxSources) + " paths");
    juce::StringArray paths;
    for (const auto& entry : *list.getArray())
    {
        if (! entry.isString())
            refuse ("each source_paths entry must be a string");
        paths.add (entry.toString());
    }
    return paths;
}

int parseHookMinScore (const juce::var& arguments)
{
    const auto score = optInt (arguments, "min_score", 0);
    if (score < 0 || score > 100)
        refuse ("min_score out of range (0..100)");
    return score;
}

HookFinder::Knobs savedHookKnobs()
{
    const QuilloSettings settings;
    return { settings.getHooksMinLen(), settings.getHooksMaxLen(), settings.getHooksTolerance(), settings.getHooksMinFrequency() };
}

int HookAnalysis::bestScore() const
{
    int best = -1;
    for (const auto score : result.scores)
        best = std::max (best, score);
    // With scores 40 and 72, a gem of 80 gives 80 and a gem of 60 leaves 72; with neither hooks
    // nor gem the result stays -1.
    if (result.hasGem && result.gemScore >= best)
        best = result.gemScore;
    return best;
}

bool analyzeHooks (const juce::String& path, const HookFinder::Knobs& knobs, HookAnalysis& analysis, juce::String& error)
{
    if (! juce::File::isAbsolutePath (path))
        return (error = "source_path must be an absolute path"), false;
    juce::String reason;
    if (! validateMidiReadable (juce::File (path), reason))
        return (error = "source_path not a readable MIDI file: " + reason), false;
    const auto report = FileAnalysis::analyze (juce::File (path));
    if (! report.valid)
        return (error = "failed to analyze MIDI file"), false;

    analysis.notes = report.melodicNotes;
    analysis.ppq = report.ppq;
    std::vector<BarGrid::Meter> meters;
    for (const auto& point : report.timeSignatures)
        meters.push_back ({ point.tick, point.numerator, point.denominator });
    // Only the first tempo entry counts; without a positive one the struct's default of 120 stays.
    if (! report.tempoMap.empty() && report.tempoMap.front().bpm > 0.0)
        analysis.tempo = report.tempoMap.front().bpm;
    const HookScorer::KeyInfo key { report.scaleRootPc, report.scaleType == "Minor" };
    // Reads the notes and ppq from analysis, so they must be assigned first. The key is passed
    // only when the report has harmony, otherwise null.
    analysis.result = HookFinder::find (analysis.notes, analysis.ppq, meters, report.hasHarmony ? &key : nullptr, knobs);
    return true;
}

juce::var hookToJson (const juce::String& label, int score, const HookClip::Clip& clip,
                      const std::vector<MidiAlgorithms::NoteEvent>& notes, int ppq)
{
    // An invalid clip or a ppq of zero gives 0.0 for both start and length, which also keeps
    // beatsRounded from dividing by zero.
    const bool placed = HookClip::isValid (clip) && ppq > 0;
    auto* object = new juce::DynamicObject();
    object->setProperty ("label", label);
    object->setProperty ("score", score);
    object->setProperty ("note_count", (int) HookClip::slice (notes, clip).size());
    // Clip channels count from 0, the answer's from 1.
    object->setProperty ("channel", clip.channel + 1);
    object->setProperty ("start_beat", placed ? beatsRounded (clip.startTick, ppq) : 0.0);
    object->setProperty ("length_beats", placed ? beatsRounded (clip.endTick - clip.startTick, ppq) : 0.0);
    return juce::var (object);
}

// The class declares db before open, so db is already constructed when this initializer uses it;
// keep that member order.
LibraryLookup::LibraryLookup() : open (db.openReadOnly (libraryDbFile())) {}

void LibraryLookup::addTempoAndKey (juce::DynamicObject& result, const juce::String& path) const
{
    // A relative path names no library file.
    const auto record = open && juce::File::isAbsolutePath (path) ? resolveLibraryPath (db, path) : LibraryBrowse::FileRecord {};
    result.setProperty ("tempo", record.tempo);
    result.setProperty ("key", record.key);
}
} // namespace quillo::mcp

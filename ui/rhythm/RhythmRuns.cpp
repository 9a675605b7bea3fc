/*
 * Turns the rhythm style library and the rework list into row requests, runs a batch of them
 * against one source file, and words the outcome. Control runs from buildRequests or reworkRequest
 * through a JobInput into runRows, whose JobOutput fullRunMessage then reads to decide whether one
 * message should stand for the whole run. The generation and revision in the input are copied to
 * the output, so a result can be matched to the job that asked for it. The only state kept between
 * runs is the caller's SourceCache, which runRows refills when the generation changes.
 */
#include "ui/rhythm/RhythmRuns.h"

#include "app/platform/FileTimes.h"
#include "core/midi/NotePatternExtractor.h"
#include "core/rhythm/RhythmStyleLibrary.h"

namespace RhythmRuns
{
using Status = SkeletonTransform::TransformOutcome::Status;

// Rows come out in library order, with each companion part straight after its own style and the
// reworks last. Amounts are looked up by rework id.
std::vector<RowRequest> buildRequests (const Options& options, const std::map<juce::String, int>& amounts)
{
    std::vector<RowRequest> requests;
    for (const auto& family : RhythmStyleLibrary::allFamilies())
        for (const auto& pattern : family.patterns)
        {
            RowRequest style;
            style.group = family.id;
            style.id = pattern.id;
            style.groupLabel = family.name;
            style.family = family;
            style.pattern = pattern;
            style.keepGhosts = options.keepGhosts;
            style.protectAccents = options.protectAccents;
            style.keepSource = options.keepSource;
            style.renderCompanions = false;
            // Pushed as a copy, since the companion row below is built from the same style.
            requests.push_back (style);

            if (options.withCompanions && ! family.companions.empty())
            {
                auto part = style;
                // The suffix keeps the companion row's key apart from its style's, as both share
                // the family's group.
                part.id = pattern.id + ":companions";
                part.renderCompanions = true;
                part.companionPartOnly = true;
                requests.push_back (std::move (part));
            }
        }

    for (const auto& rework : ReworkTransforms::allReworks())
    {
        int amount = 0;
        if (rework.parameter.has_value())
        {
            const auto stored = amounts.find (rework.id);
            // A rework without a stored amount starts at its parameter's default; one without a
            // parameter keeps 0.
            amount = stored != amounts.end() ? stored->second : rework.parameter->defaultValue;
        }
        requests.push_back (reworkRequest (rework.id, options, amount, false));
    }
    return requests;
}

// An id that matches no rework still gives a rework request, with its rework member left as
// default-constructed.
RowRequest reworkRequest (const juce::String& id, const Options& options, int amount, bool preview)
{
    RowRequest request;
    request.group = "rework";
    request.id = id;
    request.groupLabel = NEEDS_TRANS ("Rework");
    for (const auto& rework : ReworkTransforms::allReworks())
        if (rework.id == id)
            request.rework = rework;
    request.isRework = true;
    request.keepGhosts = options.keepGhosts;
    request.protectAccents = options.protectAccents;
    request.amount = amount;
    request.preview = preview;
    return request;
}

// Two dispatches with equal keys have the same file state and options. Amounts are not part of the
// key, so moving a slider leaves it unchanged. Example: "a.mid|500|1|0|1|0|10|Drums".
juce::String dispatchKey (const juce::String& path, juce::int64 modifiedMs, const Options& options, int outputChannel,
                          const juce::String& typeText)
{
    const auto bit = [] (bool b) { return juce::String (b ? "1" : "0"); };
    return path + "|" + juce::String (modifiedMs) + "|" + bit (options.keepGhosts) + "|" + bit (options.protectAccents) + "|"
           + bit (options.keepSource) + "|" + bit (options.withCompanions) + "|" + juce::String (outputChannel) + "|" + typeText;
}

// Revision 0 gives the bare label, revision 2 gives "label_2.mid". A preview ignores the revision,
// so successive previews of one variant share a single file name.
juce::File outputFileFor (const juce::File& folder, const RowRequest& request, int revision)
{
    RhythmTransformRun::Request run;
    // These pointers borrow from the request, so run must not outlive it.
    run.family = request.isRework ? nullptr : &request.family;
    run.pattern = request.isRework ? nullptr : &request.pattern;
    run.rework = request.isRework ? &request.rework : nullptr;
    run.companionsOnly = request.companionPartOnly;
    auto name = RhythmTransformRun::variantLabelFor (run);
    if (request.preview)
        name << "_preview";
    else if (revision >= 1)
        name << "_" << revision;
    return folder.getChildFile (juce::File::createLegalFileName (name + ".mid"));
}

JobOutput runRows (JobInput input, SourceCache& cache)
{
    JobOutput output;
    output.generation = input.generation;
    output.revision = input.revision;

    input.outputFolder.createDirectory();
    // The source is parsed once per generation, and later revisions reuse it. A failed parse is
    // cached too, so a retry needs a new generation.
    if (cache.generation != input.generation)
    {
        cache.source = RhythmTransformRun::prepare (juce::File (input.sourcePath));
        cache.generation = input.generation;
    }
    const auto& source = cache.source;
    output.sourceOk = source.ok;

    int channel = input.outputChannelSetting;
    // A setting below 1 means automatic: the channel is derived from the source, or is 10 when the
    // source could not be read.
    if (channel < 1)
        channel = source.ok ? RhythmTransformRun::autoOutputChannel (source.sequence, input.typeText, input.melodicName) : 10;
    output.outputChannel = channel;

    // Only the first revision carries the source pattern; later ones leave it empty.
    if (source.ok && input.revision == 0)
        output.sourcePattern = NotePatternExtractor::fromSequence (source.sequence, source.ppq);

    int written = 0;
    if (source.ok)
        for (const auto& request : input.requests)
        {
            RhythmTransformRun::Request run;
            if (request.isRework)
                run.rework = &request.rework;
            else
            {
                run.family = &request.family;
                run.pattern = &request.pattern;
            }
            run.options.keepGhosts = request.keepGhosts;
            run.options.protectAccents = request.protectAccents;
            run.options.renderCompanions = request.renderCompanions;
            run.options.keepSource = request.keepSource;
            run.amount = request.amount;
            run.companionsOnly = request.companionPartOnly;
            run.outputChannel = channel;

            CompletedRow row;
            row.group = request.group;
            row.id = request.id;
            row.groupLabel = request.groupLabel;
            row.result = RhythmTransformRun::apply (source, run, outputFileFor (input.outputFolder, request, input.revision));
            if (row.result.written)
            {
                ++written;
                // The pattern must be extracted before the classes, which are worked out from it.
                row.pattern = NotePatternExtractor::fromSequence (row.result.events, source.ppq);
                row.noteClasses = RhythmTransformRun::noteClassesFor (row.result.origins, row.pattern, source.ppq);
            }
            if (request.isRework)
                row.parameter = request.rework.parameter;
            row.amount = request.amount;
            row.revision = input.revision;
            row.companionPartOnly = request.companionPartOnly;
            row.preview = request.preview;
            // Declined rows are kept as well, because their status is what fullRunMessage reads.
            output.rows.push_back (std::move (row));
        }

    auto line = "[RhythmTransform] gen=" + juce::String (input.generation) + " sourceOk=" + (source.ok ? "1" : "0")
                + " rows=" + juce::String ((int) output.rows.size()) + " ok=" + juce::String (written) + " firstStatus="
                + (output.rows.empty() ? juce::String ("none") : juce::String (RhythmTransformRun::statusName (output.rows.front().result.status)))
                + " channel=" + juce::String (channel);
    if (input.outputChannelSetting < 1)
        line << " (auto)";
    if (! source.ok)
        line << " err=" << source.error;
    output.logLine = line;
    return output;
}

namespace
{
juce::String statusMessage (Status status)
{
    switch (status)
    {
        case Status::UnsupportedMeter: return NEEDS_TRANS ("Rhythm Transform needs a 4/4 drum file");
        case Status::NotDrums: return NEEDS_TRANS ("Rhythm Transform needs a drum file in 4/4 time - no drum notes were found");
        case Status::SmpteTimeFormat: return NEEDS_TRANS ("This file uses SMPTE timing, which Rhythm Transform cannot read");
        default: return NEEDS_TRANS ("Rhythm Transform could not read this file");
    }
}
} // namespace

// Empty as soon as one row was written. Otherwise a status shared by all rows gets its own text,
// while a mix, such as NotDrums beside UnsupportedMeter, falls back to the general one.
std::optional<juce::String> fullRunMessage (const JobOutput& output)
{
    const juce::String unreadable (NEEDS_TRANS ("Rhythm Transform could not read this file"));
    if (! output.sourceOk || output.rows.empty())
        return unreadable;
    for (const auto& row : output.rows)
        if (row.result.written)
            return std::nullopt;
    const auto first = output.rows.front().result.status;
    for (const auto& row : output.rows)
        if (row.result.status != first)
            return unreadable;
    return statusMessage (first);
}

// No status is treated as InvalidPattern, which has no case of its own in statusMessage and so
// yields the general text.
juce::String familyStatusText (std::optional<Status> status)
{
    return statusMessage (status.value_or (Status::InvalidPattern));
}
} // namespace RhythmRuns

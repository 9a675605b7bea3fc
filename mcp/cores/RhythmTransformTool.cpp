/*
 * Describes the available style families and reworks as a catalog, and runs one source MIDI file
 * through a list of transforms. The source is prepared once and the output channel settled once;
 * each transform then renders into a file in the work folder, from which its result is published
 * to the output folder. A transform that fails is noted as skipped with its reason and the others
 * still run. If the source can't be prepared or the work folder can't be made, all of them are
 * skipped.
 */
#include "mcp/cores/RhythmTransformTool.h"

#include "app/platform/FileSystem.h"
#include "core/collections/FlexibleCollection.h"
#include "core/midi/MidiFileLoader.h"
#include "core/rhythm/RhythmStyleLibrary.h"
#include "core/rhythmrun/RhythmTransformRun.h"
#include "mcp/cores/FileExportUtil.h"

namespace quillo::mcp
{
namespace
{
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* result = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        result->setProperty (key, value);
    // The var holds the new object by reference count, so nobody has to delete it.
    return juce::var (result);
}

juce::var familyEntry (const RhythmStyleFamily& family)
{
    juce::Array<juce::var> patterns, companions;
    for (const auto& pattern : family.patterns)
        patterns.add (object ({ { "id", pattern.id }, { "name", pattern.name }, { "bars", pattern.bars } }));
    for (const auto& companion : family.companions)
        companions.add (object ({ { "id", companion.id }, { "name", companion.name }, { "stack_row", companion.stackRow } }));

    // The first pattern speaks for the whole family; a family without patterns is shown as 4/4.
    const auto meter = family.patterns.empty()
                           ? juce::String ("4/4")
                           : juce::String (family.patterns.front().meterNumerator) + "/"
                                 + juce::String (family.patterns.front().meterDenominator);
    return object ({ { "id", family.id },
                     { "name", family.name },
                     { "status", family.status == RhythmStyleFamily::Status::Verified ? "verified" : "draft" },
                     { "meter", meter },
                     { "patterns", patterns },
                     { "companions", companions } });
}

juce::var reworkEntry (const ReworkTransforms::ReworkSpec& rework)
{
    auto entry = object ({ { "id", rework.id }, { "name", rework.name }, { "description", rework.description } });
    // Only a rework with a parameter gets an "amount" member, so its absence tells the client that
    // no amount applies.
    if (const auto& parameter = rework.parameter)
        entry.getDynamicObject()->setProperty (
            "amount", object ({ { "min", parameter->min }, { "max", parameter->max }, { "default", parameter->defaultValue } }));
    return entry;
}

juce::File freshWorkFile (const juce::File& workFolder)
{
    // This only makes up a name and creates nothing. A new UUID for each call keeps the files of
    // different entries apart in the one work folder.
    return workFolder.getChildFile (freshPlainUuid() + ".mid");
}

// The companion's own single-track file from a rendered result: every event on
// its channel and every event without one. False when there is nothing of the
// companion to write.
bool writeCompanionFile (const juce::File& rendered, const RhythmCompanion& companion, int ppq, const juce::File& target)
{
    juce::MidiFile midi;
    if (! MidiFileLoader::load (rendered, midi, true).ok || midi.getTimeFormat() <= 0)
        return false;

    juce::MidiMessageSequence kept;
    bool hasCompanionEvent = false;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
        {
            const auto& message = holder->message;
            // Events of all tracks go into one sequence, where the end marker of a shorter track
            // would stand before later events.
            if (message.isEndOfTrackMetaEvent())
                continue;
            const bool onChannel = message.getChannel() == companion.channel;
            // JUCE gives channel 0 for messages without a channel, such as tempo and time
            // signature. They are kept so that the companion plays in the same time as the full
            // result.
            if (message.getChannel() == 0 || onChannel)
                kept.addEvent (message);
            hasCompanionEvent = hasCompanionEvent || onChannel;
        }
    // Tempo and other events without a channel don't make a companion: at least one event on its
    // own channel is needed.
    if (! hasCompanionEvent)
        return false;
    kept.sort();
    // The messages were copied one by one, which leaves note-ons without a link to their note-offs
    // until they are paired again.
    kept.updateMatchedPairs();

    juce::MidiFile single;
    // Event times are copied as they are, so ppq has to be the resolution of the rendered file.
    // Ticks written at 960 per quarter would last twice as long if labelled 480.
    single.setTicksPerQuarterNote (ppq);
    single.addTrack (kept);
    return writeMidiFile (single, target, 0);
}

// The channel passed in is the one settled for the whole run; job.outputChannel may still be 0,
// which stands for automatic.
RhythmTransformRun::Request requestFor (const RhythmJob& job, const RhythmTransformEntry& entry, int outputChannel)
{
    RhythmTransformRun::Request request;
    request.family = entry.family;
    request.pattern = entry.pattern;
    request.rework = entry.rework;
    request.amount = entry.amount;
    request.options.renderCompanions = entry.companionFlag;
    request.options.keepSource = job.keepSource;
    request.options.keepGhosts = job.keepGhosts;
    request.options.protectAccents = job.protectAccents;
    request.outputChannel = outputChannel;
    return request;
}

// Runs one entry; adds its file outcome, or returns the skip reason.
juce::String runEntry (const RhythmJob& job, const RhythmTransformEntry& entry, const RhythmTransformRun::PreparedSource& source,
                       const juce::String& stem, RhythmRunOutcome& outcome)
{
    const auto rendered = freshWorkFile (job.workFolder);
    const auto result = RhythmTransformRun::apply (source, requestFor (job, entry, outcome.outputChannel), rendered);
    // Declared ahead of the first return, so its destructor runs on every way out from here, after
    // the file has been published.
    const ScopedFileRemover removeRendered (rendered);
    // The transform's own status takes precedence as the reason; "write_failed" here means that
    // the transform was Ok but its file was not written.
    if (! result.written || result.status != RhythmTransformRun::Status::Ok)
        return result.status != RhythmTransformRun::Status::Ok ? juce::String (RhythmTransformRun::statusName (result.status))
                                                                : juce::String ("write_failed");

    RhythmFileOutcome file;
    // Tested first because a companion entry carries its family and pattern too. In the next
    // branch it would publish the full rendered file instead of the companion's part.
    if (entry.companionFlag && entry.companion != nullptr)
    {
        const auto companionFile = freshWorkFile (job.workFolder);
        const ScopedFileRemover removeCompanion (companionFile);
        if (! writeCompanionFile (rendered, *entry.companion, source.ppq, companionFile)
            || ! publishOne (companionFile,
                             stem + "_" + entry.family->id + "_" + entry.pattern->id + "_" + entry.companion->id + ".mid",
                             job.outputFolder, file.path, file.fileStatus))
            return "write_failed";
        file.familyId = entry.family->id;
        file.patternId = entry.pattern->id;
        file.part = "companions";
        file.companionId = entry.companion->id;
        file.stackRow = entry.companion->stackRow;
    }
    else if (entry.pattern != nullptr && entry.family != nullptr)
    {
        if (! publishOne (rendered, stem + "_" + entry.family->id + "_" + entry.pattern->id + ".mid", job.outputFolder,
                          file.path, file.fileStatus))
            return "write_failed";
        file.familyId = entry.family->id;
        file.patternId = entry.pattern->id;
        file.part = "drums";
        file.statisticsUnit = job.keepSource ? "notes" : "cells";
    }
    else if (entry.rework != nullptr)
    {
        // The amount is part of the name, so one rework run at 30 and at 60 asks for two names,
        // ending in "_30.mid" and "_60.mid". Without a parameter the entry's amount is ignored and
        // reported as 0.
        const bool takesAmount = entry.rework->parameter.has_value();
        const auto name = stem + "_" + entry.rework->id + (takesAmount ? "_" + juce::String (entry.amount) : juce::String()) + ".mid";
        if (! publishOne (rendered, name, job.outputFolder, file.path, file.fileStatus))
            return "write_failed";
        file.reworkId = entry.rework->id;
        file.amount = takesAmount ? entry.amount : 0;
        file.hasAmount = takesAmount;
        file.statisticsUnit = "notes";
    }
    else
    {
        // Reached by an entry with no rework and no complete pair of family and pattern: there is
        // nothing to name the file after.
        return "write_failed";
    }

    // The counts belong to the whole transform and not to the companion's extracted part, so
    // companion files go without them.
    if (! entry.companionFlag)
    {
        file.kept = result.stats.kept;
        file.added = result.stats.added;
        file.removed = result.stats.removed;
        file.hasStatistics = true;
    }
    // Added only after publishing has worked, so each entry ends up either in files or in skipped,
    // not in both.
    outcome.files.push_back (file);
    return {};
}

RhythmRunOutcome& skipAll (const RhythmJob& job, const juce::String& reason, RhythmRunOutcome& outcome)
{
    outcome.status = "error";
    // Companion entries share their caller's index, so the same index can be listed more than
    // once.
    for (const auto& entry : job.transforms)
        outcome.skipped.push_back ({ entry.index, reason });
    return outcome;
}
} // namespace

juce::var buildRhythmCatalog()
{
    return buildRhythmCatalog (RhythmStyleLibrary::allFamilies(), ReworkTransforms::allReworks());
}

juce::var buildRhythmCatalog (const std::vector<RhythmStyleFamily>& families,
                              const std::vector<ReworkTransforms::ReworkSpec>& reworks)
{
    // Both lists keep the order of the given tables, and an empty table gives an empty array.
    juce::Array<juce::var> familyEntries, reworkEntries;
    for (const auto& family : families)
        familyEntries.add (familyEntry (family));
    for (const auto& rework : reworks)
        reworkEntries.add (reworkEntry (rework));
    return object ({ { "families", familyEntries }, { "reworks", reworkEntries } });
}

bool publishOne (const juce::File& file, const juce::String& wantedName, const juce::File& outputFolder, juce::String& path,
                 juce::String& fileStatus)
{
    const auto hash = hashFileHex (file);
    if (hash.isEmpty())
        return false;
    const auto result = publishAtomic (file, outputFolder, wantedName, hash, CollisionPolicy::AltName);
    // A file reported as already there counts as success too and is told apart by fileStatus. On
    // failure path and fileStatus stay untouched.
    if (result.status != PublishResult::Created && result.status != PublishResult::Existing)
        return false;
    // Taken from the result and not built from wantedName, because under AltName a clash can lead
    // to another name.
    path = result.path;
    fileStatus = result.status == PublishResult::Created ? "created" : "existing";
    return true;
}

RhythmRunOutcome runRhythmTransform (const RhythmJob& job, const juce::String& classification)
{
    RhythmRunOutcome outcome;
    const auto source = RhythmTransformRun::prepare (job.sourceFile);
    if (! source.ok)
        return skipAll (job, source.error, outcome);

    // A channel set in the job wins. Otherwise it is chosen from the notes, the classification and
    // whether the file name holds a melodic word, once for all entries.
    outcome.outputChannel = job.outputChannel != 0
                                ? job.outputChannel
                                : RhythmTransformRun::autoOutputChannel (
                                      source.sequence, classification,
                                      FlexibleCollection::fileNameHasMelodicWord (job.sourceFile.getFileNameWithoutExtension()));
    const auto stem = sanitizeStem (job.sourceFile.getFileNameWithoutExtension());

    // An empty work folder is turned away here, before the remover below is given the path.
    if (job.workFolder == juce::File() || ! platform::createFolderTree (job.workFolder))
        return skipAll (job, "write_failed", outcome);
    {
        // The remover lives until the end of this block, so it acts only after the last entry is
        // through with its work files.
        const ScopedDirRemover removeWorkFolder (job.workFolder);
        for (const auto& entry : job.transforms)
            if (const auto reason = runEntry (job, entry, source, stem, outcome); reason.isNotEmpty())
                outcome.skipped.push_back ({ entry.index, reason });
    }

    // 3 files and 1 skip give "partial"; no files at all give "noop", even when every entry was
    // skipped. "error" comes only from skipAll.
    outcome.status = outcome.files.empty() ? "noop" : outcome.skipped.empty() ? "exported" : "partial";
    return outcome;
}
} // namespace quillo::mcp

/*
 * Renders the files of one dragged folder into a temporary copy with the same name and layout, and
 * builds a text key from the values each copy depends on. The constructor queues run() on a worker
 * lane; run() takes the items in order and prepareOne() renders each, trims it to its loop if it
 * has one and copies it below outputFolder. A file that fails is counted as skipped and the run
 * goes on. Progress reaches the owner through atomics, with finished stored last. The destructor
 * ends the job before it removes the folder, and leaves the folder in place once consumed is set.
 */
#include "ui/shell/files/FolderDragPreparer.h"

#include "app/log/QuilloLog.h"
#include "app/paths/BulkExportPaths.h"
#include "app/platform/FileSystem.h"

#include <charconv>
#include <cstring>

namespace
{
// The same bytes as add (key, juce::String (value)), without building the text.
void addNumber (std::string& key, juce::int64 value)
{
    // The longest 64-bit value, -9223372036854775808, has 20 characters, so to_chars cannot run
    // out of room here. It writes no terminating zero, so the length comes from the end pointer:
    // -15 appends "3:-15".
    char digits[24];
    const auto bytes = (size_t) (std::to_chars (digits, digits + sizeof (digits), value).ptr - digits);
    key += std::to_string (bytes);
    key += ':';
    key.append (digits, bytes);
}

juce::String fixed (double value, int decimals)
{
    // The number of decimals is fixed, so 0.5 with 9 decimals is "0.500000000". Values that differ
    // only beyond the last decimal give the same text.
    return juce::String (value, decimals);
}

juce::File tempRootFor()
{
    // Under the checked private "quillo_drag"; no folder at all when that is refused.
    const auto drag = MidiDragExport::privateTemporaryDragFolder();
    // A new Uuid for each preparation keeps two copies of the same folder apart, so deleting one
    // cannot touch the other. An empty File makes outputFolder empty too, and run() then renders
    // nothing.
    return drag == juce::File() ? juce::File() : drag.getChildFile ("folder-" + juce::Uuid().toDashedString());
}
} // namespace

void FolderDragPreparer::add (std::string& key, const juce::String& value)
{
    const auto* utf8 = value.toRawUTF8();
    const auto bytes = std::strlen (utf8);
    // The length keeps neighbours apart: "ab" and "c" give "2:ab1:c", while "a" and "bc" give
    // "1:a2:bc". An empty text still leaves "0:".
    key += std::to_string (bytes);
    key += ':';
    key.append (utf8, bytes);
}

// Fields go in a fixed order. A setting that alters the rendered file has to be appended here, or
// the key would stay the same when that setting changes.
void FolderDragPreparer::appendSnapshotKey (std::string& key, const Item& item)
{
    const auto& spec = item.spec;
    const auto& chain = spec.chain;
    const auto i = [&key] (juce::int64 v) { addNumber (key, v); };
    const auto f = [&key] (bool v) { addNumber (key, v ? 1 : 0); };

    i (spec.dbId);
    add (key, spec.sourcePath);
    // Size and modification time stand for the content, which is not read here; they let an edit
    // at the same path change the key.
    i (item.fileSize);
    i (item.modifiedMs);
    f (spec.needsRender);
    add (key, juce::String (spec.tempoBpm));
    i (spec.timeSigNumerator);
    i (spec.timeSigDenominator);
    add (key, spec.displayName);
    i (chain.semitones);
    // Three states: "0" for no override, "1" for an override to false and "2" for true, so an
    // explicit false differs from none.
    add (key, ! chain.drumsOnlyOverride ? "0" : (*chain.drumsOnlyOverride ? "2" : "1"));
    f (chain.drumMapEnabled);
    f (chain.drumMapOctaveEquiv);
    i ((juce::int64) chain.drumMap.size());
    for (const auto& [source, targets] : chain.drumMap)
    {
        i (source);
        // The count marks where the targets end: source 36 with targets 38 and 40 appends "2:36",
        // "1:2", "2:38", "2:40".
        i ((juce::int64) targets.size());
        for (const auto t : targets)
            i (t);
    }

    const auto& ks = chain.keyShift;
    f (ks.enabled);
    i (ks.algorithm);
    i (ks.targetRoot);
    i (ks.sourceRoot);
    f (ks.sourceRootKnown);
    add (key, ks.scaleMode);
    add (key, ks.transposeScaleMode);
    i ((juce::int64) ks.scaleIntervals.size());
    for (const auto interval : ks.scaleIntervals)
        i (interval);

    const auto& groove = chain.groove;
    f (groove.enabled);
    for (const auto v : { groove.swing, groove.base, groove.timing, groove.velocity, groove.random, groove.quantize })
        i (v);
    // Added as unsigned text because addNumber() takes a signed value, in which anything from 2^63
    // up would turn negative.
    add (key, juce::String ((juce::uint64) groove.seed));
    i ((int) groove.grooveTemplate.base);
    i (groove.grooveTemplate.lengthSteps);
    i ((juce::int64) groove.grooveTemplate.steps.size());
    for (const auto& step : groove.grooveTemplate.steps)
    {
        add (key, fixed (step.offset, 17));
        add (key, fixed (step.vel, 9));
    }
    for (const auto lane : groove.laneStrength)
        i (lane);

    const auto& fit = chain.chordFit;
    f (fit.enabled);
    i ((int) fit.mode);
    f (fit.loopReference);
    f (fit.skipDrums);
    // The flag and then the contents go in, not the pointer, so equal chord data held in two
    // objects gives equal keys.
    f (fit.data != nullptr);
    if (fit.data != nullptr)
    {
        i (fit.data->ppq);
        i (fit.data->ticksPerBar);
        i (fit.data->loopLengthTicks);
        add (key, fit.data->sourceName);
        i ((juce::int64) fit.data->chords.size());
        for (const auto& chord : fit.data->chords)
        {
            i (chord.root);
            add (key, chord.type);
            i (chord.startTick);
            i (chord.durationTicks);
            i ((juce::int64) chord.notes.size());
            for (const auto n : chord.notes)
                i (n);
        }
    }

    f (spec.autoInstrument.has_value());
    if (const auto& a = spec.autoInstrument)
    {
        f (a->internalSynth);
        f (a->drumsOnChannel10);
        f (a->gmDrumsChosen);
        i (a->gmInstrument);
        add (key, a->collection);
        f (a->inDrumFolder);
        add (key, a->classification);
        add (key, a->fileName);
        f (a->hasNotes);
        f (a->singleChannel);
        f (a->usesChannel10);
    }

    // The flags keep absent values distinct from present ones; an item with neither region nor
    // axis ends in "1:01:0".
    f (item.loopRegion.has_value());
    if (item.loopRegion)
    {
        add (key, fixed (item.loopRegion->first, 9));
        add (key, fixed (item.loopRegion->second, 9));
    }
    f (item.loopAxisBeats.has_value());
    if (item.loopAxisBeats)
        add (key, fixed (*item.loopAxisBeats, 17));
}

// The members are declared so that tempRoot exists before outputFolder, which is built from it,
// and worker comes last, after every field the job reads.
FolderDragPreparer::FolderDragPreparer (quillo::ui::WindowWorkers& workers, const juce::File& source, std::vector<Item> itemsIn,
                                        std::string keyIn)
    : sourceFolder (source),
      tempRoot (tempRootFor()),
      outputFolder (tempRoot == juce::File() ? juce::File() : quillo::platform::fileBelow (tempRoot, source.getFileName())),
      items (std::move (itemsIn)),
      key (std::move (keyIn)),
      startMs (juce::Time::getMillisecondCounterHiRes()),
      worker (workers, 1)
{
    QuilloLog::write ("Folder drag prep: start files=" + juce::String ((int) items.size()));
    // The job may start at once on the other thread, so everything it uses must be set by now.
    if (! worker.addJob ([this] { run(); }))
    {
        // No thread: the preparation counts as failed, never as running.
        worker.removePendingJobs();
        QuilloLog::write ("Folder drag prep: no worker thread");
        stopped = true;
        finished = true;
    }
}

FolderDragPreparer::~FolderDragPreparer()
{
    // The flag is set before the wait, so run() leaves its loop after the file in hand instead of
    // rendering the rest.
    cancelRequested = true;
    worker.stop (-1);
    // Only now can the job no longer write into the tree being deleted.
    if (! consumed && tempRoot != juce::File())
        tempRoot.deleteRecursively();
}

bool FolderDragPreparer::prepareOne (size_t index, const Item& item)
{
    const juce::File source (item.spec.sourcePath);
    // One numbered folder per item keeps files with equal names from different subfolders apart:
    // item 3 renders into render/3.
    const auto renderFolder = tempRoot.getChildFile ("render").getChildFile (juce::String ((juce::int64) index));
    const auto rendered = MidiDragExport::renderDragFile (item.spec, renderFolder);
    if (rendered.getFullPathName().isEmpty() || ! rendered.existsAsFile())
        return false;
    const bool changed = ! quillo::platform::samePath (rendered, source);

    const auto legalName = juce::File::createLegalFileName (item.spec.displayName);
    auto current = rendered;
    if (item.loopRegion)
    {
        current = MidiDragExport::filterMidiByLoopRegion (rendered, item.loopRegion->first, item.loopRegion->second, item.loopAxisBeats,
                                                          legalName + "_loop", renderFolder);
        // A failed trim skips the file; the untrimmed version is not used in its place.
        if (current.getFullPathName().isEmpty() || ! current.existsAsFile())
            return false;
    }
    // For "a.mid" with the display name "Beat", an unchanged file stays "a", a rendered one
    // becomes "Beat" and a trimmed one "Beat_loop", whether or not it was rendered first.
    const auto baseName = item.loopRegion || changed ? legalName + (item.loopRegion ? "_loop" : "") : source.getFileNameWithoutExtension();
    const auto target = BulkExportPaths::mirroredTargetFile (sourceFolder, source, outputFolder, baseName);
    if (target == juce::File() || ! quillo::platform::createFolderTree (target.getParentDirectory(), 0700))
        return false;
    // Without a change or a trim, current is the user's own source file, so it must be copied and
    // not moved.
    return quillo::platform::copyWithoutReplacing (current, target);
}

void FolderDragPreparer::run()
{
    if (outputFolder == juce::File() || ! quillo::platform::createFolderTree (outputFolder, 0700))
        stopped = true;
    for (size_t index = 0; index < items.size() && ! stopped; ++index)
    {
        if (cancelRequested)
        {
            stopped = true;
            break;
        }
        if (prepareOne (index, items[index]))
            ++copied;
        else
            ++skipped;
        // Raised after copied or skipped, so a file counted here already has its outcome counted.
        ++processed;
    }
    const auto ms = juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - startMs);
    const int done = processed.load();
    QuilloLog::write ("Folder drag prep: done files=" + juce::String (done) + " ms=" + juce::String (ms) + " perFileMs="
                      + juce::String (done > 0 ? (double) ms / done : 0.0, 1) + " skipped=" + juce::String (skipped.load())
                      + " reason=" + (stopped ? "cancelled" : "processed"));
    // Must stay the last store: the owner takes it as the sign that outputFolder is complete and
    // no longer written to.
    finished = true;
}

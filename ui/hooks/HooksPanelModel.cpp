/*
 * Holds what the hooks panel shows and waits for, without touching any component. beginRequest
 * describes a job, runExtraction carries it out without using the model's members, and takeOutcome
 * stores its result, from which note colours, card patterns and loop ranges are derived. Request
 * keys join the file key and the knob values, so a knob change can reuse the notes already read.
 * The audition methods track who started playback, with a pending flag to bridge the time until it
 * is reported as playing.
 */
#include "ui/hooks/HooksPanelModel.h"

#include "core/analysis/FileAnalysis.h"
#include "core/audition/AuditionEngine.h"
#include "ui/analysis/AnalysisJob.h"

namespace quillo::ui
{
//==== The job =====================================================================
std::shared_ptr<const HooksPanelModel::SourceData> HooksPanelModel::readSource (const juce::File& file)
{
    auto report = FileAnalysis::analyze (file);
    auto source = std::make_shared<SourceData>();
    source->notes = std::move (report.melodicNotes);
    source->ticksPerQuarter = report.ppq;
    // Beats are counted in quarter notes, so 6/8 gives 6 * 4 / 8 = 3. The first signature sets the
    // bar length for the whole file; the full list goes to the finder through meters.
    if (! report.timeSignatures.empty() && report.timeSignatures.front().denominator > 0)
        source->beatsPerBar = report.timeSignatures.front().numerator * 4.0 / report.timeSignatures.front().denominator;
    for (const auto& ts : report.timeSignatures)
        source->meters.push_back ({ ts.tick, ts.numerator, ts.denominator });
    if (! report.tempoMap.empty() && report.tempoMap.front().bpm > 0.0)
        source->tempoBpm = report.tempoMap.front().bpm;
    // An unreadable file still yields a source object, marked invalid, so the model can hold it as
    // the answer.
    source->valid = report.valid;
    source->hasKey = report.hasHarmony;
    source->keyRoot = report.scaleRootPc;
    source->keyIsMinor = report.scaleType == "Minor";
    return source;
}

HooksPanelModel::ExtractionOutcome HooksPanelModel::runExtraction (const juce::String& path, std::shared_ptr<const SourceData> reuse,
                                                                   const HookFinder::Knobs& knobs)
{
    ExtractionOutcome out;
    // A source handed in spares reading the file again, as when a knob alone has changed. Either
    // way out.source is set, even if the early return below leaves the rest empty.
    out.source = reuse != nullptr ? std::move (reuse) : readSource (juce::File (path));
    const auto& source = *out.source;
    if (! source.valid)
        return out;
    HookScorer::KeyInfo key { source.keyRoot, source.keyIsMinor };
    out.found = HookFinder::find (source.notes, source.ticksPerQuarter, source.meters, source.hasKey ? &key : nullptr, knobs);
    if (source.ticksPerQuarter > 0 && ! source.notes.empty())
        out.loop = detectLoopSuggestion (source.notes, source.ticksPerQuarter, source.beatsPerBar);
    return out;
}

//==== The file and the tab ========================================================
bool HooksPanelModel::takeFile (const LibraryBrowse::FileRecord& newRecord)
{
    // Returns true when the record counts as another file and the result was reset. The new record
    // is stored in both cases, since other details may have changed.
    const auto fileKey = fileVersionKey (newRecord.filePath);
    const bool held = cachedSource != nullptr && sourceKey == fileKey;
    // The bar after the file key stops one key from matching a longer one that begins with it. A
    // held source counts even if invalid, so refreshing a file that failed to analyse doesn't
    // start it over.
    const bool same = fileKey.isNotEmpty() && requestKey.startsWith (fileKey + "|") && (sourceValid || inFlight || held);
    record = newRecord;
    fileSet = record.filePath.isNotEmpty();
    if (same)
        return false;
    // Card bookkeeping belongs to the file: a refresh of the same file keeps it.
    auditionOwner = noOwner;
    auditionCardIndex = -1;
    auditionPending = false;
    topPlaying = false;
    // Makes the answer of a job still running for the previous file out of date.
    ++generation;
    inFlight = sourceValid = false;
    clearResult();
    // Another file: an equal key later must dispatch again.
    requestKey.clear();
    return true;
}

bool HooksPanelModel::setActiveTool (bool active) noexcept
{
    const bool was = activeTool;
    activeTool = active;
    // True just on the change from inactive to active with a file set, so repeated calls don't ask
    // for another dispatch.
    return active && ! was && fileSet;
}

//==== The request =================================================================
juce::String HooksPanelModel::currentRequestKey() const
{
    // For knobs 3, 8, 1 and 2 the key ends in |3,8,1,2. takeFile and takeOutcome both rely on the
    // bar that separates the file part from the knobs.
    return fileVersionKey (record.filePath) + "|" + juce::String (knobs.minLen) + "," + juce::String (knobs.maxLen) + ","
           + juce::String (knobs.tolerance) + "," + juce::String (knobs.minFrequency);
}

std::optional<HooksPanelModel::Request> HooksPanelModel::beginRequest()
{
    if (record.filePath.isEmpty())
        return std::nullopt;
    const auto fileKey = fileVersionKey (record.filePath);
    const auto key = currentRequestKey();
    // An equal key stops only while its job runs or its result is still held.
    if (key == requestKey && (inFlight || sourceValid || cachedSource != nullptr))
        return std::nullopt;
    inFlight = true;
    requestKey = key;
    Request request;
    request.generation = ++generation;
    request.path = record.filePath;
    // The held notes are passed on if they came from this same file key; otherwise the job reads
    // the file.
    request.reuse = sourceKey == fileKey ? cachedSource : nullptr;
    request.knobs = knobs;
    return request;
}

//==== The result ==================================================================
void HooksPanelModel::takeOutcome (ExtractionOutcome outcome)
{
    // These paths belong to the previous motifs, which the new result replaces.
    hookFilePaths = {};
    inFlight = false;
    sourceValid = outcome.source != nullptr && outcome.source->valid;
    cachedSource = outcome.source;
    // Keeps the file part of the key. The knob part contains no bar, so the last one is the
    // separator. This needs requestKey to be that of the request being answered, which is why
    // outdated answers must be dropped beforehand.
    sourceKey = requestKey.upToLastOccurrenceOf ("|", false, false);
    found = std::move (outcome.found);
    loop = outcome.loop;
    filePattern = cachedSource != nullptr ? patternFromEvents (cachedSource->notes, cachedSource->ticksPerQuarter, cachedSource->beatsPerBar)
                                          : NotePattern {};
    loopEndFraction = 0.0;
    if (loop.valid && ! filePattern.notes.empty())
    {
        const double axis = AuditionEngine::displayAxisBeats (filePattern.lastEventBeats, filePattern.lastNoteEndBeats,
                                                              filePattern.beatsPerBar);
        // Position of the loop's end on the thumbnail's axis: 2 bars of 4 beats on an axis of 32
        // beats give 0.25. Without a usable axis the suggestion is withdrawn below.
        loopEndFraction = axis > 0.0 ? juce::jlimit (0.0, 1.0, loop.bars * filePattern.beatsPerBar / axis) : 0.0;
        loop.valid = loopEndFraction > 0.0;
    }
    else
    {
        loop.valid = false;
    }
}

void HooksPanelModel::clearResult()
{
    filePattern = {};
    cachedSource.reset();
    sourceKey.clear();
    found = {};
    loop = {};
    loopEndFraction = 0.0;
    hookFilePaths = {};
}

// Gives each source note the index of the card that colours it, or -1. The first mark stays, so a
// note in motifs 0 and 2 keeps 0, and the gem, marked last as 4, gets notes that no motif has
// taken. coloursNotesByCard must be false when no source is held, as the source is read right
// after it.
std::vector<int> HooksPanelModel::noteClasses() const
{
    if (! coloursNotesByCard())
        return {};
    std::vector<int> classes (cachedSource->notes.size(), -1);
    auto mark = [&classes] (int note, int value)
    {
        if (juce::isPositiveAndBelow (note, (int) classes.size()) && classes[(size_t) note] == -1)
            classes[(size_t) note] = value;
    };
    for (size_t i = 0; i < found.patterns.size() && i < 4; ++i)
        for (const auto& occurrence : found.patterns[i].occurrences)
            for (const int note : occurrence.noteIndices)
                mark (note, (int) i);
    if (found.hasGem)
        for (const int note : found.gemNotes)
            mark (note, 4);
    return classes;
}

// Indices 0 to 3 are motifs, which need at least one occurrence, and 4 is the gem. The loop
// suggestion's index gives false.
bool HooksPanelModel::hasHook (int index) const
{
    if (index == 4)
        return found.hasGem;
    return juce::isPositiveAndBelow (index, juce::jmin (4, (int) found.patterns.size()))
           && ! found.patterns[(size_t) index].occurrences.empty();
}

HookClip::Clip HooksPanelModel::clipFor (int index) const
{
    if (index == 4)
        return found.gemClip;
    return juce::isPositiveAndBelow (index, (int) found.clips.size()) ? found.clips[(size_t) index] : HookClip::Clip {};
}

NotePattern HooksPanelModel::buildHookPattern (int index, std::vector<int>& colourIndices) const
{
    colourIndices.clear();
    if (cachedSource == nullptr || cachedSource->ticksPerQuarter <= 0 || ! hasHook (index))
        return {};
    const auto clip = clipFor (index);
    auto notes = HookClip::slice (cachedSource->notes, clip);
    if (notes.empty())
        return {};
    // Moves the clip to tick 0, so the card starts at its beginning wherever it lies in the file.
    for (auto& n : notes)
        n.startTick -= clip.startTick;
    auto pattern = patternFromEvents (notes, cachedSource->ticksPerQuarter, cachedSource->beatsPerBar);
    // Replaces the end of the last note with the clip's full length, which keeps a closing rest in
    // the loop: 1920 ticks at 480 per quarter make 4 beats even if the notes stop at 3.5.
    pattern.lastNoteEndBeats = pattern.lastEventBeats = (double) (clip.endTick - clip.startTick) / cachedSource->ticksPerQuarter;
    // The clip's own meter, if it has one, overrides the file's first signature.
    if (clip.denominator > 0)
        pattern.beatsPerBar = clip.numerator * 4.0 / clip.denominator;
    colourIndices.assign (pattern.notes.size(), index);
    return pattern;
}

// Expresses the gem's clip as fractions of the thumbnail's axis. At 480 ticks per quarter on a 32
// beat axis, ticks 3840 to 5760 become 0.25 to 0.375. A clip that is empty, or that collapses
// after clamping, gives no range.
std::optional<std::pair<double, double>> HooksPanelModel::gemLoopRange() const
{
    const int ppq = cachedSource != nullptr ? cachedSource->ticksPerQuarter : 0;
    const auto& clip = found.gemClip;
    if (! found.hasGem || clip.channel < 0 || clip.startTick >= clip.endTick || ppq < 1)
        return std::nullopt;
    const double axis = AuditionEngine::displayAxisBeats (filePattern.lastEventBeats, filePattern.lastNoteEndBeats, filePattern.beatsPerBar);
    if (! (axis > 0.0))
        return std::nullopt;
    const double start = juce::jlimit (0.0, 1.0, (double) clip.startTick / ppq / axis);
    const double end = juce::jlimit (0.0, 1.0, (double) clip.endTick / ppq / axis);
    if (! (start < end))
        return std::nullopt;
    return std::make_pair (start, end);
}

//==== The audition ================================================================
bool HooksPanelModel::toggleFilePlay() noexcept
{
    // topPlaying is left unchanged here; followAudition sets it once playback is reported.
    const bool starting = ! topPlaying;
    auditionOwner = starting ? wholeFile : noOwner;
    auditionCardIndex = -1;
    auditionPending = starting;
    return starting;
}

void HooksPanelModel::cardAuditionStarts (int index) noexcept
{
    auditionOwner = index == loopCardIndex ? loopSuggestion : (index == 4 ? gemCard : motifCard);
    auditionCardIndex = index == loopCardIndex ? -1 : index;
    auditionPending = true;
}

void HooksPanelModel::auditionStopped() noexcept
{
    auditionOwner = noOwner;
    auditionCardIndex = -1;
}

bool HooksPanelModel::ownsAudition (int index) const noexcept
{
    if (index == loopCardIndex)
        return auditionOwner == loopSuggestion;
    if (index == 4)
        return auditionOwner == gemCard;
    return juce::isPositiveAndBelow (index, 4) && auditionOwner == motifCard && auditionCardIndex == index;
}

bool HooksPanelModel::isInspectedFile (const juce::String& path, juce::int64 dbId) const
{
    // Ids are compared when both are above 0, so two records without one don't match each other.
    return record.filePath.isNotEmpty() && (path == record.filePath || (record.id > 0 && dbId > 0 && dbId == record.id));
}

// Brings the model in line with a playback report and returns true if the file's play state
// changed. While a start is pending, a report of silence doesn't clear the owner, since playback
// may not have begun yet.
bool HooksPanelModel::followAudition (bool playing, bool playsInspectedFile) noexcept
{
    bool matches = false;
    if (playing)
    {
        auditionPending = false;
        matches = playsInspectedFile;
    }
    else if (! auditionPending)
    {
        auditionStopped();
    }
    // A match on the file isn't enough: if a card owns the audition, the file's play button stays
    // off.
    const bool nowTop = auditionOwner == wholeFile && matches;
    if (nowTop == topPlaying)
        return false;
    topPlaying = nowTop;
    return true;
}

// Remembers the signature as it compares, so asking twice with the same one returns true at most
// once.
bool HooksPanelModel::auditionSignatureChanged (const juce::String& signature)
{
    if (signature == lastAuditionSignature)
        return false;
    lastAuditionSignature = signature;
    return true;
}
} // namespace quillo::ui

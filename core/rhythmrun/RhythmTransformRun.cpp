/*
 * Runs a rhythm transform on a MIDI file and writes the result as a new file. The flow is prepare,
 * which merges the tracks into one time-ordered sequence, then apply, which picks the style
 * pattern or the rework, moves the drums to the output channel, splits companions into their own
 * tracks and saves. Failures come back as text in the result, and the note origins travel along so
 * that noteClassesFor can later mark notes as kept, added, ghost or companion. The remaining
 * functions choose an output channel from the source's notes and its type text.
 */
#include "core/rhythmrun/RhythmTransformRun.h"

#include "app/log/QuilloLog.h"
#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileSystem.h"
#include "core/drums/DrumTrackClassifier.h"
#include "core/midi/MidiEventOrder.h"
#include "core/midi/MidiFileLoader.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <map>
#include <tuple>

namespace RhythmTransformRun
{
namespace
{
using Kind = SkeletonTransform::HitOrigin::Kind;

constexpr int writeBufferSize = 16384;

bool isSoundingNoteOn (const juce::MidiMessage& message)
{
    return message.isNoteOn (false);
}

bool isReworkReason (Status status)
{
    // Relies on the enum order: the range from NoFreeSteps to TooEvenToWalk holds outcomes that
    // apply still writes out like Ok. A status inserted between them joins that group, one
    // appended after them does not.
    return (int) status >= (int) Status::NoFreeSteps && (int) status <= (int) Status::TooEvenToWalk;
}

bool isMeterOrTempo (const juce::MidiMessage& message)
{
    return message.isTempoMetaEvent() || message.isTimeSignatureMetaEvent();
}

// These events are left out when notes are sorted into tracks, because apply adds its own track
// name and just the first tempo and time signature.
bool isTrackFrame (const juce::MidiMessage& message)
{
    return isMeterOrTempo (message) || message.isTrackNameEvent() || message.isEndOfTrackMetaEvent();
}

juce::StringArray typePieces (const juce::String& typeText)
{
    juce::StringArray pieces;
    pieces.addTokens (typeText, ";", "");
    pieces.trim();
    return pieces;
}

// A piece must match as a whole, ignoring case: "Loop; Drums" contains drums, "Drums Loop" does
// not.
bool anyPieceIs (const juce::String& typeText, const juce::StringArray& words)
{
    for (const auto& piece : typePieces (typeText))
        for (const auto& word : words)
            if (piece.equalsIgnoreCase (word))
                return true;
    return false;
}

// Pairing looks for each note's end further along the sequence, so it has to follow the sort.
void sortAndMatch (juce::MidiMessageSequence& sequence)
{
    sequence.sort();
    sequence.updateMatchedPairs();
}

SkeletonTransform::TransformOutcome runTransform (const PreparedSource& source, const Request& request)
{
    // A pattern without its family names no roles to play; a request without
    // either names nothing to run.
    const bool style = request.pattern != nullptr;
    // A pattern takes precedence when a request carries a rework as well; the rework is then not
    // looked at.
    if ((style && request.family == nullptr) || (! style && (request.rework == nullptr || ! request.rework->apply)))
    {
        SkeletonTransform::TransformOutcome refused;
        refused.status = Status::InvalidPattern;
        return refused;
    }
    if (style)
        return SkeletonTransform::apply (source.sequence, source.ppq, *request.family, *request.pattern, request.options);

    const auto lanes = DrumTrackClassifier::detectLanes (source.sequence, source.ppq);
    const ReworkTransforms::ReworkInput input { source.sequence, source.ppq,
                                                SkeletonTransform::sourceBars (source.sequence, source.ppq), lanes };
    return request.rework->apply (input, request.amount);
}

// Writes through a hidden temporary beside the target, which then takes the target's
// name (over an old file only when asked), so a failure leaves the old file whole.
// Empty on success.
juce::String writeOutput (const juce::MidiFile& file, int format, const juce::File& output, Existing existing)
{
    quillo::TemporaryFiles::Staged temporary (output);
    {
        // The inner block closes the stream before the staged file is renamed, as some systems
        // refuse to rename an open file.
        juce::FileOutputStream stream (temporary.getFile(), writeBufferSize);
        if (! stream.openedOk())
            return "Cannot create output file";
        if (! file.writeTo (stream, format))
            return "Cannot write MIDI data";
        // The stream buffers its data, so a full disk may show only after the flush; the status is
        // read afterwards for that reason.
        stream.flush();
        if (stream.getStatus().failed())
            return "Cannot write MIDI data";
    }
    if (existing == Existing::neverReplace)
        return temporary.place ([&output] (const juce::File& staged) { return quillo::platform::renameWithoutReplacing (staged, output); })
                   ? juce::String()
                   : juce::String ("Cannot create output file");
    if (! temporary.replaceTarget())
        return "Cannot replace output file";
    return {};
}
} // namespace

PreparedSource prepare (const juce::File& file)
{
    PreparedSource source;
    juce::MidiFile midi;
    const auto loaded = MidiFileLoader::load (file, midi, true);
    if (! loaded.ok)
    {
        source.error = loaded.opened ? "Cannot parse MIDI file" : "Cannot open source file";
        return source;
    }
    // An SMPTE time format sets the top bit of this 16-bit field. Reading it as signed makes it
    // negative, which SkeletonTransform::apply recognises.
    source.ppq = (int) (short) midi.getTimeFormat();

    std::vector<juce::MidiMessage> events;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            events.push_back (holder->message);
    // Which track an event came from is lost here; from now on only its channel sets it apart.
    // Pairing comes after the merge because it needs the final order.
    MidiEventOrder::appendInTimeOrder (std::move (events), source.sequence);
    source.sequence.updateMatchedPairs();

    // The sequence is in time order, so the first match is the earliest in the whole file,
    // whichever track held it.
    for (const auto* holder : source.sequence)
    {
        const auto& message = holder->message;
        if (message.isTempoMetaEvent() && ! source.firstTempo)
            source.firstTempo = message;
        if (message.isTimeSignatureMetaEvent() && ! source.firstTimeSignature)
            source.firstTimeSignature = message;
    }
    source.ok = true;
    return source;
}

// Pattern before rework, the same precedence as in runTransform, so the label names what really
// ran. A pattern "x" with companionsOnly gives "x_companions".
juce::String variantLabelFor (const Request& request)
{
    const juce::String suffix = request.companionsOnly ? "_companions" : "";
    if (request.pattern != nullptr)
        return request.pattern->id + suffix;
    if (request.rework != nullptr)
        return request.rework->id + suffix;
    return {};
}

const char* statusName (Status status)
{
    // Indexed by the enum value, so the names must stay in the order of Status. A value beyond the
    // table reads as "InvalidPattern".
    static constexpr const char* names[] { "Ok",           "UnsupportedMeter", "NotDrums",        "InvalidPattern", "SmpteTimeFormat",
                                           "NoFreeSteps",  "NoMovableHits",    "NoNotesLeft",     "NoKickOrSnare",  "NothingToDouble",
                                           "NotLoopable",  "NothingToShift",   "TooEvenToWalk" };
    const auto index = (int) status;
    return index >= 0 && index < (int) std::size (names) ? names[index] : "InvalidPattern";
}

RunResult apply (const PreparedSource& source, const Request& request, const juce::File& output, Existing existing)
{
    RunResult result;
    if (! source.ok)
    {
        result.error = source.error;
        return result;
    }
    result.variantLabel = variantLabelFor (request);
    result.name = request.pattern != nullptr ? request.pattern->name : request.rework != nullptr ? request.rework->name : juce::String();

    auto outcome = runTransform (source, request);
    // A refusal ends here with nothing written. Rework reasons go on, and their status is still
    // reported beside the file.
    if (outcome.status != Status::Ok && ! isReworkReason (outcome.status))
    {
        result.status = outcome.status;
        result.stats = outcome.stats;
        result.origins = std::move (outcome.origins);
        result.events = std::move (outcome.events);
        result.error = statusName (outcome.status);
        return result;
    }

    // Each channel once, in family order. The list stays empty unless companions are rendered, and
    // then no channel counts as a companion's.
    std::vector<int> companionChannels;
    if (request.family != nullptr && request.options.renderCompanions)
        for (const auto& companion : request.family->companions)
            if (std::find (companionChannels.begin(), companionChannels.end(), companion.channel) == companionChannels.end())
                companionChannels.push_back (companion.channel);
    const auto isCompanionChannel = [&companionChannels] (int channel)
    { return std::find (companionChannels.begin(), companionChannels.end(), channel) != companionChannels.end(); };

    // Origins are filtered together with the events so that both describe the same notes, and the
    // counts are reset because they describe the drums. Tempo and meter stay; getChannel returns 0
    // for such meta events, hence the separate test.
    if (request.companionsOnly)
    {
        juce::MidiMessageSequence companions;
        for (const auto* holder : outcome.events)
        {
            const auto& message = holder->message;
            if (isMeterOrTempo (message) || (message.getChannel() > 0 && isCompanionChannel (message.getChannel())))
                companions.addEvent (message);
        }
        sortAndMatch (companions);
        outcome.events.swapWith (companions);
        outcome.origins.erase (std::remove_if (outcome.origins.begin(), outcome.origins.end(),
                                               [] (const auto& origin) { return origin.kind != Kind::Companion; }),
                               outcome.origins.end());
        outcome.stats = {};
    }

    // Out-of-range requests move to the nearest channel: 0 becomes 1 and 20 becomes 16.
    int outputChannel = std::clamp (request.outputChannel, 1, 16);
    // Drums on a companion's channel could not be told from the companion when the tracks are
    // split below. Channel 10 is free in a validated family, which allows no companion there.
    if (isCompanionChannel (outputChannel))
    {
        QuilloLog::write ("[RhythmTransform] output channel " + juce::String (outputChannel)
                          + " belongs to a companion - drums stay on 10");
        outputChannel = 10;
    }
    // noteClassesFor matches by channel, so the origins have to move with the notes.
    for (auto& origin : outcome.origins)
        if (origin.kind != Kind::Companion)
            origin.channel = outputChannel;

    juce::MidiMessageSequence events;
    for (const auto* holder : outcome.events)
    {
        auto message = holder->message;
        const auto channel = message.getChannel();
        // Channel 0 marks events without a channel, such as meta events; they pass unchanged, as
        // do companion notes.
        if (channel == 0 || isCompanionChannel (channel))
        {
            events.addEvent (message);
            continue;
        }
        // Program and bank choices of the source belong to its old channel.
        if (message.isProgramChange()
            || (message.isController() && (message.getControllerNumber() == 0 || message.getControllerNumber() == 32)))
            continue;
        message.setChannel (outputChannel);
        events.addEvent (message);
    }
    sortAndMatch (events);

    result.status = outcome.status;
    result.stats = outcome.stats;
    result.origins = std::move (outcome.origins);
    result.events = events;

    // Key 0 collects the drums and events without a channel; each companion channel has its own
    // key.
    std::map<int, juce::MidiMessageSequence> byKey;
    for (const auto* holder : events)
    {
        const auto& message = holder->message;
        if (isTrackFrame (message))
            continue;
        const auto channel = message.getChannel();
        byKey[channel > 0 && isCompanionChannel (channel) ? channel : 0].addEvent (message);
    }
    // Drums lead and companions follow in family order, whereas walking the map would order them
    // by channel number.
    std::vector<int> keys;
    if (byKey.count (0) > 0)
        keys.push_back (0);
    for (const auto channel : companionChannels)
        if (byKey.count (channel) > 0)
            keys.push_back (channel);
    // Reached when nothing but tempo, meter, names or end marks is left. Status, counts and events
    // are already filled in at this point; only the file is missing.
    if (keys.empty())
    {
        result.error = "Nothing to write";
        return result;
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (source.ppq);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const auto key = keys[i];
        juce::MidiMessageSequence track;
        // The first track carries tempo and time signature for the whole file, whether it holds
        // drums or a companion.
        if (i == 0)
            for (const auto& frame : { source.firstTempo, source.firstTimeSignature })
                if (frame)
                    track.addEvent (*frame);

        juce::String trackName = result.name;
        // A lone drum track keeps the plain name. With companions "Groove" becomes "Groove Drums"
        // and, for a companion named Bass, "Groove Bass".
        if (key == 0)
            trackName = keys.size() == 1 ? result.name : result.name + " Drums";
        else if (request.family != nullptr)
            for (const auto& companion : request.family->companions)
                if (companion.channel == key)
                {
                    trackName = result.name + " " + companion.name;
                    break;
                }
        // Meta event type 3 is the track name in a standard MIDI file.
        track.addEvent (juce::MidiMessage::textMetaEvent (3, trackName).withTimeStamp (0.0));
        for (const auto* holder : byKey[key])
            track.addEvent (holder->message);
        sortAndMatch (track);
        file.addTrack (track);
    }

    // Format 0 allows a single track, so more than one calls for format 1.
    if (const auto error = writeOutput (file, keys.size() > 1 ? 1 : 0, output, existing); error.isNotEmpty())
    {
        result.error = error;
        return result;
    }
    result.outputFile = output;
    result.written = true;
    QuilloLog::write ("RhythmTransform: wrote " + result.variantLabel + " -> " + output.getFileName());
    return result;
}

// Gives each note of the pattern a class: 0 kept, 1 added, 2 ghost, 3 companion, and -1 where no
// origin matches or ppq is not positive. The result has one entry per note, in the same order.
std::vector<int> noteClassesFor (const std::vector<SkeletonTransform::HitOrigin>& origins, const NotePattern& pattern, int ppq)
{
    std::vector<int> classes (pattern.notes.size(), -1);
    if (ppq <= 0)
        return classes;

    std::map<std::tuple<int, int, int>, int> classOf;
    for (const auto& origin : origins)
    {
        const int noteClass = origin.kind == Kind::Kept ? 0 : origin.kind == Kind::Added ? 1 : origin.kind == Kind::Companion ? 3 : 2;
        classOf.emplace (std::make_tuple (origin.tickKey, origin.note, origin.channel), noteClass); // the first one counts
    }
    for (size_t i = 0; i < pattern.notes.size(); ++i)
    {
        const auto& note = pattern.notes[i];
        // Rebuilds the key of tickKeyOf from beats: beat 1.5 at ppq 384 is tick 576 and key 2304.
        // Channels count from 0 in the note and from 1 in the origin, hence the + 1.
        const auto key = std::make_tuple ((int) std::nearbyint (note.startBeats * ppq * 4.0), note.pitch, note.channel + 1);
        if (const auto found = classOf.find (key); found != classOf.end())
            classes[i] = found->second;
    }
    return classes;
}

int dominantChannel (const juce::MidiMessageSequence& sequence)
{
    // Seventeen slots let channels 1-16 index directly; slot 0 stays unused.
    std::array<int, 17> counts {};
    bool any = false;
    for (const auto* holder : sequence)
        if (isSoundingNoteOn (holder->message))
        {
            ++counts[(size_t) holder->message.getChannel()];
            any = true;
        }
    if (! any)
        return 10;
    int best = 1;
    // Only a strictly higher count takes over, so on a tie the lower channel wins.
    for (int channel = 2; channel <= 16; ++channel)
        if (counts[(size_t) channel] > counts[(size_t) best])
            best = channel;
    return best;
}

bool typeMentionsDrums (const juce::String& typeText)
{
    return anyPieceIs (typeText, { "drums" });
}

// The rules run from strongest to weakest: a note on channel 10, then a drums type, then the
// caller's wish or a melodic type, else 10. A source typed "Bass" with its notes on channel 3
// gives 3; typed "Loop", it gives 10 unless preferOwnChannel is set.
int autoOutputChannel (const juce::MidiMessageSequence& sequence, const juce::String& typeText, bool preferOwnChannel)
{
    static const juce::StringArray melodicWords { "bass", "chord", "melody", "pad", "plucks", "arpeggios" };
    for (const auto* holder : sequence)
        if (isSoundingNoteOn (holder->message) && holder->message.getChannel() == 10)
            return 10;
    if (typeMentionsDrums (typeText))
        return 10;
    return preferOwnChannel || anyPieceIs (typeText, melodicWords) ? dominantChannel (sequence) : 10;
}
} // namespace RhythmTransformRun

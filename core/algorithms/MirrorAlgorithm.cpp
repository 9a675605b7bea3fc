/*
 * Turns a parameter set into up to three MIDI files, one per requested type. validate fills a
 * Request or returns the first error text; process then loads the source into plain event lists
 * and gives each type a fresh copy, so one variant's edits never reach the next. mirrorPitches
 * rewrites note numbers inside the messages, while mirrorTime writes new times beside them and
 * leaves the message timestamps at their source values. A sort by new time and rank comes last,
 * since neither step moves the existing events within a list.
 */
#include "core/algorithms/MirrorAlgorithm.h"

#include "core/algorithms/StrictParameters.h"
#include "core/algorithms/VariantFile.h"
#include "core/algorithms/VariantSource.h"
#include "core/model/NoteEvent.h"

#include "app/log/QuilloLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace
{
constexpr int drumChannel = 10;
constexpr int sustainController = 64;

// Holds checked values once validate has returned an empty string; after an error it may be partly
// filled.
struct Request
{
    juce::StringArray types;
    juce::String axis;
    juce::String scale;
    // -1 means no key root was supplied, as a supplied one has to lie in 0 to 11.
    int keyRoot = -1;
};

// The message keeps its source timestamp while time holds where the event will be written.
// mirrorTime depends on the split: it can still read a note's old start after giving that note a
// new time.
struct Event
{
    juce::MidiMessage message;
    double time = 0.0;
};

using Track = std::vector<Event>;
using Tracks = std::vector<Track>;

BaseAlgorithm::Result failure (const juce::String& error)
{
    BaseAlgorithm::Result result;
    result.error = error;
    return result;
}

// Empty on success; the first failure's text otherwise.
juce::String validate (const juce::var& parameters, Request& request)
{
    // Runs before the object pointer is fetched, because the lines below use that pointer without
    // a null check and rely on this call having turned away unsuitable parameters.
    if (const auto error = StrictParameters::checkKeys (parameters, { "types", "axis", "scale", "keyRoot" }); error.isNotEmpty())
        return error;
    const auto* object = parameters.getDynamicObject();

    if (! object->hasProperty ("types"))
        return "Missing parameter: types";
    const auto types = object->getProperty ("types");
    if (! types.isArray())
        return "types must be an array";
    for (const auto& element : *types.getArray())
    {
        if (! element.isString())
            return "types must contain strings";
        const auto type = element.toString();
        if (type != "pitch" && type != "time" && type != "both")
            return "Invalid type: " + type;
        // A repeated type is an error rather than being merged, so each entry in the list stands
        // for one output file.
        if (request.types.contains (type))
            return "Duplicate type: " + type;
        request.types.add (type);
    }
    if (request.types.isEmpty())
        return "types must not be empty";

    // Checks a required string against a fixed list, case-sensitively. The value is stored before
    // the comparison, so the error text can quote it.
    const auto choice = [object] (const char* key, std::initializer_list<const char*> names, juce::String& into) -> juce::String
    {
        const juce::String name (key);
        if (! object->hasProperty (key))
            return "Missing parameter: " + name;
        const auto value = object->getProperty (key);
        if (! value.isString())
            return name + " must be a string";
        into = value.toString();
        for (const auto* allowed : names)
            if (into == allowed)
                return {};
        return "Invalid " + name + ": " + into;
    };
    if (const auto error = choice ("axis", { "keyroot", "firstnote", "rangecenter" }, request.axis); error.isNotEmpty())
        return error;
    if (const auto error = choice ("scale", { "inkey", "chromatic" }, request.scale); error.isNotEmpty())
        return error;

    // Optional, but checked whenever present, even if the chosen axis makes no use of it.
    if (object->hasProperty ("keyRoot"))
    {
        const auto value = object->getProperty ("keyRoot");
        if (! StrictParameters::isInt32 (value))
            return "keyRoot must be an int";
        const auto keyRoot = (int) value;
        if (keyRoot < 0 || keyRoot > 11)
            return "keyRoot is out of range";
        request.keyRoot = keyRoot;
    }
    return {};
}

// A note-on with velocity 0 does not count as a start; isNoteEnd takes it as an end, so the two
// tests never both hold for one message.
bool isNoteStart (const juce::MidiMessage& m)
{
    return m.isNoteOn (false);
}

bool isNoteEnd (const juce::MidiMessage& m)
{
    return m.isNoteOff (true);
}

// Key of a channel and note number, for the per-track pairing queues.
int keyOf (const juce::MidiMessage& m)
{
    // Channels run from 1 to 16, so the keys fill 0 to 2047 without collisions: channel 2, note 60
    // gives 1 * 128 + 60 = 188.
    return (m.getChannel() - 1) * 128 + m.getNoteNumber();
}

// Brings a mirrored value back into the MIDI note range. Values above 127 drop by the fewest whole
// octaves that suffice, which keeps the pitch class: 130 loses 12 and becomes 118, 139 becomes
// 127, and 140 loses 24 and becomes 116.
int fold (int value)
{
    if (value < 0)
        return MidiAlgorithms::pitchClassOf (value);
    if (value > 127)
        return value - 12 * ((value - 127 + 11) / 12);
    return value;
}

// The nearest note of a used pitch class, the lower one on equal distance.
int snap (int value, const std::array<bool, 12>& used)
{
    if (used[(size_t) MidiAlgorithms::pitchClassOf (value)])
        return value;
    for (int d = 1; d <= 127; ++d)
    {
        // The lower side is tested first, which settles ties: with C, E and G in use, 62 becomes
        // 60 although 64 is just as near.
        if (value - d >= 0 && used[(size_t) MidiAlgorithms::pitchClassOf (value - d)])
            return value - d;
        if (value + d <= 127 && used[(size_t) MidiAlgorithms::pitchClassOf (value + d)])
            return value + d;
    }
    return value;
}

// Works in two passes. The first reads the notes of all tracks to find one shared axis and the
// pitch classes in use; the second overwrites note numbers. They can't be merged, since the axis
// depends on notes that would already have been changed.
void mirrorPitches (Tracks& tracks, const Request& request)
{
    struct Melodic
    {
        double time;
        int note;
    };
    std::vector<Melodic> melodic;
    // Gathered from the source's own melodic notes, so "inkey" means the pitch classes the file
    // already uses, not a named scale.
    std::array<bool, 12> used {};
    for (const auto& track : tracks)
        for (const auto& event : track)
            if (isNoteStart (event.message) && event.message.getChannel() != drumChannel)
            {
                melodic.push_back ({ event.message.getTimeStamp(), event.message.getNoteNumber() });
                used[(size_t) (event.message.getNoteNumber() % 12)] = true;
            }

    if (melodic.empty())
    {
        QuilloLog::write ("Mirror: no melodic notes, pitch mirroring skipped");
        return;
    }

    int lowest = 127, highest = 0;
    double sum = 0.0;
    for (const auto& note : melodic)
    {
        lowest = std::min (lowest, note.note);
        highest = std::max (highest, note.note);
        sum += note.note;
    }

    // Twice the axis is stored so that an axis halfway between two notes stays an integer. With
    // notes from 60 to 67 it is 127, and 60 maps to 67 while 67 maps to 60. This range centre also
    // serves when neither branch below replaces it.
    int doubledAxis = lowest + highest;
    if (request.axis == "firstnote")
    {
        // Takes the earliest note across all tracks, and the lowest one when several start
        // together, so track order does not affect the axis.
        const auto first = std::min_element (melodic.begin(), melodic.end(), [] (const Melodic& a, const Melodic& b)
                                             { return a.time < b.time || (a.time == b.time && a.note < b.note); });
        doubledAxis = 2 * first->note;
    }
    else if (request.axis == "keyroot")
    {
        if (request.keyRoot >= 0)
        {
            const auto mean = sum / (double) melodic.size();
            // Picks the octave of the key root nearest the mean pitch. With mean 64 and root 9, 55
            // / 12 rounds to 5, so the axis is 69 and the doubled axis 138.
            const auto octave = (int) std::round ((mean - request.keyRoot) / 12.0); // halves away from zero
            doubledAxis = 2 * (request.keyRoot + 12 * octave);
        }
        else
        {
            QuilloLog::write ("Mirror: no key root supplied, falling back to the range centre");
        }
    }

    const bool inKey = request.scale == "inkey";
    const auto mirrored = [&] (int note)
    {
        const auto folded = fold (doubledAxis - note);
        return inKey ? snap (folded, used) : folded;
    };

    for (auto& track : tracks)
    {
        // Queues are kept per track, and an end takes the number given to the oldest open start
        // with its channel and old note number. An end with no open start keeps its own number.
        std::map<int, std::deque<int>> open; // new note numbers of sounding notes, oldest first
        for (auto& event : track)
        {
            auto& m = event.message;
            if (m.getChannel() == drumChannel)
                continue;
            if (isNoteStart (m))
            {
                const auto key = keyOf (m);
                const auto note = mirrored (m.getNoteNumber());
                open[key].push_back (note);
                m.setNoteNumber (note);
            }
            else if (isNoteEnd (m))
            {
                auto& queue = open[keyOf (m)];
                if (! queue.empty())
                {
                    m.setNoteNumber (queue.front());
                    queue.pop_front();
                }
            }
            else if (m.isAftertouch())
            {
                // Polyphonic pressure names a note, so it has to follow that note to its mirrored
                // number.
                m.setNoteNumber (mirrored (m.getNoteNumber()));
            }
        }
    }
}

// Reverses time around end, the last timestamp of the whole file, so tracks stay aligned with each
// other. A note's start and end swap roles: with end 1920, a note from 0 to 480 is written from
// 1440 to 1920. Events that match no branch, such as tempo and program changes, keep their times.
void mirrorTime (Tracks& tracks, double end)
{
    for (auto& track : tracks)
    {
        // Holds indices into the track, oldest start first, so overlapping notes of the same key
        // are paired in the order they began.
        std::map<int, std::deque<size_t>> openNotes;
        // Indexed directly by MIDI channel, 1 to 16, which leaves slot 0 unused.
        std::array<std::deque<size_t>, 17> openPresses;
        for (size_t i = 0; i < track.size(); ++i)
        {
            auto& event = track[i];
            const auto& m = event.message;
            const auto time = m.getTimeStamp();
            if (isNoteStart (m))
            {
                openNotes[keyOf (m)].push_back (i);
            }
            else if (isNoteEnd (m))
            {
                auto& queue = openNotes[keyOf (m)];
                if (queue.empty())
                {
                    event.time = end - time;
                    continue;
                }
                auto& on = track[queue.front()];
                queue.pop_front();
                on.time = end - time;
                // Reads the start's message timestamp, not its time field, which the line above
                // has just replaced.
                event.time = end - on.message.getTimeStamp();
            }
            else if (m.isControllerOfType (sustainController))
            {
                auto& presses = openPresses[(size_t) m.getChannel()];
                // Pedal values of 64 and up count as pressed. A press and its release swap places
                // like a note's start and end; mirroring each one alone would put the release
                // before the press.
                if (m.getControllerValue() >= 64)
                {
                    presses.push_back (i);
                }
                else if (presses.empty())
                {
                    event.time = end - time;
                }
                else
                {
                    auto& press = track[presses.front()];
                    presses.pop_front();
                    press.time = end - time;
                    event.time = end - press.message.getTimeStamp();
                }
            }
            else if (m.isController() || m.isPitchWheel() || m.isChannelPressure() || m.isAftertouch())
            {
                event.time = end - time;
            }
            else if (m.isEndOfTrackMetaEvent())
            {
                // The end marker goes to the shared end instead of being mirrored, which would put
                // it at or near the start.
                event.time = end;
            }
        }

        // A pedal held to the end is held from the start, released where it was pressed.
        for (int channel = 1; channel <= 16; ++channel)
            for (const auto index : openPresses[(size_t) channel])
            {
                auto& press = track[index];
                press.time = 0.0;
                // Computed before push_back, which may reallocate the track and leave press
                // dangling. With end 1920 and a press at 480, the pedal goes down at 0 and this
                // release lands at 1440. It is appended out of order and relies on the sort in
                // process.
                const auto releaseTime = end - press.message.getTimeStamp();
                track.push_back ({ juce::MidiMessage::controllerEvent (channel, sustainController, 0).withTimeStamp (releaseTime), releaseTime });
            }
    }
}

// Within one tick: note-offs, then everything else, then note-ons; the track's
// end last of all, so no event is written after it.
int rankAtEqualTime (const juce::MidiMessage& m)
{
    // Ends come first so that a note repeated on the same tick is not cut off by the end of the
    // one before it. Controllers and program changes precede the starts they should affect.
    if (isNoteEnd (m))
        return 0;
    if (isNoteStart (m))
        return 2;
    return m.isEndOfTrackMetaEvent() ? 3 : 1;
}
} // namespace

// A bad request or an unreadable source gives a single failed result. A write failure belongs to
// its own variant, and the loop goes on to the next type.
std::vector<BaseAlgorithm::Result> MirrorAlgorithm::process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters)
{
    Request request;
    if (const auto error = validate (parameters.params, request); error.isNotEmpty())
        return { failure (error) };

    juce::MidiFile input;
    juce::String loadError;
    const auto loaded = VariantSource::loadEvents (source, input, loadError);
    if (! loaded.ok)
        return { failure (loadError) };

    Tracks tracks;
    double end = 0.0;
    for (int t = 0; t < input.getNumTracks(); ++t)
    {
        Track track;
        for (const auto* holder : *input.getTrack (t))
        {
            track.push_back ({ holder->message, holder->message.getTimeStamp() });
            // Covers every event of every track, end markers included, so no mirrored time falls
            // below zero.
            end = std::max (end, holder->message.getTimeStamp());
        }
        tracks.push_back (std::move (track));
    }

    // JUCE reports SMPTE formats as negative values. A "time" request then still writes a file,
    // and "both" mirrors pitches alone.
    const bool smpte = input.getTimeFormat() <= 0;
    if (smpte)
        QuilloLog::write ("Mirror: SMPTE time format, the time domain is passed through unchanged");

    std::vector<Result> results;
    // Results come in this fixed order, whatever order the request used.
    for (const juce::String type : { "pitch", "time", "both" })
    {
        if (! request.types.contains (type))
            continue;

        auto variant = tracks;
        if (type != "time")
            mirrorPitches (variant, request);
        if (type != "pitch" && ! smpte)
            mirrorTime (variant, end);

        auto output = VariantSource::emptyCopy (input);
        for (auto& track : variant)
        {
            // Needed for the pitch variant too, since it also applies the tick ranking. Being
            // stable, it leaves events of equal time and rank in their track order.
            std::stable_sort (track.begin(), track.end(), [] (const Event& a, const Event& b)
            {
                if (a.time != b.time)
                    return a.time < b.time;
                return rankAtEqualTime (a.message) < rankAtEqualTime (b.message);
            });
            juce::MidiMessageSequence sequence;
            for (auto& event : track)
                sequence.addEvent (event.message.withTimeStamp (event.time));
            output.addTrack (sequence);
        }

        Result result;
        result.variantLabel = type;
        const auto target = createOutputFile (outputFolder, source.getFileName(), getFileTag(), type, {});
        juce::MemoryOutputStream bytes;
        if (! output.writeTo (bytes, std::clamp (loaded.fileType, 0, 2)))
            result.error = "Could not write output MIDI file";
        // Never onto a file that is already there, even when every numbered name is taken.
        else if (! VariantFile::publish (target, bytes.getMemoryBlock()))
            result.error = "Could not open output MIDI file";
        else
        {
            result.outputPath = target.getFullPathName();
            result.success = true;
        }
        results.push_back (result);
    }
    return results;
}

// The event pass of FileAnalysis: tempo and metre maps, meta texts, controllers and programs.
#include "core/analysis/FileAnalysisSteps.h"

#include "core/midi/MidiFileTimeSignature.h"
#include "core/analysis/MidiMetadata.h"
#include "core/model/TickTime.h"
#include "core/split/MidiTextDecoder.h"

#include <array>
#include <cmath>
#include <optional>

namespace
{
using Report = FileAnalysis::AnalysisReport;

// Counted from 1, as JUCE's getChannel does.
constexpr int drumChannel = 10;
constexpr int maxListedTexts = 8;

// Quarter notes per bar of the file's first time signature (4/4 without one); 0 when unusable.
double barQuarters (const juce::MidiFile& file)
{
    // First means first in track order, not in time: a signature in track 0 wins over an earlier
    // one in track 1. readEvents walks the same way, so this is also the front entry of
    // report.timeSignatures.
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (const auto* track = file.getTrack (t))
            for (int i = 0; i < track->getNumEvents(); ++i)
                if (const auto& m = track->getEventPointer (i)->message; m.isTimeSignatureMetaEvent())
                {
                    const auto [numerator, denominator] = timeSignatureOf (m);
                    // 6/8 gives 3.0. The exact 0.0 for an unusable signature is what BarClock
                    // tests for.
                    return numerator < 1 || denominator < 1 ? 0.0 : numerator * 4.0 / denominator;
                }
    return 4.0;
}

// Turns ticks into bar numbers from 1, using one bar length for the whole file; later time
// signatures do not change it.
struct BarClock
{
    int ppq = 0;
    double quarters = 0.0;

    int barAt (double tick) const
    {
        // Without a tick division or a bar length there is nothing to divide by, so every event is
        // put in bar 1.
        if (ppq < 1 || quarters == 0.0)
            return 1;
        // With 480 ticks per quarter and 4/4 a bar has 1920 ticks: tick 1919 is in bar 1, tick
        // 1920 in bar 2.
        return MidiAlgorithms::truncateToTick (std::floor (tick / (quarters * ppq)) + 1.0);
    }
};

// Up to eight texts, then one "…", then nothing more.
void addLimitedMetaText (juce::StringArray& list, const juce::String& text)
{
    if (list.size() < maxListedTexts)
        list.add (text);
    else if (list.size() == maxListedTexts)
        list.add (juce::String::fromUTF8 ("\xe2\x80\xa6"));
}

juce::String metaTextOf (const juce::MidiMessage& message)
{
    // Decoded with a check of the bytes: a damaged UTF-8 sequence must not be read past the event.
    return MidiTextDecoder::decodeBytes (message.getMetaEventData(), message.getMetaEventLength());
}

// Gives nothing when the key has no name, so that a later, valid key signature can still fill the
// report. The count is written without its sign: -3 ends in "(3b)".
std::optional<juce::String> keySignatureText (const juce::MidiMessage& message)
{
    const auto sharpsOrFlats = message.getKeySignatureNumberOfSharpsOrFlats();
    const auto name = MidiMetadata::keySignatureToString (sharpsOrFlats, message.isKeySignatureMajorKey());
    if (name.isEmpty())
        return std::nullopt;
    if (sharpsOrFlats > 0)
        return name + " (" + juce::String (sharpsOrFlats) + "#)";
    if (sharpsOrFlats < 0)
        return name + " (" + juce::String (-sharpsOrFlats) + "b)";
    return name;
}

void readMeta (const juce::MidiMessage& m, bool& trackNamed, juce::String& trackName, Report& report)
{
    const auto type = m.getMetaEventType();
    if (m.isTrackNameEvent())
    {
        if (! trackNamed)
            trackName = metaTextOf (m);
        trackNamed = true;
        return;
    }
    switch (type)
    {
        case 1: addLimitedMetaText (report.textEvents, metaTextOf (m)); return;
        case 2:
            if (report.copyright.isEmpty())
                report.copyright = metaTextOf (m);
            return;
        case 4: report.instrumentNames.add (metaTextOf (m)); return;
        case 5: addLimitedMetaText (report.lyrics, metaTextOf (m)); return;
        case 6: report.markers.add (metaTextOf (m)); return;
        case 7: addLimitedMetaText (report.cuePoints, metaTextOf (m)); return;
        default: break;
    }
    // The length is tested before the event is decoded, because a key signature takes two data
    // bytes and a damaged event may hold fewer.
    if (m.isKeySignatureMetaEvent() && m.getMetaEventLength() > 1 && report.keySignature.isEmpty())
        if (const auto text = keySignatureText (m))
            report.keySignature = *text;
}

void countController (const juce::MidiMessage& m, Report& report)
{
    switch (m.getControllerNumber())
    {
        case 1: report.hasMod = true; ++report.ccModCount; break;
        case 11: report.hasExpression = true; ++report.ccExpressionCount; break;
        case 64: report.hasSustain = true; ++report.ccSustainCount; break;
        default: break;
    }
}
} // namespace

namespace FileAnalysisSteps
{
void readEvents (const juce::MidiFile& file, Report& report)
{
    // Needs report.ppq to be set already. The bar length is found before the pass, so events ahead
    // of the signature are numbered by it too.
    const BarClock clock { report.ppq, barQuarters (file) };
    std::array<int, 16> programs;
    // -1 marks a channel without a program change, as 0 is a valid program.
    programs.fill (-1);

    // Every track gets its entry up front, so a track that is null or unnamed keeps an empty name
    // and the indices still match the track numbers.
    for (int t = 0; t < file.getNumTracks(); ++t)
        report.trackNames.add ({});

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track == nullptr)
            continue;
        bool trackNamed = false;

        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;
            const auto tick = m.getTimeStamp();

            // A tempo of zero seconds per quarter is left out, since the bpm is 60 divided by it:
            // 0.5 s gives 120.
            if (m.isTimeSignatureMetaEvent())
            {
                const auto [numerator, denominator] = timeSignatureOf (m);
                report.timeSignatures.push_back ({ clock.barAt (tick), numerator, denominator, MidiAlgorithms::truncateToTick (tick) });
            }
            else if (m.isTempoMetaEvent() && m.getTempoSecondsPerQuarterNote() > 0.0)
                report.tempoMap.push_back ({ clock.barAt (tick), 60.0 / m.getTempoSecondsPerQuarterNote() });

            // JUCE's isNoteOn is false for velocity 0, which stands for a note-off, so such events
            // are not counted.
            if (m.isNoteOn())
            {
                const auto note = m.getNoteNumber();
                // Drum keys name instruments rather than pitches and stay out of the histogram,
                // but they do count for the pitch range below.
                if (m.getChannel() != drumChannel)
                    ++report.pitchClassHistogram[(size_t) (note % 12)];
                // The range starts inverted at 127 and 0, and stays so in a file without notes.
                report.minPitch = std::min (report.minPitch, note);
                report.maxPitch = std::max (report.maxPitch, note);
            }
            else if (m.isController())
                countController (m, report);
            else if (m.isPitchWheel())
            {
                report.hasPitchBend = true;
                ++report.ccPitchBendCount;
            }
            else if (m.isProgramChange())
            {
                auto& program = programs[(size_t) std::clamp (m.getChannel(), 1, 16) - 1];
                // The first change met in track order is kept, even if another track has an
                // earlier one for the same channel.
                if (program < 0)
                    program = m.getProgramChangeNumber();
            }

            // Stands apart from the chain above because tempo and time signature events are meta
            // events as well; readMeta passes over both.
            if (m.isMetaEvent())
                readMeta (m, trackNamed, report.trackNames.getReference (t), report);
        }
    }

    for (int channel = 1; channel <= 16; ++channel)
        if (const auto program = programs[(size_t) channel - 1]; program >= 0)
            report.programChanges.push_back ({ channel, program });
}
} // namespace FileAnalysisSteps

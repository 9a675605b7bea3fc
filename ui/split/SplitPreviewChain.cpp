/*
 * Narrows the global transform chain to what may act on one split part, and runs a tagged note
 * pattern through such chains. patternThroughChain turns each tag's notes into a MIDI sequence,
 * asks the caller for that tag's chain, and merges the results by start beat. chainActs decides
 * whether a group needs that trip at all. The remaining functions derive a file name from rendered
 * bytes and a colour from a number.
 */
#include "ui/split/SplitPreviewChain.h"

#include "core/analysis/KeyRootParser.h"
#include "core/midi/NotePatternExtractor.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <map>

TransformChain splitPreviewChain (TransformChain chain, const juce::String& sourceKey, bool drums)
{
    chain.semitones = 0;
    chain.drumMapEnabled = false;
    chain.drumMap.clear();

    auto& key = chain.keyShift;
    const auto root = KeyRootParser::parseKeyRootLegacy (sourceKey);
    key.sourceRootKnown = root.has_value();
    if (root.has_value())
    {
        key.sourceRoot = *root;
        key.enabled = key.enabled && ! drums;
    }
    else
    {
        // Without a source root only a policy that filters or constrains can still act.
        const auto acts = [] (const juce::String& policy) { return policy == "filter" || policy == "constrain"; };
        // scaleMode counts only with algorithm 1, while transposeScaleMode counts with any. With
        // algorithm 0, scaleMode "filter" and no acting transposeScaleMode, key shift is switched
        // off.
        const bool policyActs = (key.algorithm == 1 && acts (key.scaleMode)) || acts (key.transposeScaleMode);
        key.enabled = key.enabled && ! drums && policyActs;
    }

    if (drums)
        chain.chordFit.enabled = false;
    return chain;
}

bool chainActs (const TransformChain& chain)
{
    return chain.semitones != 0 || chain.keyShift.enabled || chain.chordFit.enabled || chain.groove.enabled
           || chain.drumMapEnabled;
}

juce::String bakedPartFileName (const juce::File& partFile, const juce::MemoryBlock& renderedContents)
{
    const auto digest = juce::MD5 (renderedContents).toHexString().toLowerCase().substring (0, 12);
    return partFile.getFileNameWithoutExtension() + "_fx_" + digest + ".mid";
}

NotePattern patternThroughChain (const NotePattern& source, const std::function<TransformChain (int)>& chainForTag)
{
    constexpr int ppq = 960;
    std::map<int, juce::MidiMessageSequence> groups;
    std::map<int, std::vector<NotePattern::Note>> sourceNotes;
    for (const auto& note : source.notes)
    {
        // The channel field serves as the group tag here; the events themselves are written on
        // MIDI channel 1, and append puts the tag back afterwards.
        auto& sequence = groups[note.channel];
        // A note-on with velocity 0 means note-off in MIDI, so the floor of 1 keeps such a note
        // alive.
        const int velocity = juce::jlimit (1, 127, note.velocity);
        sequence.addEvent (juce::MidiMessage::noteOn (1, note.pitch, (juce::uint8) velocity), note.startBeats * ppq);
        sequence.addEvent (juce::MidiMessage::noteOff (1, note.pitch, (juce::uint8) 0),
                           (note.startBeats + note.lengthBeats) * ppq);
        sourceNotes[note.channel].push_back (note);
    }

    NotePattern result;
    // These lengths come from the source and are not recomputed, even if a chain moves the last
    // note.
    result.lastNoteEndBeats = source.lastNoteEndBeats;
    result.lastEventBeats = source.lastEventBeats;
    result.beatsPerBar = source.beatsPerBar;

    const auto append = [&result] (NotePattern::Note note, int tag)
    {
        note.channel = tag;
        result.lowestPitch = std::min (result.lowestPitch, note.pitch);
        result.highestPitch = std::max (result.highestPitch, note.pitch);
        result.notes.push_back (note);
    };

    for (auto& [tag, sequence] : groups)
    {
        const auto chain = chainForTag (tag);
        if (! chainActs (chain))
        {
            // The original notes are used as they are, without rounding through ticks or the
            // velocity clamp.
            for (const auto& note : sourceNotes[tag])
                append (note, tag);
            continue;
        }
        // Note-ons must be linked to their note-offs before the chain runs, and again after
        // sorting, since the chain may have moved events.
        sequence.updateMatchedPairs();
        applyChain (sequence, chain, ppq);
        sequence.sort();
        sequence.updateMatchedPairs();
        for (const auto& note : NotePatternExtractor::fromSequence (sequence, ppq).notes)
            append (note, tag);
    }

    // Stable, so notes starting together stay in ascending tag order, the order in which the map
    // was walked.
    std::stable_sort (result.notes.begin(), result.notes.end(),
                      [] (const NotePattern::Note& a, const NotePattern::Note& b) { return a.startBeats < b.startBeats; });
    return result;
}

juce::uint32 splitVoiceColour (int value)
{
    static constexpr juce::uint32 colours[] = { 0xffe06060, 0xff4caf50, 0xffab47bc, 0xffff9800, 0xffe91e63 };
    // The second modulo keeps zero and negative values in range: 6 gives index 0, and 0 gives -1,
    // then 4.
    const int index = (((value - 1) % 5) + 5) % 5;
    return colours[index];
}

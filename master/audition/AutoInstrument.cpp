/*
 * Picks a General MIDI sound for an auditioned clip and rewrites its events to suit.
 * resolveForClip reads the channels from the events, applies the rules of the current output and
 * asks resolveLadder for a choice, which applyToClip carries out. An empty Choice leaves the clip
 * as it is.
 */
#include "master/audition/AutoInstrument.h"

#include "core/audition/AuditionEngine.h"
#include "core/collections/FlexibleCollection.h"

namespace AutoInstrument
{
namespace
{
Choice drumsChoice() { return { true, -1, false }; }
Choice programChoice (int program) { return { false, program, false }; }
} // namespace

bool classificationIsDrumsOnly (const juce::String& classification)
{
    bool drums = false;
    // Words outside both lists are passed over, so "drums; other" is drums only, while "drums;
    // bass" and an empty text are not.
    for (auto part : juce::StringArray::fromTokens (classification, ";", {}))
    {
        part = part.trim();
        if (part.isEmpty())
            continue;
        if (part.equalsIgnoreCase ("drums"))
            drums = true;
        for (const char* melodic : { "bass", "chord", "melody", "pad", "plucks", "arpeggios" })
            if (part.equalsIgnoreCase (melodic))
                return false;
    }
    return drums;
}

Choice resolveLadder (const Inputs& in)
{
    if (! (in.hasNotes && in.singleChannel && ! in.usesChannel10))
        return {};

    const auto& c = in.collection;
    // The || binds tighter than the ?:, so a drum folder outranks a melodic word in the name.
    if (c == "drums")
        return in.inDrumFolder || ! FlexibleCollection::fileNameHasMelodicWord (in.fileName) ? drumsChoice() : Choice {};
    if (c == "bass") return programChoice (33);
    if (c == "chord") return programChoice (0);
    if (c == "pad") return programChoice (89);
    if (c == "melody") return programChoice (0);
    if (c == "plucks") return programChoice (45);
    if (c == "arpeggios") return programChoice (81);

    if (in.inDrumFolder)
        return drumsChoice();
    if (FlexibleCollection::fileNameHasMelodicWord (in.fileName))
        return {};
    if (classificationIsDrumsOnly (in.classification) || FlexibleCollection::fileNameHasDrumWord (in.fileName))
        return drumsChoice();
    return {};
}

Choice resolveForClip (Inputs in, const AuditionClip& clip)
{
    uint16_t channels = 0;
    for (const auto& event : clip.events)
    {
        const auto* data = event.message.getRawData();
        if (event.message.getRawDataSize() > 0 && data[0] >= 0x80 && data[0] <= 0x9f)
            channels |= (uint16_t) (1u << (data[0] & 0x0f));
    }
    in.hasNotes = channels != 0;
    // A single set bit gives zero when ANDed with itself less one: channel 10 alone is 0x200 and
    // passes, channels 1 and 10 give 0x201 & 0x200 = 0x200 and fail.
    in.singleChannel = channels != 0 && (channels & (channels - 1)) == 0;
    in.usesChannel10 = (channels & (1u << 9)) != 0;

    if (in.internalSynth)
    {
        // An explicit drum or instrument choice outranks the guess.
        if (in.gmDrumsChosen || in.gmInstrument >= 0)
            return {};
        return resolveLadder (in);
    }
    if (! in.drumsOnChannel10)
        return {};
    auto choice = resolveLadder (in);
    // An external output gets no program guess, just the move to the drum channel.
    choice.program = -1;
    choice.externalOutput = choice.drums;
    return choice;
}

void applyToClip (AuditionClip& clip, const Choice& choice)
{
    if (choice.drums)
    {
        AuditionEngine::forceEventsToDrumChannel (clip.events);
        if (! choice.externalOutput)
            clip.autoDrums = true;
    }
    else if (choice.program >= 0)
    {
        AuditionEngine::setEventsToProgram (clip.events, choice.program);
        clip.autoProgram = choice.program;
    }
}

bool isInDrumFolder (const juce::String& path, const juce::StringArray& drumFolders)
{
    // An empty entry is skipped, as it would match every path that starts with "/".
    for (const auto& folder : drumFolders)
        if (folder.isNotEmpty() && path.startsWith (folder + "/"))
            return true;
    return false;
}
} // namespace AutoInstrument

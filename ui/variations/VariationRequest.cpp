/*
 * Turns the panel's chip and box states into plain values: algorithm ids, option tokens, parameter
 * objects, a file estimate and the status line. A method's number is its index in both the on
 * flags and the id table, so the enum, the table and the flags must keep one order. At the end of
 * that path, run passes a finished request to the library and reads the notes of the files it
 * made, on the calling thread.
 */
#include "ui/variations/VariationRequest.h"

#include "core/midi/NotePatternExtractor.h"
#include "ui/session/LibraryPort.h"
#include "ui/toolkit/CountText.h"

namespace VariationRequest
{
const std::array<const char*, methodCount>& algorithmIds()
{
    static const std::array<const char*, methodCount> ids {
        "melodyvariationy", "melodyvariationmarkov", "bassfromchord", "drum_mutation", "chordmelodyshuffle",
        "shrinkexpand", "motifextractor", "mirror", "chordgen", "melody_ai_attention", "melody_ai_chords",
        "drums_ai", "trio_ai"
    };
    return ids;
}

bool isAiMethod (int method) { return method >= melodyContinuation && method < methodCount; }

int methodCountOf (const Selection& s)
{
    int m = 0;
    for (const bool on : s.on)
        m += on ? 1 : 0;
    return m;
}

std::vector<juce::String> mirrorTypesOf (const Selection& s)
{
    // Indexed by the flag's position in mirrorTypes, so a new flag needs its name at the same
    // place.
    static const char* const names[] = { "pitch", "time", "both" };
    std::vector<juce::String> types;
    for (size_t i = 0; i < s.mirrorTypes.size(); ++i)
        if (s.mirrorTypes[i])
            types.push_back (names[i]);
    return types;
}

// Adds up the methods that are on. With amount 10, drum variation, shrink / expand and two mirror
// types give 8 + 1 + 2 = 11.
int expectedFileCount (const Selection& s)
{
    // Zero or a negative amount counts as 4, the default of Selection.
    const int n = s.amount > 0 ? s.amount : 4;
    int files = 0;
    for (int method = 0; method < methodCount; ++method)
    {
        if (! s.on[(size_t) method])
            continue;
        switch (method)
        {
            // Y and the shuffle read the amount as every other method does ("count").
            case drumVariation:  files += std::min (n, 8); break;
            case shrinkExpand:   files += 1; break;
            case mirror:         files += (int) mirrorTypesOf (s).size(); break;
            default:             files += n; break;
        }
    }
    return files;
}

juce::String infoLine (const Selection& s)
{
    const int m = methodCountOf (s);
    // Mirror types stay switched on while the mirror chip is off, so they count here only when the
    // method itself is on.
    const int t = s.on[mirror] ? (int) mirrorTypesOf (s).size() : 0;
    const auto mirrorPart = quillo::ui::countText (t, NEEDS_TRANS ("Mirror: %d file"), NEEDS_TRANS ("Mirror: %d files"));
    if (s.on[mirror] && m == 1)
        return mirrorPart;
    auto line = quillo::ui::countText (m, NEEDS_TRANS ("%d method"), NEEDS_TRANS ("%d methods")) + " -> " + quillo::ui::countText (expectedFileCount (s), NEEDS_TRANS ("%d file"), NEEDS_TRANS ("%d files"));
    // The mirror files are already part of the total before this; the suffix only names their
    // share.
    if (t > 0)
        line << " - " << mirrorPart;
    return line;
}

juce::String motifFormToken (int itemId)
{
    static const char* const tokens[] = { "AABB", "ABAB", "AABA", "ABCD" };
    // Combo box ids start at 1 and 0 means no selection. The clamp turns 0 into the first token
    // and 9 into the last.
    return tokens[juce::jlimit (1, 4, itemId) - 1];
}

juce::String mirrorAxisToken (int itemId)
{
    static const char* const kMirrorAxisTokens[] = { "rangecenter", "keyroot", "firstnote" };
    return kMirrorAxisTokens[juce::jlimit (1, 3, itemId) - 1];
}

juce::String chordRhythmToken (int itemId)
{
    static const char* const kChordRhythmTokens[] = { "follow", "2bar", "1bar", "halfbar", "block", "offbeat" };
    return kChordRhythmTokens[juce::jlimit (1, 6, itemId) - 1];
}

juce::String chordTypeToken (int itemId)
{
    static const char* const kChordTypeTokens[] = { "triad", "7th", "9th" };
    return kChordTypeTokens[juce::jlimit (1, 3, itemId) - 1];
}

juce::String scaleToken (int itemId) { return itemId == 2 ? "chromatic" : "inkey"; }

juce::var mirrorParameters (const std::vector<juce::String>& types, int axisId, int scaleId, std::optional<int> keyRoot)
{
    juce::Array<juce::var> list;
    for (const auto& type : types)
        list.add (type);
    auto* object = new juce::DynamicObject();
    object->setProperty ("types", list);
    object->setProperty ("axis", mirrorAxisToken (axisId));
    object->setProperty ("scale", scaleToken (scaleId));
    // An unknown root leaves the property out, which keeps it distinct from a root of 0.
    if (keyRoot)
        object->setProperty ("keyRoot", *keyRoot);
    return juce::var (object);
}

juce::var chordParameters (int rhythmId, int typeId)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("rhythm", chordRhythmToken (rhythmId));
    object->setProperty ("chords", chordTypeToken (typeId));
    return juce::var (object);
}

std::vector<GeneratedCardData> run (quillo::ui::LibraryPort& library, const Request& request,
                                    const std::function<bool()>& aborted)
{
    const auto made = library.generateVariationsToTransforms (request.sourcePath, request.algorithmIds, request.amount,
                                                                request.expansionFactor, request.arrangement,
                                                                request.temperature, request.mirrorParameters,
                                                                request.chordParameters, aborted);
    std::vector<GeneratedCardData> cards;
    cards.reserve (made.size());
    for (const auto& v : made)
    {
        // Asked again before each file is read, so an aborted run returns a shorter list.
        if (aborted && aborted())
            break;
        cards.push_back ({ v.file, v.algorithmId, v.label, NotePatternExtractor::extract (v.file) });
    }
    return cards;
}
} // namespace VariationRequest

/*
 * Decides which key text a file gets by checking the key in its name against its pitch-class
 * weights. fromAnalysis copies an analysis into an Evidence, and decide combines that with the
 * file name, taking its text from KeyDisplayHelper. A name key with a quality settles the matter
 * itself; otherwise isSure judges the notes, using outsideFraction to see how much weight leaves
 * the scale.
 */
#include "core/analysis/KeyEvidence.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/KeyDetector.h"
#include "core/analysis/KeyDisplayHelper.h"
#include "core/analysis/KeyNoteScore.h"
#include "core/analysis/KeyRootParser.h"

#include <numeric>
#include <optional>

namespace
{
struct ContentKey
{
    int root = 0;
    bool major = true;
};

// The root is the text before the first blank, and "min" anywhere makes it minor: "C# minor" gives
// root 1, minor; "Bb maj" gives root 10, major.
std::optional<ContentKey> parseContentKey (const juce::String& text)
{
    const auto root = KeyRootParser::parseSingleKeyRoot (text.upToFirstOccurrenceOf (" ", false, false));
    if (! root)
        return std::nullopt;
    return ContentKey { *root, ! quillo::text::toLowerCase (text).contains ("min") };
}

float weightSum (const std::array<float, 12>& weights)
{
    return std::accumulate (weights.begin(), weights.end(), 0.0f);
}
} // namespace

float KeyEvidence::outsideFraction (const std::array<float, 12>& weights, int root, bool major)
{
    const auto total = weightSum (weights);
    if (! (total > 0.0f))
        return 0.0f;

    float outside = 0.0f;
    for (int pc = 0; pc < 12; ++pc)
        if (! KeyNoteScore::isInScale (pc, root, major))
            outside += weights[(size_t) pc];
    return outside / total;
}

bool KeyEvidence::isSure (const Evidence& evidence)
{
    if (! evidence.fromContent || evidence.noteCount < minSureNotes || evidence.confidence < minSureConfidence)
        return false;

    const auto content = parseContentKey (evidence.key);
    // Weight is required here because outsideFraction returns 0 without any, which would pass for
    // a perfect fit.
    if (! content || ! (weightSum (evidence.weights) > 0.0f))
        return false;
    return outsideFraction (evidence.weights, content->root, content->major) <= maxSureOutside;
}

KeyEvidence::Decision KeyEvidence::decide (const Evidence& evidence, const juce::String& fileName)
{
    // The name is read once: every scanned file comes here.
    const auto nameKey = KeyDetector::detectKeyFromFilename (fileName);
    const auto nameKeyName = nameKey.getFullKeyName();
    Decision decision { KeyDisplayHelper::keyDisplayText (evidence.key, nameKeyName), false };

    if (nameKey.found && nameKey.quality.isNotEmpty())
    {
        // A named key with a quality is never unsure; it stands alone when the notes agree with it.
        const auto nameRoot = KeyRootParser::rootNameToSemitone (nameKey.root + nameKey.accidental);
        // An empty weight table must not count as agreement, so it is ruled out first. With a
        // share of 0.01 outside, "C# min (E min)" becomes "C# min".
        if (nameRoot && evidence.noteCount > 0 && weightSum (evidence.weights) > 0.0f
            && outsideFraction (evidence.weights, *nameRoot, nameKey.quality == "major") <= maxNameKeyOutside)
            decision.key = KeyDisplayHelper::keyDisplayText ({}, nameKeyName);
        return decision;
    }

    // Without a key from the analysis there is nothing to doubt, so an empty key is not unsure.
    decision.unsure = evidence.key.isNotEmpty() && ! isSure (evidence);

    // A bare note in the name keeps its spelling and takes its mode from the notes.
    if (nameKey.found && ! decision.unsure)
    {
        const auto nameRoot = KeyRootParser::rootNameToSemitone (nameKey.root + nameKey.accidental);
        // Roots are compared as semitones, so "Db" in the name matches "C# major" from the notes
        // and yields "Db maj". A different root leaves the text as it was.
        if (const auto content = parseContentKey (evidence.key); content && nameRoot && *nameRoot == content->root)
            decision.key = nameKey.root + nameKey.accidental + (content->major ? " maj" : " min");
    }
    return decision;
}

KeyEvidence::Evidence KeyEvidence::fromAnalysis (const MidiMetadata::KeyAnalysis& analysis)
{
    Evidence evidence;
    evidence.key = analysis.name;
    evidence.weights = analysis.pitchClassWeights;
    evidence.noteCount = analysis.notesAnalysed;
    evidence.fromContent = analysis.fromContent;
    evidence.confidence = analysis.confidence;
    return evidence;
}

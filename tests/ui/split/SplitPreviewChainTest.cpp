/*
 * Covers the helpers behind the split preview: reducing the global TransformChain to what suits
 * one part, sending a note pattern through chains picked by tag, and telling whether a chain
 * alters notes at all. The chain tests start from a chain with many switches on or from a default
 * one, change a few fields and check what comes out. The pattern test follows notes whose channel
 * field holds the part tag, which selects the chain and breaks ties in the order. The last helpers
 * checked give a voice its colour and a rendered part its file name.
 */
#include "ui/split/SplitPreviewChain.h"

#include "core/chords/ChordFitData.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace
{
// Semitones and the drum map are set here so that the test can prove both get removed. Chord fit
// is switched on without data, so only its flag is of use to the callers.
TransformChain allOn()
{
    TransformChain chain;
    chain.semitones = 5;
    chain.drumMapEnabled = true;
    chain.drumMap[36] = { 38 };
    chain.keyShift.enabled = true;
    chain.keyShift.algorithm = 0;
    chain.keyShift.targetRoot = 2;
    chain.chordFit.enabled = true;
    chain.groove.enabled = true;
    return chain;
}

// Drum parts lose key shift and chord fit whatever the key. Without a key, key shift survives only
// where filtering can still act: quantise with "filter" in either scale mode stays on, while
// quantise with keep/keep and a transpose with "constrain" go off, the latter having no root to
// start from. Chord fit does not depend on the key, and groove stays on in all rows.
TEST (SplitPreviewChain, AdaptsTheGlobalChainToOnePart)
{
    struct Case
    {
        const char* what;
        juce::String key;
        bool drums;
        int algorithm;
        juce::String scaleMode, transposeScaleMode;
        bool keyShift, chordFit;
    };
    const Case cases[] = {
        { "drum part keeps groove only", "C", true, 0, "constrain", "keep", false, false },
        { "melodic part keeps all three", "C", false, 0, "constrain", "keep", true, true },
        { "no key, quantise with keep/keep", "", false, 1, "keep", "keep", false, true },
        { "no key, quantise with filter", "", false, 1, "filter", "keep", true, true },
        { "no key, transpose-after filter", "", false, 1, "keep", "filter", true, true },
        { "no key, transpose with constrain", "", false, 0, "constrain", "keep", false, true },
        { "no key, drum part", "", true, 1, "filter", "filter", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new chain for each row keeps the modes set for one case out of the next.
        auto global = allOn();
        global.keyShift.algorithm = c.algorithm;
        global.keyShift.scaleMode = c.scaleMode;
        global.keyShift.transposeScaleMode = c.transposeScaleMode;
        const auto chain = splitPreviewChain (global, c.key, c.drums);
        EXPECT_EQ (chain.keyShift.enabled, c.keyShift);
        EXPECT_EQ (chain.chordFit.enabled, c.chordFit);
        EXPECT_TRUE (chain.groove.enabled);
        // The chain went in with 5 semitones and an enabled drum map; both must be neutral
        // afterwards, for drum parts as well as melodic ones.
        EXPECT_EQ (chain.semitones, 0);
        EXPECT_FALSE (chain.drumMapEnabled);
        EXPECT_EQ (chain.keyShift.sourceRootKnown, c.key.isNotEmpty());
    }
    // The root counts semitones up from C, so A is 9, and the word "minor" after it must not
    // disturb the parsing.
    EXPECT_EQ (splitPreviewChain (allOn(), "A minor", false).keyShift.sourceRoot, 9);
}

// The end, last event and bar length are fixed values that do not follow from the notes: in the
// test below the last note ends at beat 3, not 7. A result that still says 7.0 was therefore
// carried over, not worked out again. With no notes, both pitch bounds keep NotePattern's
// defaults.
NotePattern pattern (std::vector<NotePattern::Note> notes)
{
    NotePattern p;
    p.notes = std::move (notes);
    p.lastNoteEndBeats = 7.0;
    p.lastEventBeats = 8.0;
    p.beatsPerBar = 3.0;
    for (const auto& n : p.notes)
    {
        p.lowestPitch = std::min (p.lowestPitch, n.pitch);
        p.highestPitch = std::max (p.highestPitch, n.pitch);
    }
    return p;
}

TEST (SplitPreviewChain, PatternThroughChainTransformsPerTagAndKeepsOrder)
{
    // Part 2 starts with part 1 on beat 0; part 1 is transposed by the chain, part 2 is not.
    const auto source = pattern ({ { 0.0, 1.0, 60, 90, 2 }, { 0.0, 1.0, 64, 0, 1 }, { 2.0, 1.0, 67, 200, 1 } });
    TransformChain transpose;
    transpose.semitones = 2;
    // The tag handed to the chooser is the note's channel, the last value in each note above. Tag
    // 2 gets a default chain, which leaves its note as it is.
    const auto shown = patternThroughChain (source, [&] (int tag) { return tag == 1 ? transpose : TransformChain(); });

    ASSERT_EQ (shown.notes.size(), 3u);
    EXPECT_EQ (shown.notes[0].channel, 1); // lower tag first on an equal start
    // The tag 1 note on beat 0 goes from 64 to 66. Its velocity of 0 is raised to 1, and the 200
    // of the later note is cut to 127, so transformed notes end up within 1 to 127.
    EXPECT_EQ (shown.notes[0].pitch, 66);
    EXPECT_EQ (shown.notes[0].velocity, 1);
    EXPECT_EQ (shown.notes[1].channel, 2);
    EXPECT_EQ (shown.notes[1].pitch, 60);
    EXPECT_EQ (shown.notes[2].pitch, 69);
    EXPECT_EQ (shown.notes[2].velocity, 127);
    EXPECT_DOUBLE_EQ (shown.notes[2].startBeats, 2.0);
    // The pitch bounds are taken from the result: the untouched 60 stays lowest, and the source's
    // top note 67 has become 69.
    EXPECT_EQ (shown.lowestPitch, 60);
    EXPECT_EQ (shown.highestPitch, 69);
    EXPECT_DOUBLE_EQ (shown.lastNoteEndBeats, 7.0);
    EXPECT_DOUBLE_EQ (shown.beatsPerBar, 3.0);

    // With default chains the notes are still sorted by start and tag, but the velocity clamp does
    // not apply.
    const auto untouched = patternThroughChain (source, [] (int) { return TransformChain(); });
    ASSERT_EQ (untouched.notes.size(), 3u);
    EXPECT_EQ (untouched.notes[0].pitch, 64); // tag 1 before tag 2
    EXPECT_EQ (untouched.notes[0].velocity, 0); // unchanged notes keep their values

    // An empty pattern gives the inverted range 127 to 0, which callers must expect when they use
    // the bounds. The bar length still comes from the source.
    const auto empty = patternThroughChain (pattern ({}), [&] (int) { return transpose; });
    EXPECT_TRUE (empty.notes.empty());
    EXPECT_EQ (empty.lowestPitch, 127);
    EXPECT_EQ (empty.highestPitch, 0);
    EXPECT_DOUBLE_EQ (empty.beatsPerBar, 3.0);
}

// Five colours repeat, with value 1 on the first. The index has to wrap upwards below 1 too: 0
// gives the fifth colour and -1 the fourth, where a plain C++ remainder would turn negative.
TEST (SplitPreviewChain, VoiceColoursCycleFromOne)
{
    const struct { int value; juce::uint32 colour; } cases[] = {
        { 1, 0xffe06060 }, { 2, 0xff4caf50 }, { 3, 0xffab47bc }, { 4, 0xffff9800 }, { 5, 0xffe91e63 },
        { 6, 0xffe06060 }, { 0, 0xffe91e63 }, { -1, 0xffff9800 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (splitVoiceColour (c.value), c.colour) << c.value;
}
} // namespace

namespace
{
// A switch being on is not enough: the chain has to be able to alter a note. Key shift with the
// same root, or with an unknown source root, counts as no change, while a filter counts even
// without a new root.
TEST (SplitPreviewChain, OnlyNoteChangingSwitchesNeedARender)
{
    auto chordData = std::make_shared<MidiAlgorithms::ChordFitData>();
    // One default chord is enough for the data to count as present.
    chordData->chords.push_back ({});
    struct Case
    {
        const char* what;
        std::function<void (TransformChain&)> set;
        bool changes;
    };
    // The rows set only what they need and lean on TransformChain's defaults for the rest.
    // "quantise constrain", for one, names no scale mode, so changing that default can flip its
    // result.
    const Case cases[] = {
        { "nothing", [] (TransformChain&) {}, false },
        { "semitones", [] (TransformChain& c) { c.semitones = -3; }, true },
        { "quantise keep", [] (TransformChain& c) { c.keyShift.enabled = true; c.keyShift.algorithm = 1; c.keyShift.scaleMode = "keep"; }, false },
        { "quantise constrain", [] (TransformChain& c) { c.keyShift.enabled = true; c.keyShift.algorithm = 1; }, true },
        { "transpose same root", [] (TransformChain& c) { c.keyShift.enabled = true; c.keyShift.algorithm = 0; }, false },
        { "transpose new root", [] (TransformChain& c) { c.keyShift.enabled = true; c.keyShift.targetRoot = 2; }, true },
        { "transpose unknown root", [] (TransformChain& c) { c.keyShift.enabled = true; c.keyShift.targetRoot = 2; c.keyShift.sourceRootKnown = false; }, false },
        { "transpose then filter", [] (TransformChain& c) { c.keyShift.enabled = true; c.keyShift.transposeScaleMode = "filter"; }, true },
        { "chord fit without data", [] (TransformChain& c) { c.chordFit.enabled = true; }, false },
        { "chord fit with data", [&] (TransformChain& c) { c.chordFit.enabled = true; c.chordFit.data = chordData; }, true },
        { "groove", [] (TransformChain& c) { c.groove.enabled = true; }, true },
        { "drum map without a hit", [] (TransformChain& c) { c.drumMapEnabled = true; }, false },
        { "drum map with a hit", [] (TransformChain& c) { c.drumMapEnabled = true; c.drumMap[36] = { 38 }; }, true },
    };
    for (const auto& c : cases)
    {
        TransformChain chain;
        c.set (chain);
        EXPECT_EQ (chainChangesNotes (chain), c.changes) << c.what;
    }
}

// The name is the part's base name, "_fx_" and the first 12 hex digits of the contents' MD5. Equal
// contents thus give an equal name, and a changed render gets another one. The bytes are passed
// in, so the part's file need not exist.
TEST (SplitPreviewChain, BakedNamesFollowTheRenderedContents)
{
    const juce::File part ("/data/transforms/bass_ch2.mid");
    const juce::MemoryBlock a ("abc", 3), b ("abd", 3);
    const auto name = bakedPartFileName (part, a);
    EXPECT_EQ (name, "bass_ch2_fx_" + juce::MD5 (a).toHexString().substring (0, 12) + ".mid");
    EXPECT_EQ (bakedPartFileName (part, a), name);
    EXPECT_NE (bakedPartFileName (part, b), name);
}
} // namespace

/*
 * Drives the export functions two ways: the pure naming helpers are checked against literal
 * suffixes, and exportOne is run on real files in fresh folders. The fixture writes one source
 * song and fills in the call's arguments; a test then alters those arguments or builds a transform
 * spec, exports, and inspects the outcome together with what is on disk. After each fixture test,
 * TearDown checks that neither the output folder nor the work folder holds leftovers, so failed
 * and skipped exports are held to the same cleanup rule as successful ones.
 */
#include "mcp/cores/LibraryExportCore.h"

#include "core/midi/MidiFileLoader.h"
#include "tests/app/AppTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;
using quillo::test::fileNamesIn;
using quillo::test::freshFolder;
using quillo::test::publishLeftovers;
using quillo::test::writeMelody;

namespace
{
// Takes the first note-on in track order, which need not be the earliest in time when there are
// several tracks. A file that fails to load or has no notes gives -1.
int firstNotePitch (const juce::File& file)
{
    juce::MidiFile midi;
    if (! MidiFileLoader::load (file, midi, true).ok)
        return -1;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (holder->message.isNoteOn())
                return holder->message.getNoteNumber();
    return -1;
}

// Collects note-ons track by track and drops the octave, so 55 and 67 both become 7. Two results
// compare equal only if the notes also come in the same order; a failed load gives an empty list.
std::vector<int> pitchClasses (const juce::File& file)
{
    std::vector<int> classes;
    juce::MidiFile midi;
    if (MidiFileLoader::load (file, midi, true).ok)
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* holder : *midi.getTrack (t))
                if (holder->message.isNoteOn())
                    classes.push_back (holder->message.getNoteNumber() % 12);
    return classes;
}

// A folder whose full path is exactly `length` characters.
juce::File folderOfPathLength (const juce::String& name, int length)
{
    auto path = freshFolder (name).getFullPathName();
    // Each pass adds 101 characters, a separator and a 100-letter name, so no single folder name
    // gets too long for the file system. From a 40-character base to 235, one pass leaves 94, and
    // the last step adds a separator and 93 letters. The base must be shorter than the wanted
    // length.
    while (length - path.length() > 101)
        path << "/" << juce::String::repeatedString ("a", 100);
    path << "/" << juce::String::repeatedString ("b", length - path.length() - 1);
    const juce::File folder (path);
    folder.createDirectory();
    return folder;
}

class LibraryExport : public testing::Test
{
protected:
    void SetUp() override
    {
        outDir = freshFolder ("lx-out");
        workRoot = freshFolder ("lx-work");
        // The source lives in a folder of its own, so a listing of outDir shows exports only.
        song = writeMelody (freshFolder ("lx-src").getChildFile ("Song.mid"));
        args = { song.getFullPathName(), "C major", outDir, workRoot };
    }

    void TearDown() override
    {
        // Looks at args.outputFolder rather than outDir because a test may point the export
        // somewhere else.
        EXPECT_TRUE (publishLeftovers (args.outputFolder).isEmpty());
        EXPECT_TRUE (workRoot.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty())
            << "the lx_ folder goes with the call";
    }

    static TransformSpec transposed (int semitones)
    {
        TransformSpec spec;
        spec.transpose = semitones;
        return spec;
    }

    static TransformSpec withDrumMap (TransformSpec spec, const juce::String& name)
    {
        // The spec is taken by value, so this can be layered on transposed() without changing the
        // caller's copy.
        spec.drumMapName = name;
        spec.drumMap = { { 36, { 35 } } };
        return spec;
    }

    juce::File outDir, workRoot, song;
    ExportOneArgs args;
};
} // namespace

TEST (LibraryExportNames, SuffixEncodesTheTransform)
{
    TransformSpec spec;
    spec.transpose = 3;
    EXPECT_EQ (transformSuffix (spec, 0, true), "__tr+3_ha0453fee");
    // Adding a drum map changes the hash as well as the tag. Passing false as the last argument
    // drops only the readable tag: the hash stays 39ff53fe, so the name still tells this map
    // apart.
    spec.drumMapName = "EZD to AD";
    spec.drumMap = { { 36, { 35 } } };
    EXPECT_EQ (transformSuffix (spec, 0, true), "__tr+3_EZD_to_AD_h39ff53fe");
    EXPECT_EQ (transformSuffix (spec, 0, false), "__tr+3_h39ff53fe");

    // A drum map alone gets no hash, so without its tag the suffix is empty and the export falls
    // back to the plain file name.
    TransformSpec drumsOnly;
    drumsOnly.drumMapName = "EZD to AD";
    drumsOnly.drumMap = { { 36, { 35 } } };
    EXPECT_EQ (transformSuffix (drumsOnly, 0, true), "__EZD_to_AD");
    EXPECT_EQ (transformSuffix (drumsOnly, 0, false), "");
    // No character of this name can be used in a tag, so a fixed word stands in.
    drumsOnly.drumMapName = "!!!";
    EXPECT_EQ (drumMapTag (drumsOnly), "drummap");

    TransformSpec quantize;
    quantize.transpose = -2;
    quantize.keyShiftEnabled = true;
    quantize.quantize = true;
    quantize.targetRoot = 2;
    quantize.scaleType = "Minor";
    quantize.foreignNotesConstrain = false;
    quantize.grooveEnabled = true;
    quantize.swing = 50;
    quantize.gridName = "sixteenth";
    // The hash is the first 8 hex digits over a canonical text of the settings. The scale is lower
    // case there but keeps its capital in the visible tag, where root 2 reads as D.
    EXPECT_EQ (transformSuffix (quantize, 0, true),
               "__tr-2_qDMinor_grv_h" + fnvHexString ("t=-2;k=q,tr=2,sc=minor,fm=f;g=sw50,bsixteenth,r0,q0,s0;").substring (0, 8));

    TransformSpec keyTranspose;
    keyTranspose.keyShiftEnabled = true;
    keyTranspose.targetRoot = 7;
    // The source root is part of the hashed text, so shifting to G from another key gives another
    // name.
    EXPECT_EQ (transformSuffix (keyTranspose, 2, true), "__tG_h" + fnvHexString ("k=t,tr=7,sr=2;").substring (0, 8));
    // From root 7 to root 7 there is nothing to shift, while from root 2 there is.
    EXPECT_FALSE (transformIsEffective (keyTranspose, 7));
    EXPECT_TRUE (transformIsEffective (keyTranspose, 2));

    // The built-in % would give -1 here; the helper keeps the result within 0 to 11.
    EXPECT_EQ (positiveModulo (-1, 12), 11);
    EXPECT_EQ (positiveModulo (25, 12), 1);
}

TEST_F (LibraryExport, TransposeWritesATransformedFileUnderItsTag)
{
    const auto outcome = exportOne (args, transposed (3));
    ASSERT_EQ (outcome.status, ItemOutcome::Created) << outcome.reason << " " << outcome.detail;
    EXPECT_EQ (outcome.fileName, "Song__tr+3_ha0453fee.mid");
    EXPECT_EQ (outcome.outputPath, outDir.getChildFile ("Song__tr+3_ha0453fee.mid").getFullPathName());
    EXPECT_TRUE (outcome.transformed);
    EXPECT_EQ (firstNotePitch (juce::File (outcome.outputPath)), firstNotePitch (song) + 3);

    // The same request finds its earlier result and reports it instead of writing a second file.
    const auto again = exportOne (args, transposed (3));
    EXPECT_EQ (again.status, ItemOutcome::Existing);
    EXPECT_EQ (again.outputPath, outcome.outputPath);

    const auto mapped = exportOne (args, withDrumMap (transposed (3), "EZD to AD"));
    EXPECT_EQ (mapped.fileName, "Song__tr+3_EZD_to_AD_h39ff53fe.mid");
}

TEST_F (LibraryExport, NothingToDoCopiesTheFileUnderItsOwnName)
{
    TransformSpec ownKey;
    ownKey.keyShiftEnabled = true;
    ownKey.targetRoot = 0; // the library says C major
    // The first pass creates Song.mid and the second finds it already there, so the status differs
    // between passes and is not checked. Target root 0 equals the library's C, which makes the
    // shift zero.
    for (const auto& spec : { TransformSpec(), ownKey })
    {
        const auto outcome = exportOne (args, spec);
        EXPECT_EQ (outcome.fileName, "Song.mid");
        EXPECT_FALSE (outcome.transformed);
        EXPECT_TRUE (filesEqualBytes (song, outDir.getChildFile ("Song.mid")));
    }
    EXPECT_EQ (fileNamesIn (outDir), juce::StringArray ("Song.mid"));
}

TEST_F (LibraryExport, ADifferentFileUnderTheNameIsAReportedCollision)
{
    // Occupies the exact name that a transpose by 3 would use, with other content. The name alone
    // must not count as an existing export.
    const auto squatter = writeMelody (outDir.getChildFile ("Song__tr+3_ha0453fee.mid"), 7);
    const auto before = hashFileHex (squatter);
    const auto outcome = exportOne (args, transposed (3));
    EXPECT_EQ (outcome.status, ItemOutcome::Skipped);
    EXPECT_EQ (outcome.reason, "name_collision");
    EXPECT_TRUE (outcome.detail.isEmpty());
    // The outcome points at the file in the way, and the hash shows that it was not overwritten.
    EXPECT_EQ (outcome.outputPath, squatter.getFullPathName());
    EXPECT_EQ (hashFileHex (squatter), before);
}

TEST_F (LibraryExport, KeyShiftNeedsAKeyOnlyWhenItKeepsTheScale)
{
    // The default mode needs the source root to work out how far to shift. Constrain mode, tried
    // below with the same unreadable key, can do without it.
    args.libraryKey = "?x?";
    TransformSpec spec;
    spec.keyShiftEnabled = true;
    spec.targetRoot = 5;
    auto outcome = exportOne (args, spec);
    EXPECT_EQ (outcome.reason, "no_source_key");
    EXPECT_EQ (outcome.detail, "DB key '?x?' not parseable");

    spec.transposeScaleMode = "constrain";
    outcome = exportOne (args, spec);
    EXPECT_EQ (outcome.status, ItemOutcome::Created) << outcome.reason;
    EXPECT_TRUE (outcome.fileName.startsWith ("Song__tF_h")) << outcome.fileName;
}

TEST_F (LibraryExport, ATransposedKeyShiftStillLandsInTheTargetKey)
{
    // The key shift starts from the transposed root, so the plain transpose is counted once.
    TransformSpec toG;
    toG.keyShiftEnabled = true;
    toG.targetRoot = 7;
    const auto direct = exportOne (args, toG);
    ASSERT_EQ (direct.status, ItemOutcome::Created) << direct.reason << " " << direct.detail;

    // Transposing C by 3 gives root 3, leaving 4 to reach G at 7. Shifting from C again would add
    // 7 and end at 10.
    auto viaTranspose = toG;
    viaTranspose.transpose = 3;
    const auto both = exportOne (args, viaTranspose);
    ASSERT_EQ (both.status, ItemOutcome::Created) << both.reason << " " << both.detail;
    EXPECT_TRUE (both.fileName.startsWith ("Song__tr+3_tG_h")) << both.fileName;
    EXPECT_EQ (pitchClasses (juce::File (both.outputPath)), pitchClasses (juce::File (direct.outputPath)));
    // Pins the result to G itself, since two equally wrong files would pass the comparison above.
    EXPECT_EQ (pitchClasses (juce::File (direct.outputPath))[0], 7);
}

TEST_F (LibraryExport, GrooveRefusesSmpteButPitchRuns)
{
    // A division with its top bit set means SMPTE time: 0xE7 is -25, for 25 frames a second, and
    // 0x28 is 40 ticks a frame. There are no beats for a groove to act on.
    std::vector<quillo::test::TestNote> notes { { 60, 0, 40, 90 }, { 64, 40, 40, 90 } };
    const auto smpte = quillo::test::MidiFileBuilder().ticksPerQuarter (0xE728).notes (0, notes).writeTo (song.getSiblingFile ("Clock.mid"));
    args.sourcePath = smpte.getFullPathName();

    TransformSpec groove;
    groove.grooveEnabled = true;
    groove.swing = 40;
    auto outcome = exportOne (args, groove);
    EXPECT_EQ (outcome.reason, "smpte_no_groove");
    EXPECT_EQ (outcome.detail, "groove needs a PPQ time base; source is SMPTE");

    outcome = exportOne (args, transposed (-2));
    ASSERT_EQ (outcome.status, ItemOutcome::Created) << outcome.reason << " " << outcome.detail;
    juce::MidiFile written;
    ASSERT_TRUE (MidiFileLoader::load (juce::File (outcome.outputPath), written, true).ok);
    // getTimeFormat returns a signed short, so the constant needs the cast; as a plain int it
    // would be positive and never match.
    EXPECT_EQ (written.getTimeFormat(), (short) 0xE728) << "an SMPTE file stays SMPTE";
    EXPECT_EQ (firstNotePitch (juce::File (outcome.outputPath)), 58);
}

TEST_F (LibraryExport, LongPathsDropTheDrumTagThenGiveUp)
{
    // With a 235-character folder, Song__EZD_to_AD.mid makes a path of 255, which is refused,
    // while Song.mid makes 244 and fits. The file is still transformed, so nameTagDropped is what
    // tells the caller that the name no longer says so.
    args.outputFolder = folderOfPathLength ("lx-long", 235);
    const auto drumsOnly = withDrumMap ({}, "EZD to AD");
    auto outcome = exportOne (args, drumsOnly);
    ASSERT_EQ (outcome.status, ItemOutcome::Created) << outcome.reason << " " << outcome.detail;
    EXPECT_EQ (outcome.fileName, "Song.mid");
    EXPECT_TRUE (outcome.nameTagDropped);
    EXPECT_TRUE (outcome.transformed);

    // The transpose tag and its hash are not optional, so a path of 260 is refused, and the detail
    // carries the full path that was tried.
    outcome = exportOne (args, transposed (3));
    EXPECT_EQ (outcome.reason, "path_too_long");
    EXPECT_EQ (outcome.detail, args.outputFolder.getChildFile ("Song__tr+3_ha0453fee.mid").getFullPathName());
}

TEST_F (LibraryExport, UnusableSourcesAreSkipped)
{
    args.sourcePath = song.getSiblingFile ("gone.mid").getFullPathName();
    EXPECT_EQ (exportOne (args, transposed (1)).reason, "source_missing");

    // The .mid extension gets this file past the existence check; parsing its content is what
    // fails.
    quillo::test::writeBytes (song.getSiblingFile ("text.mid"), "not midi");
    args.sourcePath = song.getSiblingFile ("text.mid").getFullPathName();
    const auto outcome = exportOne (args, transposed (1));
    EXPECT_EQ (outcome.reason, "unreadable");
    EXPECT_EQ (outcome.detail, "not parseable as MIDI");
    EXPECT_EQ (outcome.sourcePath, args.sourcePath);
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
}

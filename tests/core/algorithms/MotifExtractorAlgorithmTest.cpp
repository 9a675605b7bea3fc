/*
 * Tests motif extraction both through process, from a MIDI file to written variants, and through
 * the static steps beneath it. Those steps find recurring figures in a note list, rebuild a figure
 * at a new pitch and time, and lay the copies out as segments in one of four arrangements. Sources
 * are written under a fixed path by name, while outputs go to fresh folders so that names and file
 * counts can be checked exactly. The last two tests form a pair: one starts this program again
 * under a file-size limit, and the other is what runs in that child.
 */
#include "core/algorithms/MotifExtractorAlgorithm.h"
#include "core/midi/MidiConverter.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"
#include "tests/support/ChildProcessPipe.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using Motif = MotifExtractorAlgorithm;
using MidiAlgorithms::NoteEvent;
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

namespace
{
// Notes start every step ticks and end 20 ticks earlier, so a repeated pitch never overlaps
// itself; step must be larger than 20. The path depends on the name alone, so a second call with
// the same name writes to the same place. The name also turns up in output names and in the log.
juce::File sourceWith (const std::vector<int>& pitches, const juce::String& name = "Lead Line.mid", int step = 240)
{
    std::vector<TestNote> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], (int) i * step, step - 20, 100 });
    MidiFileBuilder builder;
    builder.notes (0, notes);
    return builder.writeTo (quillo::test::fixtureFile ("motif/src/" + name));
}

juce::var paramsOf (std::initializer_list<std::pair<const char*, juce::var>> entries)
{
    // DynamicObject is reference counted. The var returned below takes hold of it and frees it
    // with its last copy, so the bare new needs no delete.
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : entries)
        object->setProperty (key, value);
    return juce::var (object);
}

std::vector<NoteEvent> notesOf (const juce::String& path)
{
    juce::FileInputStream in { juce::File (path) };
    juce::MidiFile file;
    // A file that can't be opened or parsed gives an empty list, so callers check the size or the
    // success flag before they rely on the notes.
    if (! in.openedOk() || ! file.readFrom (in))
        return {};
    std::vector<NoteEvent> notes;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        // Tracks are converted one by one and appended, without a sort across tracks. Indexing by
        // segment and note works here because the sources hold a single melodic line.
        const auto pattern = MidiAlgorithms::MidiConverter::fromJuce (*file.getTrack (t), file.getTimeFormat());
        notes.insert (notes.end(), pattern.notes.begin(), pattern.notes.end());
    }
    return notes;
}

// A four-note figure three times, then a three-note figure twice: 12 + 6 = 18 notes. Recurring
// figures of different length and coverage give the extractor something to find and to rank.
const std::vector<int> riff { 60, 64, 67, 72, 60, 64, 67, 72, 60, 64, 67, 72, 62, 65, 69, 62, 65, 69 };

// Builds a motif by hand with a single occurrence. The position indexes the note list, and the
// rhythm holds the gaps between starts, one fewer than there are notes. Nothing is checked, so
// tests can pass positions and lengths that don't fit.
Motif::MotifPattern oneMotif (int position, int length, std::vector<int> rhythm, int firstPitch)
{
    Motif::MotifPattern motif;
    motif.rhythm = std::move (rhythm);
    motif.length = length;
    motif.count = 1;
    motif.coverage = length;
    motif.occurrences.push_back ({ position, 0, firstPitch });
    return motif;
}

std::vector<int> firstPitchesOfSegments (const std::vector<NoteEvent>& notes, int segmentNotes)
{
    std::vector<int> firsts;
    // Assumes that segments of equal size lie one after the other in the list. segmentNotes must
    // be above zero, or the loop would not advance.
    for (size_t i = 0; i < notes.size(); i += (size_t) segmentNotes)
        firsts.push_back (notes[i].pitch);
    return firsts;
}
} // namespace

TEST (MotifExtractorAlgorithm, Identity)
{
    Motif algorithm;
    EXPECT_EQ (algorithm.getName(), "motifextractor");
    EXPECT_EQ (algorithm.getDisplayName(), "Motif Extractor");
    EXPECT_EQ (algorithm.getFileTag(), "MotifExtract");
    EXPECT_EQ (algorithm.getInfoText(), "Extract and arrange musical motifs");
    EXPECT_EQ (algorithm.getExpectedVariantCount(), 1);
    EXPECT_TRUE (algorithm.requiresParameters());
}

TEST (MotifExtractorAlgorithm, ParseArrangement)
{
    using A = Motif::Arrangement;
    // Matching ignores case and looks for a word within the text, since menu labels such as
    // Alternating (ABAB) must work too. ABAB Call holds two keywords, and the alternating one
    // wins. Text without a known word, even an empty one, falls back to Sequential.
    const struct
    {
        const char* text;
        A expected;
    } cases[] = {
        { "abab", A::Alternating },       { "Alternating (ABAB)", A::Alternating }, { "ABABAB", A::Alternating },
        { "ABAB Call", A::Alternating },  { "call and response", A::Call },        { "AABA", A::Call },
        { "progressive", A::Progressive }, { "ABCD", A::Progressive },            { "Sequential", A::Sequential },
        { "Random", A::Sequential },      { "", A::Sequential },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Motif::parseArrangement (c.text), c.expected) << c.text;
}

TEST (MotifExtractorAlgorithm, TooFewNotesFailAndNoRecurrenceFallsBack)
{
    const auto folder = quillo::test::freshFixtureFolder ("motif/few");
    Motif algorithm;
    // Five notes are one short of the minimum of six. The failure is reported once for each of the
    // two requested variants, so the result count still matches the request.
    const auto five = algorithm.process (sourceWith ({ 60, 62, 64, 65, 67 }, "five.mid"), folder, { paramsOf ({ { "count", 2 } }), 5 });
    ASSERT_EQ (five.size(), 2u);
    for (const auto& result : five)
    {
        EXPECT_FALSE (result.success);
        EXPECT_EQ (result.error, "Not enough notes for motif extraction (minimum 6 required)");
        EXPECT_TRUE (result.outputPath.isEmpty());
    }

    // Six notes that never repeat a figure: the first four are the motif.
    const auto six = algorithm.process (sourceWith ({ 60, 62, 65, 64, 71, 57 }, "six.mid"), folder, { paramsOf ({ { "arrangement", "Sequential" } }), 5 });
    ASSERT_EQ (six.size(), 1u);
    ASSERT_TRUE (six[0].success) << six[0].error;
    EXPECT_EQ (six[0].variantLabel, "Sequential");
    const auto notes = notesOf (six[0].outputPath);
    ASSERT_EQ (notes.size(), 16u); // four segments of four notes
    // A segment lasts from its first start to its last, three gaps of 240, plus 480 for the final
    // note: 1200 ticks. The four segments therefore start at 0, 1200, 2400 and 3600.
    const auto span = 3 * 240 + 480;
    for (int segment = 0; segment < 4; ++segment)
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (notes[(size_t) (segment * 4 + i)].startTick, segment * span + i * 240);
            EXPECT_EQ (notes[(size_t) (segment * 4 + i)].pitch, (std::vector<int> { 60, 62, 65, 64 })[(size_t) i]);
        }

    // A file without notes gets its own message, distinct from the one for too few notes. The
    // empty parameters also show that a single variant is the default.
    const auto empty = algorithm.process (sourceWith ({}, "empty.mid"), folder, { {}, 5 });
    ASSERT_EQ (empty.size(), 1u);
    EXPECT_EQ (empty[0].error, "No note events found in MIDI file");
    const auto missing = algorithm.process (folder.getChildFile ("missing.mid"), folder, { {}, 5 });
    EXPECT_EQ (missing[0].error, "Failed to open source file");
    const auto garbage = folder.getChildFile ("garbage.mid");
    garbage.replaceWithText ("not a midi file");
    EXPECT_EQ (algorithm.process (garbage, folder, { {}, 5 })[0].error, "Failed to parse MIDI file");
}

TEST (MotifExtractorAlgorithm, LabelsNamesAndTheLogLine)
{
    const auto source = sourceWith (riff);
    Motif algorithm;

    const auto folder = quillo::test::freshFixtureFolder ("motif/labels");
    const auto mark = quillo::test::logLineCount();
    const auto three = algorithm.process (source, folder, { paramsOf ({ { "count", 3 }, { "arrangement", "ABAB" }, { "maxMotifLength", 20 } }), 11 });
    // The whole list is compared, so there must be exactly one such line for the three variants.
    // minLength=3 appears without being passed, which makes it the default.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MotifExtractor: "),
               juce::StringArray ("MotifExtractor: Processing Lead Line.mid arrangement=ABAB minLength=3 maxLength=20 variations=3"));
    ASSERT_EQ (three.size(), 3u);
    // The space is dropped from the source name. The _2 and _3 at the end are the same suffixes
    // that are used up to _99 when names are taken, so the stem ends in _1 for each variant.
    const char* names[] = { "LeadLine_MotifExtract_1.mid", "LeadLine_MotifExtract_1_2.mid", "LeadLine_MotifExtract_1_3.mid" };
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (three[(size_t) i].success) << three[(size_t) i].error;
        EXPECT_EQ (three[(size_t) i].variantLabel, "Motif" + juce::String (i + 1));
        EXPECT_EQ (juce::File (three[(size_t) i].outputPath), folder.getChildFile (names[i]));
        EXPECT_FALSE (three[(size_t) i].isNoop);
    }

    // A single variant is labelled with its arrangement text; the numbered Motif labels appear
    // when there are several.
    const auto one = algorithm.process (source, quillo::test::freshFixtureFolder ("motif/one"), { paramsOf ({ { "count", 1 }, { "arrangement", "ABAB" } }), 11 });
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0].variantLabel, "ABAB");
    // A count of zero is taken literally: no variants and no results, not even a failed one.
    EXPECT_TRUE (algorithm.process (source, quillo::test::freshFixtureFolder ("motif/none"), { paramsOf ({ { "count", 0 } }), 11 }).empty());

    // The same seed gives the same bytes.
    const auto again = algorithm.process (source, quillo::test::freshFixtureFolder ("motif/again"), { paramsOf ({ { "count", 3 }, { "arrangement", "ABAB" } }), 11 });
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (juce::File (again[i].outputPath).loadFileAsString(), juce::File (three[i].outputPath).loadFileAsString());
}

TEST (MotifExtractorAlgorithm, HugeCountIsCapped)
{
    const auto source = sourceWith (riff, "capped.mid");
    Motif algorithm;
    // The larger values guard the conversion to int. The low 32 bits of 2 to the power 40 are all
    // zero, so cutting it off before the cap would give a count of 0 and no results; 1.0e30 fits
    // no integer type at all.
    for (const auto& count : { juce::var (1000), juce::var ((juce::int64) 1 << 40), juce::var (1.0e30) })
    {
        // A fresh folder for each count, since the number of files is checked below and leftovers
        // would add to it.
        const auto folder = quillo::test::freshFixtureFolder ("motif/capped");
        const auto results = algorithm.process (source, folder, { paramsOf ({ { "count", count } }), 3 });
        EXPECT_EQ ((int) results.size(), Motif::kMaxVariants);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), Motif::kMaxVariants);
    }
}

TEST (MotifExtractorAlgorithm, NumBarsBoundsTheOutput)
{
    const auto source = sourceWith (riff, "bars.mid");
    Motif algorithm;
    for (const auto arrangement : { "Sequential", "ABAB", "AABA", "ABCD" })
    {
        // Four bars of 1920 ticks make 7680, the bound used below. Each arrangement has to keep
        // it, including those that transpose their segments.
        const auto results = algorithm.process (source, quillo::test::freshFixtureFolder ("motif/bars"), { paramsOf ({ { "numBars", 4 }, { "arrangement", arrangement } }), 21 });
        ASSERT_TRUE (results[0].success) << results[0].error;
        const auto notes = notesOf (results[0].outputPath);
        ASSERT_FALSE (notes.empty());
        int last = 0;
        for (const auto& note : notes)
        {
            // Both ends are checked: a note may stop exactly on the final bar line but may not
            // start there.
            EXPECT_LT (note.startTick, 7680) << arrangement;
            EXPECT_LE (note.startTick + note.durationTicks, 7680) << arrangement;
            last = std::max (last, note.startTick);
        }
        // With segments of at least 960 ticks, the fourth can't start before 3 * 960 = 2880. This
        // catches output that keeps the bound merely by dropping segments.
        EXPECT_GE (last, 2880) << arrangement; // four segments of at least two beats each
    }
}

TEST (MotifExtractorAlgorithm, NumBarsPastAnyRealLengthIsRefused)
{
    const auto source = sourceWith (riff, "long.mid");
    Motif algorithm;
    // The largest permitted value has to work, and the loop below begins one above it, so the two
    // together fix the exact limit.
    const auto longest = algorithm.process (source, quillo::test::freshFixtureFolder ("motif/longest"), { paramsOf ({ { "numBars", Motif::kMaxBars } }), 5 });
    ASSERT_TRUE (longest[0].success) << longest[0].error;
    for (const auto& note : notesOf (longest[0].outputPath))
        EXPECT_LE (note.startTick + note.durationTicks, Motif::kMaxBars * 1920);

    // INT_MAX fits an int, but multiplied by 1920 ticks it would overflow. 2 to the power 40 would
    // turn into 0 if cut to 32 bits. Both must be refused by value before such arithmetic.
    for (const auto& bars : { juce::var (Motif::kMaxBars + 1), juce::var (std::numeric_limits<int>::max()),
                              juce::var ((juce::int64) 1 << 40), juce::var (1.0e30) })
    {
        const auto folder = quillo::test::freshFixtureFolder ("motif/too-long");
        const auto results = algorithm.process (source, folder, { paramsOf ({ { "numBars", bars } }), 5 });
        ASSERT_EQ (results.size(), 1u);
        EXPECT_FALSE (results[0].success);
        EXPECT_EQ (results[0].error, "numBars must be at most 1024");
        // Refusal comes before any output is opened, so not even an empty file is left behind.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);
    }
}

TEST (MotifExtractorAlgorithm, OneMotifForms)
{
    // A three-note motif at position 1 of the list, gaps 240.
    const std::vector<NoteEvent> notes { { 50, 0, 100, 90, 0 }, { 62, 240, 200, 90, 0 }, { 64, 480, 200, 90, 0 }, { 67, 720, 200, 90, 0 } };
    // Covers the notes 62, 64 and 67. The 50 at index 0 is not part of it and would show up in the
    // first pitches if the position were ignored.
    const auto motif = oneMotif (1, 3, { 240, 240 }, 62);
    using A = Motif::Arrangement;
    // The first pitches give each segment's shift from 62. Progressive climbs by 0, 5, 7 and 12
    // semitones; Alternating goes 0, up 5, 0, down 5; Call raises its third segment alone, by 7;
    // Sequential repeats without a shift.
    const struct
    {
        A arrangement;
        std::vector<int> firsts;
        int segments;
    } cases[] = {
        { A::Progressive, { 62, 67, 69, 74 }, 4 },
        { A::Alternating, { 62, 67, 62, 57 }, 4 },
        { A::Call, { 62, 62, 69, 62 }, 4 },
        { A::Sequential, { 62, 62, 62, 62 }, 4 },
    };
    for (const auto& c : cases)
    {
        const auto arranged = Motif::arrangeMotifs ({ motif }, notes, c.arrangement, 0, 0, 480);
        ASSERT_EQ ((int) arranged.size(), 3 * c.segments);
        EXPECT_EQ (firstPitchesOfSegments (arranged, 3), c.firsts);
        for (int s = 0; s < c.segments; ++s)
        {
            // Two gaps of 240 plus 480 for the last note put the segments 960 ticks apart.
            EXPECT_EQ (arranged[(size_t) s * 3].startTick, s * 960);
            // 67 - 62 = 5 in the source, and a transposed segment has to move as a whole to keep
            // that.
            EXPECT_EQ (arranged[(size_t) s * 3 + 2].pitch - arranged[(size_t) s * 3].pitch, 5); // shape kept
        }
    }
    // Without motifs there is nothing to arrange, and the result is empty rather than the source
    // notes.
    EXPECT_TRUE (Motif::arrangeMotifs ({}, notes, A::Sequential, 0, 0, 480).empty());
}

TEST (MotifExtractorAlgorithm, RebuiltCopiesStayInRange)
{
    const std::vector<NoteEvent> notes { { 60, 0, 100, 90, 2 }, { 72, 240, 100, 91, 2 }, { 48, 480, 100, 92, 2 } };
    const auto motif = oneMotif (0, 3, { 240, 240 }, 60);
    // The figure 60, 72, 48 keeps its steps from the new first pitch 120: 120, 132 and 108. The
    // 132 is clamped to 127, not folded down an octave, which would give 120. Starts are shifted
    // to begin at 1000, so the second note lands on 1240.
    const auto high = Motif::rebuildMotifEvents (motif, notes, 120, 1000);
    ASSERT_EQ (high.size(), 3u);
    EXPECT_EQ (high[0].pitch, 120);
    EXPECT_EQ (high[1].pitch, 127);
    EXPECT_EQ (high[2].pitch, 108);
    EXPECT_EQ (high[1].startTick, 1240);
    EXPECT_EQ (high[1].velocity, 91);
    EXPECT_EQ (high[2].channel, 2);
    const auto low = Motif::rebuildMotifEvents (motif, notes, 5, 0);
    // Starting from 5, the third note would be 5 - 12 = -7 and is clamped to 0.
    EXPECT_EQ (low[2].pitch, 0);

    // Bad positions and lengths give no copy; a length past the list stops at its end.
    EXPECT_TRUE (Motif::rebuildMotifEvents (oneMotif (3, 3, {}, 60), notes, 60, 0).empty());
    // The position indexes the note list directly, so a negative one has to be caught before it is
    // used.
    EXPECT_TRUE (Motif::rebuildMotifEvents (oneMotif (-1, 3, {}, 60), notes, 60, 0).empty());
    EXPECT_TRUE (Motif::rebuildMotifEvents (oneMotif (0, 0, {}, 60), notes, 60, 0).empty());
    // Position 1 with length 5 runs past the three notes, which leaves the notes at 1 and 2. The
    // empty rhythm doesn't prevent the copy.
    EXPECT_EQ (Motif::rebuildMotifEvents (oneMotif (1, 5, {}, 60), notes, 60, 0).size(), 2u);
}

TEST (MotifExtractorAlgorithm, ExtractMotifsAndDisplayMotifs)
{
    std::vector<NoteEvent> notes;
    for (size_t i = 0; i < riff.size(); ++i)
        notes.push_back ({ riff[i], (int) i * 240, 200, 100, 0 });
    const auto motifs = Motif::extractMotifs (notes, 2, 3);
    ASSERT_FALSE (motifs.empty());
    // Coverage is the number of notes a motif accounts for: four notes heard three times cover 12.
    // The list is in descending order of it, with ties permitted, so the first motif is the one
    // that explains the most.
    EXPECT_EQ (motifs[0].coverage, motifs[0].length * motifs[0].count);
    for (size_t i = 1; i < motifs.size(); ++i)
        EXPECT_LE (motifs[i].coverage, motifs[i - 1].coverage);

    // The last argument caps how many motifs are shown, hence an index below 2. One motif can give
    // several entries, one for each place where it occurs.
    const auto shown = Motif::extractDisplayMotifs (notes, 480, 2, 3, 2);
    ASSERT_FALSE (shown.empty());
    for (const auto& d : shown)
    {
        EXPECT_LT (d.motifIndex, 2);
        EXPECT_DOUBLE_EQ (d.startBeat, notes[(size_t) d.position].startTick / 480.0);
        // The end is where the last note stops sounding, not where it starts. A four-note entry at
        // position 0 ends at 720 + 200 = 920 ticks, or 920 / 480 beats.
        EXPECT_DOUBLE_EQ (d.endBeat, (notes[(size_t) (d.position + d.length - 1)].startTick + 200) / 480.0);
        EXPECT_LE (d.lowPitch, d.firstPitch);
        EXPECT_GE (d.highPitch, d.firstPitch);
    }
    // Zero ticks per beat has to be caught before the division into beats. A cap of zero motifs
    // and a list of five notes, below the minimum of six, give an empty list too.
    EXPECT_TRUE (Motif::extractDisplayMotifs (notes, 0, 2, 3, 2).empty());
    EXPECT_TRUE (Motif::extractDisplayMotifs (notes, 480, 2, 3, 0).empty());
    EXPECT_TRUE (Motif::extractDisplayMotifs (std::vector<NoteEvent> (notes.begin(), notes.begin() + 5), 480, 1, 3, 2).empty());
}

TEST (MotifExtractorAlgorithm, AFailedWriteLeavesNothingAndNeverTouchesTakenNames)
{
    const auto source = sourceWith (riff, "taken.mid");
    Motif algorithm;

    // The base folder is real but the path below it isn't created, so opening the output fails.
    // Each requested variant still reports its own error.
    const auto missing = quillo::test::freshFixtureFolder ("motif/gone").getChildFile ("no/such/folder");
    const auto lost = algorithm.process (source, missing, { paramsOf ({ { "count", 2 } }), 3 });
    ASSERT_EQ (lost.size(), 2u);
    for (const auto& result : lost)
    {
        EXPECT_FALSE (result.success);
        EXPECT_EQ (result.error, "Failed to create output file");
        EXPECT_TRUE (result.outputPath.isEmpty());
    }

    // Every name up to "_99" taken: the variant fails and the last one stays the user's.
    const auto folder = quillo::test::freshFixtureFolder ("motif/taken");
    folder.getChildFile ("taken_MotifExtract_1.mid").replaceWithText ("mine");
    for (int i = 2; i <= 99; ++i)
        folder.getChildFile ("taken_MotifExtract_1_" + juce::String (i) + ".mid").replaceWithText ("mine");
    const auto results = algorithm.process (source, folder, { {}, 3 });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_FALSE (results[0].success);
    EXPECT_EQ (results[0].error, "Failed to create output file");
    EXPECT_EQ (folder.getChildFile ("taken_MotifExtract_1_99.mid").loadFileAsString(), "mine");
    // 99 is the plain name plus the suffixes 2 to 99. Directories are counted as well, so an extra
    // item of either kind left by the failed write would be noticed.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::findDirectories, "*"), 99);
}

// The child side of the next test: one long variant written under the file-size
// limit its parent set.
TEST (MotifExtractorAlgorithm, WriteUnderFileSizeLimitChild)
{
    using quillo::test::ChildTestProcess;
    // In a normal run of the whole suite no parent has set the role, so this test skips itself.
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the child of a test";
    ChildTestProcess::adoptParentHome();
    const juce::File source (ChildTestProcess::variable ("MOTIF_SOURCE"));
    const juce::File folder (ChildTestProcess::variable ("MOTIF_FOLDER"));
    const auto results = Motif().process (source, folder, { paramsOf ({ { "numBars", 256 } }), 3 });
    // The reply separates three outcomes: none for no result at all, nothing after the equals sign
    // for a success, and otherwise the error text.
    ChildTestProcess::reply ("error=" + (results.empty() ? std::string ("none") : results[0].error.toStdString()));
}

TEST (MotifExtractorAlgorithm, AWriteCutShortLeavesNoPartialFile)
{
    const auto source = sourceWith (riff, "limited.mid");
    const auto folder = quillo::test::freshFixtureFolder ("motif/limited");
    // An ignored SIGXFSZ stays ignored through exec: writes past the limit fail instead.
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    quillo::test::ChildProcessPipe child;
    // bash makes the first argument after the script $0, so the program's path is passed without
    // being pasted into the command, and the quotes keep spaces in it intact. exec replaces the
    // shell, so the exit code and the output read below are those of the test program itself.
    ASSERT_TRUE (child.start ("/bin/bash",
                              { "-c", "trap '' XFSZ; exec prlimit --fsize=4096 \"$0\" --gtest_filter=MotifExtractorAlgorithm.WriteUnderFileSizeLimitChild", self },
                              { "QUILLO_TEST_CHILD_ROLE=write", "QUILLO_TEST_PARENT_HOME=" + quillo::test::TestHome::folder().getFullPathName().toStdString(),
                                "MOTIF_SOURCE=" + source.getFullPathName().toStdString(), "MOTIF_FOLDER=" + folder.getFullPathName().toStdString() }));
    std::optional<std::string> reply;
    // The child's output also carries the test framework's own lines, which are skipped until one
    // has the reply prefix. That prefix is 13 characters long, its trailing space included.
    while (auto line = child.readLine (std::chrono::seconds (60)))
        if (line->rfind ("QUILLO-CHILD ", 0) == 0)
        {
            reply = line->substr (13);
            break;
        }
    EXPECT_EQ (child.waitForExit (std::chrono::seconds (60)), 0);
    // The exit code alone proves little, since a child that skipped its test also exits with 0.
    // Only a reply shows that the write was tried.
    ASSERT_TRUE (reply.has_value());
    EXPECT_EQ (*reply, "error=Failed to create output file");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0); // hidden temporaries included

    // Without the limit the same variant is written, and is larger than the limit.
    const auto results = Motif().process (source, folder, { paramsOf ({ { "numBars", 256 } }), 3 });
    ASSERT_TRUE (results[0].success) << results[0].error;
    EXPECT_GT (juce::File (results[0].outputPath).getSize(), 4096);
}

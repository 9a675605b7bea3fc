/*
 * Checks how a groove template is read out of played notes, whether they come from a note
 * sequence, a MIDI file or an AGR file. The tests build their input in code, with the MIDI builder
 * or the small byte writer below, and compare the resulting steps. A step holds its note's
 * distance from the grid in ticks and its velocity relative to the average. The donor reader takes
 * both kinds of file and can differ from the direct readers in resolution and bar length.
 */
#include "core/grooves/GrooveImport.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using quillo::test::MidiFileBuilder;
using quillo::test::SequenceNote;

namespace
{
// One note as the writer lays it out. Times are in quarter notes, so 0.25 is one sixteenth.
struct AgrRecord
{
    double time;
    double duration;
    float velocity;
    bool enabled = true;
};

void appendLE (juce::MemoryOutputStream& out, const void* value, size_t size)
{
    // The test machine is little-endian, as the format is.
    out.write (value, size);
}

// One note array: count, two unread bytes, the class tag, the records.
void appendNoteArray (juce::MemoryOutputStream& out, const std::vector<AgrRecord>& records)
{
    const auto count = (uint32_t) records.size();
    appendLE (out, &count, 4);
    out.writeShort (0);
    // The first byte is 13, the number of letters after it. The array has no closing zero, so
    // sizeof gives exactly these 14 bytes.
    const uint8_t tag[] { 0x0D, 'M', 'i', 'd', 'i', 'N', 'o', 't', 'e', 'E', 'v', 'e', 'n', 't' };
    out.write (tag, sizeof tag);
    for (const auto& r : records)
    {
        // A record takes 25 bytes: two doubles, a float, four filler bytes and the enabled flag.
        // Order and sizes must match what parseAgr reads.
        appendLE (out, &r.time, 8);
        appendLE (out, &r.duration, 8);
        appendLE (out, &r.velocity, 4);
        out.writeInt (0);
        out.writeByte (r.enabled ? 1 : 0);
    }
}

// Without the magic the rest of the data is still well formed, so a rejection can be put down to
// the first four bytes.
juce::MemoryBlock agrBytes (const std::vector<std::vector<AgrRecord>>& arrays, bool withMagic = true)
{
    juce::MemoryOutputStream out;
    const uint8_t magic[] { 0xAB, 0x1E, 0x56, 0x78 };
    const uint8_t other[] { 0x00, 0x11, 0x22, 0x33 };
    out.write (withMagic ? magic : other, 4);
    out.writeInt (7); // unrelated header bytes
    for (const auto& records : arrays)
        appendNoteArray (out, records);
    return out.getMemoryBlock();
}

juce::File writeBytes (const juce::MemoryBlock& bytes, const juce::String& name)
{
    const auto file = quillo::test::fixtureFile ("grooves/" + name);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace

TEST (GrooveImport, OffsetsFromASequence)
{
    // At 480 ticks per quarter a sixteenth is 120 ticks, so the notes at 130 and 250 belong to
    // steps 1 and 2, both 10 ticks late. Step 3 has no note and keeps offset 0 and velocity 1.
    const auto groove = GrooveImport::extractFromSequence (quillo::test::noteSequence ({ { 36, 0, 60 }, { 36, 130, 60 }, { 36, 250, 60 } }),
                                                           GrooveBase::Sixteenth, 480, 4);
    EXPECT_EQ (groove.base, GrooveBase::Sixteenth);
    ASSERT_EQ (groove.lengthSteps, 16);
    ASSERT_EQ (groove.steps.size(), 16u);
    EXPECT_EQ (groove.steps[0].offset, 0.0);
    EXPECT_EQ (groove.steps[1].offset, 10.0);
    EXPECT_EQ (groove.steps[2].offset, 10.0);
    EXPECT_EQ (groove.steps[3].offset, 0.0);
    EXPECT_EQ (groove.steps[3].vel, 1.0f);
}

TEST (GrooveImport, LengthFoldingAndAccents)
{
    // A note in bar 6 folds back into a four-bar template.
    const auto folded = GrooveImport::extractFromSequence (quillo::test::noteSequence ({ { 36, 0, 60 }, { 36, 5 * 1920 + 120 + 7, 60 } }),
                                                           GrooveBase::Sixteenth, 480, 4);
    EXPECT_EQ (folded.lengthSteps, 64);
    // The note starts at tick 9727, which is step 81 plus 7 ticks. Four bars hold 64 steps, so it
    // lands on step 17.
    EXPECT_EQ (folded.steps[(81) % 64].offset, 7.0);

    // Accents are relative to the mean velocity, here 60: 120 gives 2 and 20 gives a third.
    const auto accents = GrooveImport::extractFromSequence (
        quillo::test::noteSequence ({ { 36, 0, 60, 1, 120 }, { 36, 120, 60, 1, 40 }, { 36, 240, 60, 1, 20 } }), GrooveBase::Sixteenth, 480, 4);
    EXPECT_FLOAT_EQ (accents.steps[0].vel, 2.0f);
    EXPECT_FLOAT_EQ (accents.steps[2].vel, 1.0f / 3.0f);

    // The mean is 88 and 10 / 88 is about 0.11, which is raised to the lower limit of 0.25.
    const auto clamped = GrooveImport::extractFromSequence (quillo::test::noteSequence ({ { 36, 0, 60, 1, 10 }, { 36, 120, 60, 1, 127 }, { 36, 240, 60, 1, 127 } }),
                                                            GrooveBase::Sixteenth, 480, 4);
    EXPECT_FLOAT_EQ (clamped.steps[0].vel, 0.25f);

    const auto waltz = GrooveImport::extractFromSequence (quillo::test::noteSequence ({ { 36, 0, 60 } }), GrooveBase::Eighth, 480, 3);
    EXPECT_EQ (waltz.lengthSteps, 6);

    // Without notes the requested base is kept, whereas an unusable file gives the default base.
    const auto empty = GrooveImport::extractFromSequence ({}, GrooveBase::EighthTriplet, 480, 4);
    EXPECT_EQ (empty.base, GrooveBase::EighthTriplet);
    EXPECT_EQ (empty.lengthSteps, 0);
    EXPECT_TRUE (empty.steps.empty());
}

TEST (GrooveImport, MidiFilesAtTheTargetResolution)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (96).timeSignature (3, 4).notes (9, { { 36, 0, 10 }, { 38, 26, 10 } }); // 26 ticks = 130 at 480
    const auto file = builder.writeTo (quillo::test::fixtureFile ("grooves/waltz96.mid"));

    const auto groove = GrooveImport::extractFromMidiFile (file, GrooveBase::Sixteenth, 480);
    EXPECT_EQ (groove.lengthSteps, 12);
    EXPECT_DOUBLE_EQ (groove.steps[1].offset, 10.0);

    const auto donor = extractGrooveFromDonorFile (file, GrooveBase::Sixteenth);
    // At 96 ticks per quarter a sixteenth is 24 ticks, so tick 26 is 2 late.
    EXPECT_EQ (donor.lengthSteps, 12);
    EXPECT_DOUBLE_EQ (donor.steps[1].offset, 2.0); // the donor's own resolution
}

TEST (GrooveImport, UnusableFilesGiveTheEmptyTemplate)
{
    MidiFileBuilder smpte;
    // The top bit of the division word is set, which in a MIDI file means SMPTE frames instead of
    // ticks per quarter note.
    smpte.ticksPerQuarter (0xE728).notes (9, { { 36, 0, 10 } });
    MidiFileBuilder zero;
    zero.ticksPerQuarter (0).notes (9, { { 36, 0, 10 } });
    MidiFileBuilder noNotes;
    noNotes.notes (9, {});
    const std::vector<juce::File> files { smpte.writeTo (quillo::test::fixtureFile ("grooves/smpte.mid")),
                                          zero.writeTo (quillo::test::fixtureFile ("grooves/zero.mid")),
                                          noNotes.writeTo (quillo::test::fixtureFile ("grooves/nonotes.mid")),
                                          quillo::test::fixtureFile ("grooves/missing.mid"),
                                          writeBytes (agrBytes ({ { { 0.0, 0.25, 100.0f } } }, false), "nomagic.agr") };
    for (const auto& file : files)
    {
        // Each file goes through all three readers, including the one meant for the other format.
        // They are asked for eighth triplets, so a sixteenth base in the result shows the default
        // template and not an echo of the request.
        for (const auto& groove : { GrooveImport::extractFromMidiFile (file, GrooveBase::EighthTriplet, 480),
                                    GrooveImport::extractFromAgrFile (file, GrooveBase::EighthTriplet, 480),
                                    extractGrooveFromDonorFile (file, GrooveBase::EighthTriplet) })
        {
            EXPECT_EQ (groove.base, GrooveBase::Sixteenth) << file.getFileName();
            EXPECT_EQ (groove.lengthSteps, 0) << file.getFileName();
            EXPECT_TRUE (groove.steps.empty());
        }
    }
}

TEST (GrooveImport, AgrRecords)
{
    std::vector<GrooveImport::AgrNote> notes;

    // The first array ends at its bad record (velocity 200); the second one is read.
    const auto bytes = agrBytes ({ { { 0.0, 0.25, 90.0f }, { 0.5, 0.25, 200.0f } },
                                   { { 0.0, 0.25, 100.0f }, { 0.25 + 10.0 / 480.0, 0.0, 50.0f }, { 0.5, 0.25, 80.0f, false } } });
    ASSERT_TRUE (GrooveImport::parseAgr (bytes, notes));
    // The disabled third record is dropped, and so is the velocity 90 note that stood before the
    // bad record.
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].velocity, 100.0f);
    EXPECT_EQ (notes[1].duration, 0.0);

    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
    };
    // NaN fails every ordered comparison, so a range check that looks for values below or above
    // the limits would let it pass.
    const std::vector<Case> rejected {
        { "no magic", agrBytes ({ { { 0.0, 0.25, 100.0f } } }, false) },
        { "first duration zero", agrBytes ({ { { 0.0, 0.0, 100.0f } } }) },
        { "time out of range", agrBytes ({ { { 0.0, 0.25, 100.0f }, { 300.0, 0.25, 100.0f } } }) },
        { "nothing enabled", agrBytes ({ { { 0.0, 0.25, 100.0f, false } } }) },
        { "not a number", agrBytes ({ { { 0.0, 0.25, std::numeric_limits<float>::quiet_NaN() } } }) },
        { "too short", juce::MemoryBlock ("\xAB\x1E\x56\x78", 4) },
    };
    for (const auto& c : rejected)
    {
        // A leftover note goes in first to prove that a failed parse clears the output.
        notes.push_back ({});
        EXPECT_FALSE (GrooveImport::parseAgr (c.data, notes)) << c.name;
        EXPECT_TRUE (notes.empty()) << c.name;
    }

    // A count that promises more records than the file holds.
    auto truncated = agrBytes ({ { { 0.0, 0.25, 100.0f }, { 0.5, 0.25, 100.0f } } });
    // Cutting 10 bytes leaves 15 of the second record's 25, and the complete first record does not
    // save the array.
    truncated.setSize (truncated.getSize() - 10);
    EXPECT_FALSE (GrooveImport::parseAgr (truncated, notes));

    // The upper-case extension is still recognised. The enabled velocities 100 and 50 average 75,
    // which gives step 0 its accent of 100 / 75.
    const auto groove = extractGrooveFromDonorFile (writeBytes (bytes, "Swing.AGR"), GrooveBase::Sixteenth);
    ASSERT_EQ (groove.lengthSteps, 16);
    EXPECT_DOUBLE_EQ (groove.steps[1].offset, 10.0);
    EXPECT_FLOAT_EQ (groove.steps[0].vel, 100.0f / 75.0f);
}

TEST (GrooveImport, BeatsPerBar)
{
    EXPECT_EQ (GrooveImport::beatsPerBarFor (4, 4), 4);
    EXPECT_EQ (GrooveImport::beatsPerBarFor (6, 8), 3);
    // 7 / 16 is 1.75 quarter notes, rounded to 2.
    EXPECT_EQ (GrooveImport::beatsPerBarFor (7, 16), 2);
    EXPECT_EQ (GrooveImport::beatsPerBarFor (0, 4), 4);
    EXPECT_EQ (GrooveImport::beatsPerBarFor (4, 0), 4);
    EXPECT_EQ (GrooveImport::beatsPerBarFor (1, 32), 4); // rounds to no beat
    EXPECT_EQ (GrooveImport::roundedBeatsPerBar (1, 32), 0);
    EXPECT_EQ (GrooveImport::roundedBeatsPerBar (1, 8), 1); // half a beat rounds away from zero
    EXPECT_EQ (GrooveImport::roundedBeatsPerBar (0, 4), 4);
}

TEST (GrooveImport, BarsShorterThanHalfAQuarter)
{
    // One sixteenth per bar: the file read takes 4 beats, the donor read rounds to no beat at all.
    MidiFileBuilder builder;
    builder.timeSignature (1, 16).notes (9, { { 36, 0, 10 }, { 38, 120, 10 } });
    const auto file = builder.writeTo (quillo::test::fixtureFile ("grooves/sixteenth-bars.mid"));

    // A quarter of a beat rounds to 0; the fallback of 4 beats gives 16 sixteenths.
    EXPECT_EQ (GrooveImport::extractFromMidiFile (file, GrooveBase::Sixteenth, 480).lengthSteps, 16);
    EXPECT_EQ (extractGrooveFromDonorFile (file, GrooveBase::Sixteenth).lengthSteps, 0);
}

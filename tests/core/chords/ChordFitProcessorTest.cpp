/*
 * Checks how notes are moved to fit a chord reference, from single pitches up to whole files. The
 * pitch tests call mapNoteToChord directly; the sequence tests go through applyChordFit, which
 * finds the chord for each note's start before mapping it. The file tests add the step that
 * repeats a short part until it covers the reference. Most results are read back through notesOf,
 * which depends on note-ons being linked to their note-offs.
 */
#include "core/chords/ChordFitProcessor.h"

#include "core/chords/ChordFitSettings.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using namespace MidiAlgorithms;
using quillo::test::MidiFileBuilder;
using quillo::test::noteSequence;
using quillo::test::SequenceNote;

namespace
{
ChordInfo chord (int root, juce::String type, std::vector<int> notes, int start = 0, int length = 1920)
{
    return { root, std::move (type), start, length, std::move (notes) };
}

const auto cMajor = chord (0, "Major", { 60, 64, 67 });
const auto cDominant = chord (0, "Dom7", { 60, 64, 67, 70 });
const auto aMinor = chord (9, "Minor", { 57, 60, 64 });
const auto dMinor = chord (2, "Minor", { 62, 65, 69 });

// One bar of C major, then one of A minor, looping every two bars at 480.
ChordFitData twoBarReference()
{
    // The resolution is left at its default of 480, which the tests at 960 rely on for their
    // rescaling. Each call returns a new object, so a test may alter its copy.
    ChordFitData data;
    data.chords = { chord (0, "Major", { 60, 64, 67 }, 0), chord (9, "Minor", { 57, 60, 64 }, 1920) };
    data.loopLengthTicks = 3840;
    return data;
}

// A note flattened to plain numbers, so whole vectors can be compared with ==. An off of -1 means
// the note-on has no linked note-off.
struct PlayedNote
{
    int pitch, on, off, channel;
    bool operator== (const PlayedNote&) const = default;
};

// Lets a failed comparison print a readable note, such as 60@0-480/1 for pitch, on, off and
// channel.
std::ostream& operator<< (std::ostream& out, const PlayedNote& n)
{
    return out << n.pitch << "@" << n.on << "-" << n.off << "/" << n.channel;
}

// Takes note ends from noteOffObject, so a sequence whose pairs were never matched would show -1
// for each end. The notes keep the order of the sequence.
std::vector<PlayedNote> notesOf (const juce::MidiMessageSequence& sequence)
{
    std::vector<PlayedNote> notes;
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
            notes.push_back ({ holder->message.getNoteNumber(), (int) holder->message.getTimeStamp(),
                               holder->noteOffObject != nullptr ? (int) holder->noteOffObject->message.getTimeStamp() : -1,
                               holder->message.getChannel() });
    return notes;
}
} // namespace

// Each mode is tested on pitches that sit on, between and far from chord tones, including the ties
// and limits where the modes differ.
TEST (ChordFitProcessor, MapsByMode)
{
    struct Case
    {
        ChordMappingMode mode;
        ChordInfo chord;
        int pitch;
        int expected;
    };
    // Neither type has a scale to go by, so ScaleAware falls back to the nearest chord tone: 62
    // goes to 63 here, and 65 goes to 67 over the power chord.
    const auto unknown = chord (0, "Unknown", { 60, 63, 64, 67 });
    const auto power = chord (0, "5", { 60, 67 });
    const auto bMajor = chord (11, "Major", { 59, 63, 66 });
    const auto nearest = ChordMappingMode::Nearest, scale = ChordMappingMode::ScaleAware, root = ChordMappingMode::RootOnly;
    // Nearest uses chord tones in all octaves, and a tie goes down: 62 is two from both 60 and 64
    // and becomes 60. ScaleAware keeps scale tones except the sixth, and sends the rest to a chord
    // tone: 70 over C major becomes 72, not the closer scale tone 71. RootOnly puts the root in
    // the pitch's own octave counted from C: 60 over G gives 60 + 7 = 67, though 55 is closer. For
    // B, 120 + 11 = 131 is too high, so 127 is the result.
    const std::vector<Case> cases {
        { nearest, cMajor, 62, 60 }, { nearest, cMajor, 65, 64 }, { nearest, cMajor, 66, 67 },
        { nearest, cMajor, 69, 67 }, { nearest, cMajor, 71, 72 }, { nearest, cMajor, 70, 72 },
        { nearest, cMajor, 64, 64 }, { nearest, chord (0, "Major", { 48, 60 }), 66, 60 },
        { nearest, chord (0, "Major", {}), 66, 66 },

        { scale, cMajor, 62, 62 }, { scale, cMajor, 65, 65 }, { scale, cMajor, 71, 71 },
        { scale, cMajor, 69, 67 }, { scale, cMajor, 70, 72 },
        { scale, cDominant, 71, 72 }, { scale, cDominant, 70, 70 }, { scale, cDominant, 69, 70 },
        { scale, aMinor, 67, 67 }, { scale, aMinor, 65, 64 },
        // No third: the dominant's scale without its sixth.
        { scale, chord (0, "Sus4", { 60, 65, 67 }), 70, 70 }, { scale, chord (0, "Sus4", { 60, 65, 67 }), 64, 64 },
        { scale, chord (0, "Sus4", { 60, 65, 67 }), 69, 67 }, { scale, chord (0, "Sus4", { 60, 65, 67 }), 71, 72 },
        { scale, unknown, 62, 63 }, { scale, power, 65, 67 }, { scale, chord (0, "Major", {}), 69, 69 },

        { root, dMinor, 64, 62 }, { root, dMinor, 61, 62 }, { root, bMajor, 127, 127 },
        { root, chord (7, "Major", { 55, 59, 62 }), 60, 67 }, { root, chord (7, "Major", { 55, 59, 62 }), 71, 67 },

        { (ChordMappingMode) 7, cMajor, 61, 61 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ChordFitProcessor::mapNoteToChord (c.pitch, c.chord, c.mode), c.expected)
            << ChordFitProcessor::modeToString (c.mode) << " " << c.chord.type << " pitch " << c.pitch;
}

// The match is exact, including case and spaces; any text that isn't "scale" or "root" means
// nearest. An enum value out of range is also written as "nearest", so the text can always be read
// back.
TEST (ChordFitProcessor, ModeTexts)
{
    EXPECT_EQ (ChordFitProcessor::stringToMode ("scale"), ChordMappingMode::ScaleAware);
    EXPECT_EQ (ChordFitProcessor::stringToMode ("root"), ChordMappingMode::RootOnly);
    for (const auto* text : { "nearest", "Scale", "ROOT", "", " scale" })
        EXPECT_EQ (ChordFitProcessor::stringToMode (text), ChordMappingMode::Nearest) << text;

    for (const auto mode : { ChordMappingMode::Nearest, ChordMappingMode::ScaleAware, ChordMappingMode::RootOnly })
        EXPECT_EQ (ChordFitProcessor::stringToMode (ChordFitProcessor::modeToString (mode)), mode);
    EXPECT_EQ (ChordFitProcessor::modeToString ((ChordMappingMode) 9), "nearest");
}

// This lookup goes by the type's name alone, and names it doesn't recognise, even an empty one,
// get the major scale. Its result isn't the note set ScaleAware keeps in MapsByMode: the sus scale
// here has 11 but no 10, whereas that mapping keeps 70 over a C Sus4 and moves 71.
TEST (ChordFitProcessor, ScaleOfChordType)
{
    const std::vector<int> minor { 0, 2, 3, 5, 7, 8, 10 }, dim { 0, 1, 3, 5, 6, 8, 10 }, dom { 0, 2, 4, 5, 7, 9, 10 },
        sus { 0, 2, 5, 7, 9, 11 }, major { 0, 2, 4, 5, 7, 9, 11 };
    const std::vector<std::pair<const char*, std::vector<int>>> cases {
        { "Minor7", minor }, { "m", minor }, { "Dim", dim }, { "Dom", dom },
        // The minor test comes first and matches any name holding "m7".
        { "Dom7", minor }, { "Dim7", minor }, { "7", dom }, { "Sus4", sus }, { "Sus2", sus },
        { "Major", major }, { "Augmented", major }, { "", major },
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ (ChordFitProcessor::deriveScaleFromChordType (type), expected) << type;
}

TEST (ChordFitProcessor, DrumsAndChannels)
{
    // The channel counts from 0 here, so drums are 9, while the MIDI messages below count from 1
    // and use 10. Passing a message's channel without subtracting 1 would miss the drums.
    EXPECT_TRUE (ChordFitProcessor::shouldExcludeChannel (9, true));
    EXPECT_FALSE (ChordFitProcessor::shouldExcludeChannel (9, false));
    EXPECT_FALSE (ChordFitProcessor::shouldExcludeChannel (10, true));

    // Both notes have the same pitch and time, so any difference in the result comes from the
    // channel alone.
    const auto part = noteSequence ({ { 62, 0, 240, 10 }, { 62, 0, 240, 1 } });
    const auto skipped = notesOf (ChordFitProcessor::applyChordFit (part, twoBarReference(), ChordMappingMode::Nearest, 480, true, true));
    EXPECT_EQ (skipped, (std::vector<PlayedNote> { { 62, 0, 240, 10 }, { 60, 0, 240, 1 } }));

    const auto mapped = notesOf (ChordFitProcessor::applyChordFit (part, twoBarReference(), ChordMappingMode::Nearest, 480, false, true));
    EXPECT_EQ (mapped, (std::vector<PlayedNote> { { 60, 0, 240, 10 }, { 60, 0, 240, 1 } }));
}

TEST (ChordFitProcessor, FitsBySourceResolutionAndLoop)
{
    // At 960 a quarter, tick 1920 is reference tick 960 (C major); 3840 is 1920 (A minor).
    const auto part = noteSequence ({ { 62, 1920, 960 }, { 67, 3840, 5000 }, { 71, 8000, 100 } });
    // Source ticks are halved to reach the reference's 480. The note at 3840 thus falls on 1920,
    // in the A minor bar, where 67 is two from 69 and three from 64, so it becomes 69.
    const auto reference = twoBarReference();

    const auto looped = notesOf (ChordFitProcessor::applyChordFit (part, reference, ChordMappingMode::Nearest, 960, true, true));
    // A note spanning the chord change is mapped by its start only; its note-off follows.
    // Tick 8000 at 960 is reference 4000, past the two-bar loop: wraps to 160 (C major).
    EXPECT_EQ (looped, (std::vector<PlayedNote> { { 60, 1920, 2880, 1 }, { 69, 3840, 8840, 1 }, { 72, 8000, 8100, 1 } }));

    // Without looping, reference tick 4000 lies past the end at 3840, so no chord applies and 71
    // keeps its pitch.
    const auto straight = notesOf (ChordFitProcessor::applyChordFit (part, reference, ChordMappingMode::Nearest, 960, true, false));
    EXPECT_EQ (straight.back(), (PlayedNote { 71, 8000, 8100, 1 }));
}

TEST (ChordFitProcessor, KeepsOtherEventsAndDropsUnclaimedNoteOffs)
{
    auto part = noteSequence ({ { 62, 0, 480 } });
    part.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 10);
    part.addEvent (juce::MidiMessage::noteOff (1, 50), 20); // no note-on claims it
    part.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 30);
    // The added events come after noteSequence has built its part, so pairs are matched again.
    // Note 50 has no note-on to link to, which is what marks its note-off as unclaimed.
    part.updateMatchedPairs();

    const auto fitted = ChordFitProcessor::applyChordFit (part, twoBarReference(), ChordMappingMode::Nearest, 480, true, true);
    juce::StringArray events;
    for (const auto* holder : fitted)
    {
        const auto& m = holder->message;
        const auto kind = m.isNoteOn() ? "on" : m.isNoteOff() ? "off" : m.isController() ? "cc" : m.isPitchWheel() ? "bend" : "other";
        // Only notes show a number; other kinds print 0, so the comparison covers their kind,
        // order and time but not their values.
        events.add (kind + juce::String (m.isNoteOnOrOff() ? m.getNoteNumber() : 0) + "@" + juce::String ((int) m.getTimeStamp()));
    }
    // The note-off must carry the new pitch 60 as well; an off for 62 would leave the mapped note
    // sounding.
    EXPECT_EQ (events.joinIntoString (" "), "on60@0 cc0@10 bend0@30 off60@480");
}

// One case each for no chords, no loop length, zero resolution and negative resolution. Pitch 62
// would become 60 over the first chord, so a fit that ran anyway would show.
TEST (ChordFitProcessor, UnchangedWithoutChordsLengthOrResolution)
{
    const auto part = noteSequence ({ { 62, 0, 480 } });
    auto noLength = twoBarReference();
    noLength.loopLengthTicks = 0;
    for (const auto& [data, ppq] : std::vector<std::pair<ChordFitData, int>> { { ChordFitData {}, 480 }, { noLength, 480 }, { twoBarReference(), 0 }, { twoBarReference(), -96 } })
        EXPECT_EQ (notesOf (ChordFitProcessor::applyChordFit (part, data, ChordMappingMode::Nearest, ppq, true, true)),
                   (std::vector<PlayedNote> { { 62, 0, 480, 1 } }));
}

// The scale is estimated from the incoming melody, and an empty sequence logs nothing. Two calls
// are made, but exactly one line is expected.
TEST (ChordFitProcessor, ScaleAwareLogsTheMelodyScale)
{
    const auto mark = quillo::test::logLineCount();
    ChordFitProcessor::applyChordFit (noteSequence ({ { 60, 0, 480 }, { 64, 480, 480 }, { 67, 960, 480 } }), twoBarReference(),
                                      ChordMappingMode::ScaleAware, 480, true, true);
    ChordFitProcessor::applyChordFit (juce::MidiMessageSequence {}, twoBarReference(), ChordMappingMode::ScaleAware, 480, true, true);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "[ChordFit] Melody scale:"), juce::StringArray ("[ChordFit] Melody scale: C Major"));
}

// A part is rounded up to whole bars and then repeated to the reference's length, so its bar lines
// stay on the chord changes.
TEST (ChordFitProcessor, FileFitLoopsShortPartsInWholeBars)
{
    // An eight-bar reference at 480: C major, A minor, repeated.
    ChordFitData reference;
    for (int bar = 0; bar < 8; ++bar)
        reference.chords.push_back (bar % 2 == 0 ? chord (0, "Major", { 60, 64, 67 }, bar * 1920) : chord (9, "Minor", { 57, 60, 64 }, bar * 1920));
    reference.loopLengthTicks = 8 * 1920;

    struct Case
    {
        const char* name;
        int ppq;
        std::vector<quillo::test::TestNote> notes;
        int expectedNotes;
        int onsetStep;
    };
    // Three beats last 1440 ticks and round up to 1920, giving eight copies with a beat of silence
    // after each. At 960 the reference's 15360 ticks become 30720, which holds eight bars of 3840.
    const std::vector<Case> cases {
        { "2 bars against 8 repeat four times", 480, { { 69, 0, 480 }, { 69, 1920, 1920 } }, 8, 1920 },
        { "3 beats repeat every bar", 480, { { 69, 0, 1440 } }, 8, 1920 },
        { "a bar at 960 against 480", 960, { { 69, 0, 3840 } }, 8, 3840 },
    };
    for (const auto& c : cases)
    {
        MidiFileBuilder builder;
        builder.ticksPerQuarter (c.ppq).notes (0, c.notes);
        const auto fitted = ChordFitProcessor::applyChordFitToFile (quillo::test::readFixture (builder), reference,
                                                                    ChordMappingMode::Nearest, true, true);
        // The result keeps the part's own resolution; the reference is converted to it, not the
        // other way round.
        EXPECT_EQ (fitted.getTimeFormat(), c.ppq) << c.name;
        ASSERT_EQ (fitted.getNumTracks(), 1) << c.name;
        const auto notes = notesOf (*fitted.getTrack (0));
        ASSERT_EQ ((int) notes.size(), c.expectedNotes) << c.name;

        // A follows each bar's chord: C major takes it to G, A minor keeps it.
        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_EQ (notes[i].on, (int) i * c.onsetStep) << c.name;
            // Dividing by 4 * ppq gives the bar number, and even bars are C major. The repeats
            // have to be made before the mapping: a one-bar part fitted first and copied
            // afterwards would have 67 in every bar.
            EXPECT_EQ (notes[i].pitch, (notes[i].on / (4 * c.ppq)) % 2 == 0 ? 67 : 69) << c.name << " " << notes[i];
        }
    }
}

// Frame-based timing has no ticks per quarter to scale by, so such a file is left alone even with
// a usable reference. The plain file is left alone for want of chords.
TEST (ChordFitProcessor, FileFitWithoutChordsOrWithSmpteIsUnchanged)
{
    MidiFileBuilder smpte;
    smpte.ticksPerQuarter (0xE728).notes (0, { { 62, 0, 40 } });
    MidiFileBuilder plain;
    plain.notes (0, { { 62, 0, 480 } });

    for (const auto& [builder, data] : { std::pair { smpte, twoBarReference() }, std::pair { plain, ChordFitData {} } })
    {
        const auto file = quillo::test::readFixture (builder);
        const auto fitted = ChordFitProcessor::applyChordFitToFile (file, data, ChordMappingMode::Nearest, true, true);
        EXPECT_EQ (fitted.getTimeFormat(), file.getTimeFormat());
        ASSERT_EQ (fitted.getNumTracks(), 1);
        EXPECT_EQ (notesOf (*fitted.getTrack (0)).front().pitch, 62);
        // Equal event counts show that the part wasn't repeated either; an unchanged first pitch
        // wouldn't reveal that.
        EXPECT_EQ (fitted.getTrack (0)->getNumEvents(), file.getTrack (0)->getNumEvents());
    }
}

// The second argument is the target length and the third the length of one copy, where 0 means it
// is measured from the file. Both are in the file's own ticks.
TEST (ChordFitProcessor, ExtendRepeatsUpToTheTarget)
{
    MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480 }, { 62, 960, 960 } }).notes (1, { { 40, 0, 1920 } });
    const auto file = quillo::test::readFixture (builder);
    EXPECT_EQ (ChordFitProcessor::getMidiFileLengthTicks (file), 1920);
    EXPECT_EQ (ChordFitProcessor::getMidiFileLengthTicks (juce::MidiFile {}), 0);

    // A target of 0 empties the tracks but keeps their number, so track indices remain valid for
    // the caller.
    const auto empty = ChordFitProcessor::extendMidiFileToLength (file, 0, 1920);
    EXPECT_EQ (empty.getNumTracks(), 2);
    EXPECT_EQ (empty.getTrack (0)->getNumEvents() + empty.getTrack (1)->getNumEvents(), 0);

    // Measured length 1920; the last copy is cut at 4800, so its second note loses its note-off.
    const auto extended = ChordFitProcessor::extendMidiFileToLength (file, 4800, 0);
    EXPECT_EQ (extended.getTimeFormat(), 480);
    // The third copy starts at 3840, so its second note falls exactly on the target of 4800 and is
    // still kept. Its note-off would come at 5760 and is dropped, hence the -1.
    EXPECT_EQ (notesOf (*extended.getTrack (0)),
               (std::vector<PlayedNote> { { 60, 0, 480, 1 }, { 62, 960, 1920, 1 }, { 60, 1920, 2400, 1 }, { 62, 2880, 3840, 1 },
                                          { 60, 3840, 4320, 1 }, { 62, 4800, -1, 1 } }));

    // Only the last copy keeps its end of track, so nothing follows one.
    const auto exact = ChordFitProcessor::extendMidiFileToLength (file, 3840, 1920);
    for (int t = 0; t < exact.getNumTracks(); ++t)
    {
        const auto& track = *exact.getTrack (t);
        // Stopping one short of the end skips the final event, the only place where an end of
        // track is allowed.
        for (int i = 0; i + 1 < track.getNumEvents(); ++i)
            EXPECT_FALSE (track.getEventPointer (i)->message.isEndOfTrackMetaEvent()) << "track " << t << " event " << i;
        EXPECT_EQ (track.getEndTime(), 3840.0);
    }

    EXPECT_EQ (ChordFitProcessor::extendMidiFileToLength (juce::MidiFile {}, 4800, 0).getNumTracks(), 0);
}

// A file without a time signature passes as 4/4. A later change fails the check even after an
// opening 4/4, and even at tick 1920, well past the last note's end at 480.
TEST (ChordFitProcessor, TimeSignatureCheck)
{
    MidiFileBuilder none, common, waltz;
    none.notes (0, { { 60, 0, 480 } });
    common.timeSignature (4, 4).notes (0, { { 60, 0, 480 } });
    waltz.timeSignature (4, 4).timeSignature (3, 4, 1920).notes (0, { { 60, 0, 480 } });
    EXPECT_TRUE (ChordFitProcessor::validateTimeSignature (quillo::test::readFixture (none)));
    EXPECT_TRUE (ChordFitProcessor::validateTimeSignature (quillo::test::readFixture (common)));
    EXPECT_FALSE (ChordFitProcessor::validateTimeSignature (quillo::test::readFixture (waltz)));
}

// New settings hold no reference, so data must be checked for null before it is used, even once
// enabled is set.
TEST (ChordFitProcessor, SettingsDefaults)
{
    const ChordFitSettings settings;
    EXPECT_FALSE (settings.enabled);
    EXPECT_EQ (settings.mode, ChordMappingMode::Nearest);
    EXPECT_TRUE (settings.loopReference);
    EXPECT_TRUE (settings.skipDrums);
    EXPECT_EQ (settings.data, nullptr);
}

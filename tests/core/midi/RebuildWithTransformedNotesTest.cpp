/*
 * Puts the notes of a transformed sequence into a multitrack source file and checks what is
 * replaced and what stays. source builds a conductor, a bass and a drum track at 480 ticks per
 * quarter, while the transformed notes may use another resolution and are rescaled. Notes are
 * matched to tracks by channel; other source events keep their place, and track ends move back
 * when new notes outlast them.
 */
#include "core/midi/RebuildWithTransformedNotes.h"

#include <gtest/gtest.h>

namespace
{
// Works on its own copy of the message, so a freshly made message can be stamped and added in one
// expression.
juce::MidiMessage at (juce::MidiMessage m, double tick)
{
    m.setTimeStamp (tick);
    return m;
}

// Adds the two events without linking them, so any link found in a result was made during the
// rebuild.
void addNote (juce::MidiMessageSequence& s, int channel, int pitch, double start, double end)
{
    s.addEvent (at (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) 100), start));
    s.addEvent (at (juce::MidiMessage::noteOff (channel, pitch), end));
}

// Conductor (tempo, end), bass on channel 2 with a controller, drums on channel 10.
juce::MidiFile source()
{
    juce::MidiMessageSequence conductor, bass, drums;
    conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0));
    conductor.addEvent (at (juce::MidiMessage::endOfTrack(), 0));
    bass.addEvent (at (juce::MidiMessage::controllerEvent (2, 7, 100), 0));
    for (int i = 0; i < 3; ++i)
        addNote (bass, 2, 40 + i, i * 480, i * 480 + 240);
    bass.addEvent (at (juce::MidiMessage::endOfTrack(), 1440));
    addNote (drums, 10, 36, 0, 60);
    drums.addEvent (at (juce::MidiMessage::endOfTrack(), 480));

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (conductor);
    file.addTrack (bass);
    file.addTrack (drums);
    return file;
}

std::vector<std::pair<int, int>> notesIn (const juce::MidiMessageSequence& track) // pitch, tick
{
    std::vector<std::pair<int, int>> notes;
    for (const auto* e : track)
        if (e->message.isNoteOn())
            notes.emplace_back (e->message.getNoteNumber(), (int) e->message.getTimeStamp());
    return notes;
}
} // namespace

TEST (RebuildWithTransformedNotes, NotesGoToTheirChannelsTrack)
{
    // Ticks halve on the way to the source's 480: the drum note 960 to 1000 becomes 480 to 500,
    // and the last note-off at 4800 becomes 2400. The events are added out of time order on
    // purpose of coverage: the sequence sorts them by time stamp.
    juce::MidiMessageSequence transformed; // at 960 ticks per quarter
    addNote (transformed, 10, 38, 960, 1000);
    addNote (transformed, 2, 45, 1, 480);
    addNote (transformed, 5, 72, 3841, 4800); // a channel the source never played
    transformed.addEvent (at (juce::MidiMessage::controllerEvent (2, 1, 5), 0)); // ignored

    // All source notes give way to the transformed ones. Channel 5 has no track of its own, so its
    // note lands in the bass track, the first one here that holds notes.
    const auto result = rebuildWithTransformedNotes (source(), transformed, 960);
    ASSERT_EQ (result.getNumTracks(), 3);
    EXPECT_EQ (result.getTimeFormat(), 480);

    EXPECT_TRUE (notesIn (*result.getTrack (0)).empty());
    // 1 tick at 960 is half a tick at 480: halves round away from zero.
    EXPECT_EQ (notesIn (*result.getTrack (1)), (std::vector<std::pair<int, int>> { { 45, 1 }, { 72, 1921 } }));
    EXPECT_EQ (notesIn (*result.getTrack (2)), (std::vector<std::pair<int, int>> { { 38, 480 } }));

    // The source's controller and tempo stay; only one controller in the bass track.
    int controllers = 0, tempos = 0;
    for (int t = 0; t < 3; ++t)
        for (const auto* e : *result.getTrack (t))
        {
            controllers += e->message.isController() ? 1 : 0;
            // Tempo events count only in track 0, so one that moved to another track would fail
            // the check. Controllers are counted across all tracks, which shows that the
            // transformed one was not carried over.
            tempos += e->message.isTempoMetaEvent() && t == 0 ? 1 : 0;
        }
    EXPECT_EQ (controllers, 1);
    EXPECT_EQ (tempos, 1);

    // The bass track's end moved past its new last note-off (2400); the drums' end too.
    const auto endOf = [&result] (int t) {
        const auto* track = result.getTrack (t);
        const auto& last = track->getEventPointer (track->getNumEvents() - 1)->message;
        EXPECT_TRUE (last.isEndOfTrackMetaEvent());
        return last.getTimeStamp();
    };
    // The conductor gets no notes, so its end stays at 0.
    EXPECT_EQ (endOf (0), 0.0);
    EXPECT_EQ (endOf (1), 2400.0);
    EXPECT_EQ (endOf (2), 500.0);
    for (const auto* e : *result.getTrack (1))
        if (e->message.isNoteOn())
        {
            // The link is null until note-ons and note-offs have been paired, so the rebuilt track
            // must come back already paired.
            EXPECT_NE (e->noteOffObject, nullptr);
        }
}

TEST (RebuildWithTransformedNotes, NoTicksGiveAnEmptyFile)
{
    juce::MidiMessageSequence transformed;
    addNote (transformed, 1, 60, 0, 480);

    // Ticks can be rescaled only between two resolutions in ticks per quarter. An SMPTE source
    // counts ticks per frame, and a resolution of 0 has no ratio; both give a file without tracks,
    // as does a source that has none.
    auto smpte = source();
    smpte.setSmpteTimeFormat (25, 40);
    EXPECT_EQ (rebuildWithTransformedNotes (smpte, transformed, 480).getNumTracks(), 0);
    EXPECT_EQ (rebuildWithTransformedNotes (source(), transformed, 0).getNumTracks(), 0);
    EXPECT_EQ (rebuildWithTransformedNotes (juce::MidiFile(), transformed, 480).getNumTracks(), 0);
}

/*
 * Fills a scratch folder with randomly composed MIDI files and deletes it again on destruction.
 * For each file the constructor draws a part and a shape (resolution, tempo, metre, bars, key),
 * builds the path and name from them, then has generateFile compose the tracks and writes them
 * out. One random generator, seeded with the file count, is passed by reference through all these
 * steps, so adding, removing or reordering a draw changes what the later ones produce.
 */
#include "bench/library/GeneratedMidiTree.h"

#include "bench/BenchRuns.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillo::bench
{
namespace
{
const char* const genreFolders[] = { "Deep House",  "Techno",    "Hip Hop",  "Trap",      "Drum and Bass", "Jazz",
                                     "Funk",        "Reggae",    "Trance",   "Ambient",   "Pop",           "Rock",
                                     "Latin Salsa", "Afrobeat",  "Dubstep",  "Lo-Fi",     "Soul",          "Disco" };
const char* const partFolders[] = { "Drums", "Bass", "Chords", "Leads", "Full Loops", "Grooves" };
const char* const keyNames[] = { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
const int majorScale[] = { 0, 2, 4, 5, 7, 9, 11 };
const int minorScale[] = { 0, 2, 3, 5, 7, 8, 10 };

// The values index partFolders and the track names in melodicTrack, and the constructor casts a
// random 0 to 4 to this type, so the order here must match both arrays.
enum class Part
{
    drums,
    bass,
    chords,
    lead,
    arrangement
};

struct Shape
{
    int ppq, bpm, numerator, denominator, bars, keyRoot;
    bool minor;
};

// Multiplying before dividing keeps the result whole: 6/8 at 96 ticks per quarter gives 96 * 4 * 6
// / 8 = 288, three quarters long.
int barTicks (const Shape& shape)
{
    return shape.ppq * 4 * shape.numerator / shape.denominator;
}

int scaleNote (const Shape& shape, int degree, int octaveBase)
{
    const auto* scale = shape.minor ? minorScale : majorScale;
    // Rounds the octave down for negative degrees, where plain division would round towards zero.
    // Degree -2 gives octave -1 and scale index 5, so in C major from base 60 the note is 60 - 12
    // + 9 = 57.
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return octaveBase + shape.keyRoot + octave * 12 + scale[((degree % 7) + 7) % 7];
}

// The pitch is clamped the same way in both events so the note-off matches its note-on, and a
// length below one tick becomes one so the note cannot end where it starts.
void addNote (juce::MidiMessageSequence& track, int channel, int pitch, int velocity, int start, int length)
{
    track.addEvent (juce::MidiMessage::noteOn (channel, juce::jlimit (0, 127, pitch), (juce::uint8) velocity), start);
    track.addEvent (juce::MidiMessage::noteOff (channel, juce::jlimit (0, 127, pitch)), start + juce::jmax (1, length));
}

juce::MidiMessageSequence drumTrack (const Shape& shape, juce::Random& random)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Drums"));
    const int step = shape.ppq / 4;
    const int steps = barTicks (shape) / step;
    const int kickEvery = 2 + random.nextInt (3);
    for (int bar = 0; bar < shape.bars; ++bar)
        for (int s = 0; s < steps; ++s)
        {
            const int tick = bar * barTicks (shape) + s * step;
            if (s % (kickEvery * 2) == 0 || random.nextInt (12) == 0)
                addNote (track, 10, 36, 100 + random.nextInt (27), tick, step / 2);
            // Steps 4 and 12, the second and fourth beats of 4/4; a 12-step bar only reaches step
            // 4.
            if (s % 8 == 4)
                addNote (track, 10, random.nextBool() ? 38 : 40, 90 + random.nextInt (30), tick, step / 2);
            if (s % 2 == 0 || random.nextInt (3) == 0)
                addNote (track, 10, random.nextInt (6) == 0 ? 46 : 42, 50 + random.nextInt (60), tick, step / 3);
        }
    return track;
}

juce::MidiMessageSequence melodicTrack (Part part, const Shape& shape, int channel, juce::Random& random)
{
    juce::MidiMessageSequence track;
    const char* names[] = { "Drums", "Bass", "Chords", "Lead", "Keys" };
    track.addEvent (juce::MidiMessage::textMetaEvent (3, names[(int) part]));
    track.addEvent (juce::MidiMessage::programChange (channel, part == Part::bass ? 33 : (part == Part::chords ? 0 : 80)));
    for (int bar = 0; bar < shape.bars; ++bar)
    {
        const int barStart = bar * barTicks (shape);
        const int chordDegree = random.nextInt (7);
        if (part == Part::chords)
        {
            // The limit is drawn again at each test but is at least 3, so voices 0 to 2 always
            // sound and a fourth follows when the draw at voice 3 gives 1. The voices lie two
            // scale degrees apart and stop an eighth of a quarter note before the bar ends, clear
            // of the next chord.
            for (int voice = 0; voice < 3 + random.nextInt (2); ++voice)
                addNote (track, channel, scaleNote (shape, chordDegree + voice * 2, 60), 70 + random.nextInt (30), barStart,
                         barTicks (shape) - shape.ppq / 8);
            continue;
        }
        const int notes = part == Part::bass ? shape.numerator * (1 + random.nextInt (2)) : 4 + random.nextInt (9);
        // Division rounds down so the notes stay inside the bar: 1920 ticks over 7 notes gives 274
        // each and leaves 2 ticks over.
        const int length = juce::jmax (shape.ppq / 8, barTicks (shape) / notes);
        for (int n = 0; n < notes; ++n)
        {
            const int degree = chordDegree + (part == Part::bass ? (n % 3 == 2 ? 4 : 0) : random.nextInt (8) - 2);
            addNote (track, channel, scaleNote (shape, degree, part == Part::bass ? 36 : 72), 60 + random.nextInt (60),
                     barStart + n * length, length * 3 / 4);
        }
    }
    return track;
}

juce::MidiFile generateFile (Part part, const Shape& shape, juce::Random& random)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (shape.ppq);
    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (60000000 / shape.bpm));
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (shape.numerator, shape.denominator));
    conductor.addEvent (juce::MidiMessage::endOfTrack(), shape.bars * barTicks (shape));
    file.addTrack (conductor);

    // A single melodic part takes a channel from 1 to 9 and an arrangement uses 2 to 4, which
    // leaves channel 10 to the drums.
    if (part == Part::drums)
        file.addTrack (drumTrack (shape, random));
    else if (part == Part::arrangement)
    {
        file.addTrack (drumTrack (shape, random));
        file.addTrack (melodicTrack (Part::bass, shape, 2, random));
        file.addTrack (melodicTrack (Part::chords, shape, 3, random));
        if (random.nextBool())
            file.addTrack (melodicTrack (Part::lead, shape, 4, random));
    }
    else
        file.addTrack (melodicTrack (part, shape, 1 + random.nextInt (9), random));
    for (int t = 0; t < file.getNumTracks(); ++t)
        const_cast<juce::MidiMessageSequence*> (file.getTrack (t))->updateMatchedPairs();
    return file;
}

Shape randomShape (juce::Random& random)
{
    static const int ppqs[] = { 96, 192, 480, 960 };
    static const int barCounts[] = { 1, 2, 4, 4, 8 };
    Shape shape {};
    shape.ppq = ppqs[random.nextInt (4)];
    shape.bpm = 70 + random.nextInt (106);
    const int metre = random.nextInt (10);
    shape.numerator = metre < 8 ? 4 : (metre == 8 ? 3 : 6);
    shape.denominator = metre == 9 ? 8 : 4;
    shape.bars = barCounts[random.nextInt (5)];
    shape.keyRoot = random.nextInt (12);
    shape.minor = random.nextBool();
    return shape;
}
} // namespace

GeneratedMidiTree::GeneratedMidiTree (int fileCount)
{
    folder = scratchFolder ("quillo-bench-tree-" + juce::String (fileCount));
    root = folder.getChildFile ("Library");
    juce::Random random (fileCount);
    files.ensureStorageAllocated (fileCount);
    juce::MemoryOutputStream bytes;
    for (int i = 0; i < fileCount; ++i)
    {
        const auto part = (Part) (random.nextInt (10) < 4 ? 0 : 1 + random.nextInt (4));
        const auto shape = randomShape (random);
        // The genre changes every 97 files and the subfolder number every 500: file 1000 lands
        // under Pop, in a subfolder ending in 2. The index in the name keeps names distinct.
        const auto genre = juce::String (genreFolders[(i / 97) % juce::numElementsInArray (genreFolders)]);
        const auto subfolder = juce::String (partFolders[(int) part == 0 ? 0 : (int) part]) + " " + juce::String (i / 500);
        juce::String name = genre + " " + juce::String (partFolders[(int) part]) + " " + juce::String (i);
        if (random.nextInt (3) != 0)
            name << " " << shape.bpm << "bpm";
        if (part != Part::drums && random.nextBool())
            name << " " << keyNames[shape.keyRoot] << (shape.minor ? "m" : "");
        const auto target = root.getChildFile (genre).getChildFile (subfolder).getChildFile (name + ".mid");

        bytes.reset();
        generateFile (part, shape, random).writeTo (bytes);
        target.getParentDirectory().createDirectory();
        // Only files that were written are listed, so the array can hold fewer than fileCount
        // entries.
        if (target.replaceWithData (bytes.getData(), bytes.getDataSize()))
            files.add (target);
    }
}

GeneratedMidiTree::~GeneratedMidiTree()
{
    folder.deleteRecursively();
}
} // namespace quillo::bench

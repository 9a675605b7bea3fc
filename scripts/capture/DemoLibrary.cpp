// Fills the library of the home it runs in for scripts/screenshot.sh: writes a folder of
// small generated MIDI files and adds it as Folders "+" does, through the window's own
// add-folder path, then waits for its scan. quillo_demo_library <folder> [timeout s].
// Runs on the display named by DISPLAY, before the Standalone opens the same library.
#include "library/browse/LibraryCounts.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/sidebar/SidebarController.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>

namespace
{
// A note timed in quarter-note beats from the start of its file: { 41, 0, 0.75 } turns on at tick
// 0 and off at tick 359, one tick short of 0.75 * 480.
struct Note
{
    int pitch;
    double beat;
    double beats;
};

// The notes may stand in any order, since the sequence sorts events by time: the snare roll lists
// beat 3.75 before beat 0. The list only refers to its elements, which live as long as the table
// because the table's own initialiser creates them.
struct DemoFile
{
    const char* path; // under the folder; the subfolder names carry the genre words
    // Counted from 1 to 16; 10 is the General MIDI drum channel.
    int channel;
    double bpm;
    // Quarter notes in a bar: with 3, the waltz's six beats make two bars.
    int numerator;
    std::initializer_list<Note> notes;
};

// One bar or two of each kind a library holds: drums, bass lines, chords, melodies, in
// several keys, metres and genre folders.
const DemoFile demoFiles[] = {
    { "Deep House/Kick 01.mid", 10, 124, 4, { { 36, 0, 0.5 }, { 36, 1, 0.5 }, { 36, 2, 0.5 }, { 36, 3, 0.5 }, { 42, 0.5, 0.25 }, { 42, 1.5, 0.25 }, { 42, 2.5, 0.25 }, { 42, 3.5, 0.25 } } },
    { "Deep House/Bass Line F minor.mid", 1, 124, 4, { { 41, 0, 0.75 }, { 41, 1, 0.5 }, { 44, 1.5, 0.5 }, { 46, 2.5, 0.5 }, { 48, 3, 1 } } },
    { "Deep House/Chords Am.mid", 1, 124, 4, { { 57, 0, 2 }, { 60, 0, 2 }, { 64, 0, 2 }, { 53, 2, 2 }, { 57, 2, 2 }, { 60, 2, 2 } } },
    { "Hip-Hop/Snare Roll.mid", 10, 90, 4, { { 38, 1, 0.25 }, { 38, 3, 0.25 }, { 38, 3.5, 0.25 }, { 38, 3.75, 0.25 }, { 36, 0, 0.5 }, { 36, 2.5, 0.5 } } },
    { "Hip-Hop/Keys Loop E minor.mid", 1, 90, 4, { { 52, 0, 2 }, { 55, 0, 2 }, { 59, 0, 2 }, { 48, 2, 2 }, { 52, 2, 2 }, { 55, 2, 2 } } },
    { "Soul/Rhodes Voicings Eb major.mid", 1, 98, 4, { { 51, 0, 2 }, { 55, 0, 2 }, { 58, 0, 2 }, { 62, 0, 2 }, { 56, 2, 2 }, { 60, 2, 2 }, { 63, 2, 2 } } },
    { "Soul/Lead Hook C# minor.mid", 1, 98, 4, { { 73, 0, 0.5 }, { 76, 0.5, 0.5 }, { 78, 1, 1 }, { 76, 2, 0.5 }, { 73, 2.5, 0.5 }, { 71, 3, 1 } } },
    { "Indie Rock/Power Chords D major.mid", 1, 132, 4, { { 50, 0, 1 }, { 57, 0, 1 }, { 55, 1, 1 }, { 62, 1, 1 }, { 57, 2, 2 }, { 64, 2, 2 } } },
    { "Synth Pop/Arpeggio G major.mid", 1, 118, 4, { { 67, 0, 0.5 }, { 71, 0.5, 0.5 }, { 74, 1, 0.5 }, { 79, 1.5, 0.5 }, { 74, 2, 0.5 }, { 71, 2.5, 0.5 }, { 67, 3, 1 } } },
    { "Synth Pop/Waltz Theme Bb major.mid", 1, 150, 3, { { 70, 0, 1 }, { 74, 1, 1 }, { 77, 2, 1 }, { 75, 3, 1.5 }, { 74, 4.5, 1.5 } } },
};

bool writeDemoFile (const juce::File& folder, const DemoFile& demo)
{
    constexpr int ticksPerBeat = 480;
    juce::MidiMessageSequence track;
    // MIDI stores a tempo as microseconds per quarter note: 150 bpm gives 400000, and 124 bpm
    // gives 483870 with its fraction cut.
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / demo.bpm)), 0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (demo.numerator, 4), 0);
    double end = 0;
    for (const auto& note : demo.notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (demo.channel, note.pitch, (juce::uint8) 100), note.beat * ticksPerBeat);
        // Ending a tick early keeps a repeated pitch apart: in the Am chords, pitch 57 goes off at
        // tick 959 and on again at 960.
        track.addEvent (juce::MidiMessage::noteOff (demo.channel, note.pitch), (note.beat + note.beats) * ticksPerBeat - 1);
        end = juce::jmax (end, note.beat + note.beats);
    }
    // The track runs to the full end of its latest note, tick 1920 where that is beat 4, rather
    // than to the note-off at 1919.
    track.addEvent (juce::MidiMessage::endOfTrack(), end * ticksPerBeat);
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerBeat);
    midi.addTrack (track);
    const auto file = folder.getChildFile (demo.path);
    if (! file.getParentDirectory().createDirectory())
        return false;
    juce::FileOutputStream out (file);
    // A FileOutputStream opens an existing file at its end, so a second run has to go back to 0
    // and truncate to replace the old file. The last argument selects MIDI type 0, the
    // single-track format.
    return out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && midi.writeTo (out, 0);
}

// Handles this thread's messages in slices of 20 ms while it waits; a plain sleep would hold them
// back. The condition is tested before the deadline, so one that already holds succeeds even with
// a timeout of 0.
bool pumpUntil (const std::function<bool()>& done, double seconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <folder> [timeout seconds]\n", argv[0]);
        return 2;
    }
    // Each of the two waits below gets the whole timeout, so a run may take twice as long. Text
    // that is not a number reads as 0.
    const double timeout = argc > 2 ? std::atof (argv[2]) : 60.0;
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    for (const auto& demo : demoFiles)
        if (! writeDemoFile (folder, demo))
        {
            std::fprintf (stderr, "could not write %s\n", demo.path);
            return 1;
        }

    int status = 0;
    {
        QuilloMasterProcessor processor;
        auto& library = processor.getLibraryOperations();
        const int expected = (int) std::size (demoFiles);
        // The calls further down dereference the connection, so nothing may go on before it
        // exists.
        if (! pumpUntil ([&] { return library.getConnection() != nullptr; }, timeout))
        {
            std::fprintf (stderr, "the library did not open\n");
            return 1;
        }
        {
            QuilloBrowseEditor editor (processor);
            editor.getSidebar().addFolderFromPath (folder);
            // The count could be reached while the scan still runs, and an idle scanner also
            // describes the time before a scan starts, so both must hold.
            const bool scanned = pumpUntil (
                [&] { return LibraryCounts::getMidiFileCount (*library.getConnection()) >= expected && ! library.libraryOpen().isLibraryScanning(); }, timeout);
            std::printf ("%s: %d of %d files in the library\n", folder.getFullPathName().toRawUTF8(), LibraryCounts::getMidiFileCount (*library.getConnection()),
                         expected);
            status = scanned ? 0 : 1;
        }
    }
    return status;
}

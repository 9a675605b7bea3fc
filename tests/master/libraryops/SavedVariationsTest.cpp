// Saving variations to the library: one dated session folder per processor, free
// names ("_1", "_2", ...), ".mid" in any case dropped once, AI files rewritten with
// track names, and the library asked to watch the generations root.
#include "app/paths/PathProvider.h"
#include "master/processor/MasterProcessor.h"
#include "master/transforms/GenerationsManager.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestTrack;

// Writes a source file whose tracks are called "Old 0", "Old 1" and so on, which lets a test tell
// rewritten track names from untouched ones. The pitch rises by one per track, from 60.
juce::File variation (const juce::String& name, int tracks)
{
    MidiFileBuilder builder;
    for (int t = 0; t < tracks; ++t)
        builder.track (TestTrack { "Old " + juce::String (t), t, -1, { { 60 + t, 0, 400 } }, {} });
    return builder.writeTo (quillo::test::TestHome::folder().getChildFile ("work/" + name));
}

// Gathers the name events in track order. A track without a name adds nothing and one with two
// names adds two entries, so comparing the whole list also catches an "Old" name left beside a new
// one.
juce::StringArray trackNames (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    midi.readFrom (in);
    juce::StringArray names;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (holder->message.isTrackNameEvent())
                names.add (holder->message.getTextFromTextMetaEvent());
    return names;
}

TEST (SavedVariations, SessionFolderIsNamedFromOneClockReadingAndKept)
{
    GenerationsManager generations (quillo::test::TestHome::folder().getChildFile ("Music/Quillo-Generations"));
    generations.clock = [] { return juce::Time (2025, 2, 14, 16, 5, 9); }; // months count from 0
    generations.startSessionIfNeeded();
    // The path has two levels, the date and then the time: 16:05:09 on 14 March gives "2025-03-14"
    // and below it "16-05_09".
    EXPECT_EQ (generations.getSessionFolder(),
               generations.getRoot().getChildFile ("2025-03-14").getChildFile ("16-05_09"));
    EXPECT_TRUE (generations.getSessionFolder().isDirectory());
    // The clock now stands on the next day at 00:01. A session that already exists must not be
    // renamed or moved, or one sitting's files would be spread over two folders.
    generations.clock = [] { return juce::Time (2025, 2, 15, 0, 1, 0); };
    generations.startSessionIfNeeded();
    EXPECT_EQ (generations.getSessionFolder().getFileName(), "16-05_09") << "kept after midnight";
}

TEST (SavedVariations, NamesAreFreeAndAiFilesGetTrackNames)
{
    auto processor = std::make_unique<QuilloMasterProcessor>();
    const auto source = variation ("take.mid", 1);
    // Three saves under one name must not overwrite each other: the first takes Groove.mid, the
    // next two become Groove_1.mid and Groove_2.mid.
    EXPECT_TRUE (processor->saveVariationToLibrary (source, "Groove.mid"));
    EXPECT_TRUE (processor->saveVariationToLibrary (source, "Groove.mid"));
    EXPECT_TRUE (processor->saveVariationToLibrary (source, "Groove.mid"));
    // The suffix is matched without regard to case, so "Bass.MID" is saved as Bass.mid.
    EXPECT_TRUE (processor->saveVariationToLibrary (source, "Bass.MID"));
    // "Lead.midi" does not end in ".mid", so nothing is dropped and the result is Lead.midi.mid.
    EXPECT_TRUE (processor->saveVariationToLibrary (source, "Lead.midi"));
    EXPECT_TRUE (processor->saveVariationToLibrary (source, "Brainstorm"));

    const auto session = processor->getGenerationsManager().getSessionFolder();
    // Two steps up from the session folder, past the time and the date, lies the generations root.
    EXPECT_EQ (session.getParentDirectory().getParentDirectory(), PathProvider::getMusicFolder().getChildFile ("Quillo-Generations"));
    for (const char* name : { "Groove.mid", "Groove_1.mid", "Groove_2.mid", "Bass.mid", "Lead.midi.mid", "Brainstorm.mid" })
        EXPECT_TRUE (session.getChildFile (name).existsAsFile()) << name;
    // "Brainstorm" holds the letters "ai" in lower case inside the word; the identical content
    // shows that the file was copied without new track names.
    EXPECT_TRUE (session.getChildFile ("Brainstorm.mid").hasIdenticalContentTo (source)) << "\"ai\" alone is no AI name";

    // For this name the first track takes the bare "AITrio" and the other three get their
    // instrument; the "Jam" of the file name does not reach the tracks.
    EXPECT_TRUE (processor->saveVariationToLibrary (variation ("trio.mid", 4), "AITrio Jam"));
    EXPECT_EQ (trackNames (session.getChildFile ("AITrio Jam.mid")),
               juce::StringArray ({ "AITrio", "AITrio Piano", "AITrio Bass", "AITrio Drums" }));
    // Here the first track is marked "(Meta)", the second takes the plain name, and the third gets
    // "Track 2", its index counted from 0.
    EXPECT_TRUE (processor->saveVariationToLibrary (variation ("basic.mid", 3), "AIBasic Melody"));
    EXPECT_EQ (trackNames (session.getChildFile ("AIBasic Melody.mid")),
               juce::StringArray ({ "AIBasic Melody (Meta)", "AIBasic Melody", "AIBasic Melody Track 2" }));
}

TEST (SavedVariations, AMissingSourceIsRefused)
{
    auto processor = std::make_unique<QuilloMasterProcessor>();
    const quillo::test::ScopedLogCapture log;
    EXPECT_FALSE (processor->saveVariationToLibrary (juce::File ("/nowhere/x.mid"), "x"));
    EXPECT_TRUE (log.contains ("saveVariationToLibrary: source not found: /nowhere/x.mid"));
    // The refusal comes before a session is started, so a failed save leaves no session name
    // behind.
    EXPECT_TRUE (processor->getGenerationsManager().getSessionName().isEmpty());
}
} // namespace

/*
 * Drives the panel's model directly, with no window, ports or message loop, and reads back its
 * state after each call. The stored config goes in through load() and comes out through
 * configFrom(), which merges the model's mode, reference and switch into it. The other tests
 * follow the recent list, the one-time restore, the playing flags, and the stale marks that tell
 * when a temporary file has to be written again. Real files are made just where the model looks at
 * the disk.
 */
#include "ui/chordfit/ChordFitPanelModel.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::File existingFile (const juce::String& name)
{
    auto file = quillo::test::TestHome::folder().getChildFile ("chordfitmodel").getChildFile (name);
    file.getParentDirectory().createDirectory();
    // The content is a mere stub: the restore test needs the path to exist, not readable MIDI.
    file.replaceWithText ("MThd");
    return file;
}

TEST (ChordFitPanelModel, ACardChoosesItsModeAndTurnsTheToolOnOnce)
{
    ChordFitPanelModel model;
    EXPECT_EQ (model.selectedMode(), 0) << "nearest by default";
    // The result tells whether this choice switched the tool on, so the second choice returns
    // false although it changes the mode.
    EXPECT_TRUE (model.chooseMode (2));
    EXPECT_EQ (model.getMappingMode(), "root");
    EXPECT_FALSE (model.chooseMode (1)) << "already on";
    EXPECT_EQ (model.selectedMode(), 1);
    // A mode name that belongs to no card selects none, shown as -1.
    model.setMappingMode ("other");
    EXPECT_EQ (model.selectedMode(), -1);
}

TEST (ChordFitPanelModel, TheCommittedConfigKeepsTheStoredRestAndForcesDrumsAndLoop)
{
    ChordFitPanelModel::Config stored;
    stored.enabled = false;
    stored.mappingMode = "scale";
    stored.referenceFile = "/refs/a.mid";
    stored.skipDrums = false;
    stored.loopReference = false;
    ChordFitPanelModel model;
    model.load (stored);
    EXPECT_EQ (model.getMappingMode(), "scale");
    EXPECT_EQ (model.getReferencePath(), "/refs/a.mid");

    auto data = std::make_shared<MidiAlgorithms::ChordFitData>();
    // 288 ticks at 96 per quarter make a bar of three beats, yet referenceBeatsPerBar() below
    // still answers 4 until it is told otherwise.
    data->ppq = 96;
    data->ticksPerBar = 288;
    model.setReference ("/refs/b.mid", data);
    model.setEnabled (true);
    const auto config = model.configFrom (stored);
    EXPECT_TRUE (config.enabled);
    EXPECT_EQ (config.mappingMode, "scale");
    EXPECT_EQ (config.referenceFile, "/refs/b.mid");
    EXPECT_EQ (config.referenceData, data);
    EXPECT_TRUE (config.skipDrums);
    EXPECT_TRUE (config.loopReference);
    // The chords' bar grid is four quarter notes whatever the file says; its picture
    // counts the bars the file's own time signature gives, until another file is chosen.
    EXPECT_DOUBLE_EQ (model.referenceBeatsPerBar(), 4.0);
    model.setReferenceBeatsPerBar (3.0);
    // Setting the same path again keeps the 3 beats; a different path, here the empty one, returns
    // to 4.
    model.setReference ("/refs/b.mid", data);
    EXPECT_DOUBLE_EQ (model.referenceBeatsPerBar(), 3.0);
    model.setReference ({}, nullptr);
    EXPECT_DOUBLE_EQ (model.referenceBeatsPerBar(), 4.0);
}

TEST (ChordFitPanelModel, RecentReferencesAreUniqueNewestFirstAndFiveAtMost)
{
    ChordFitPanelModel model;
    // Paths are compared by case. After /d.mid the list is d, c, A, a, b; /e.mid goes in front and
    // pushes out /b.mid, the entry picked longest ago.
    for (const auto* path : { "/a.mid", "/b.mid", "/a.mid", "/A.mid", "/c.mid", "/d.mid", "/e.mid" })
        model.rememberReference (path);
    EXPECT_EQ (model.getRecentRefs(), juce::StringArray ({ "/e.mid", "/d.mid", "/c.mid", "/A.mid", "/a.mid" }));
}

TEST (ChordFitPanelModel, TheFirstShowingBringsBackTheLatestReferenceOnlyWhenTheStoredOneIsGone)
{
    const auto latest = existingFile ("latest.mid").getFullPathName();
    const auto stored = existingFile ("stored.mid").getFullPathName();
    struct Case
    {
        const char* what;
        juce::String stored;
        juce::StringArray recent;
        juce::String expected;
    };
    // Just the newest recent entry is tried: in the third case an existing file stands second in
    // the list and is still not restored.
    const std::vector<Case> cases {
        { "stored gone", "/gone/ref.mid", { latest }, latest },
        { "stored there", stored, { latest }, {} },
        { "latest gone too", "/gone/ref.mid", { "/gone/latest.mid", latest }, {} },
        { "no recent", {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        ChordFitPanelModel model;
        model.setRecentRefs (c.recent);
        EXPECT_EQ (model.claimRestore (c.stored), c.expected) << c.what;
        EXPECT_TRUE (model.isAutoRestoreDone());
        // The claim is used up by the first call even when that call had nothing to restore.
        EXPECT_TRUE (model.claimRestore (c.stored).isEmpty()) << c.what << ": once";
    }
}

TEST (ChordFitPanelModel, TheAuditionsShowOnTheirThumbnails)
{
    struct Case
    {
        const char* what;
        std::function<void (ChordFitPanelModel&)> act;
        bool reference, preview, any;
    };
    const std::vector<Case> cases {
        { "none", [] (ChordFitPanelModel&) {}, false, false, false },
        { "reference", [] (ChordFitPanelModel& m) { m.referenceStarts(); }, true, false, true },
        { "preview", [] (ChordFitPanelModel& m) { m.previewStarts(); }, false, true, true },
        { "together", [] (ChordFitPanelModel& m) { m.bothStart(); }, true, true, true },
        { "together ended", [] (ChordFitPanelModel& m) { m.bothStart(); m.bothEnd(); }, false, false, false },
        { "reference ended", [] (ChordFitPanelModel& m) { m.referenceStarts(); m.referenceEnds(); }, false, false, false },
    };
    for (const auto& c : cases)
    {
        ChordFitPanelModel model;
        c.act (model);
        EXPECT_EQ (model.referenceShowsPlaying(), c.reference) << c.what;
        EXPECT_EQ (model.previewShowsPlaying(), c.preview) << c.what;
        EXPECT_EQ (model.anyPlaying(), c.any) << c.what;
    }

    ChordFitPanelModel model;
    model.previewStarts();
    // The flag separates a launch that has not sounded yet from one that has ended, so each start
    // must clear it.
    model.auditionSeenPlayingNow();
    EXPECT_TRUE (model.hasSeenAuditionPlaying());
    model.referenceStarts();
    EXPECT_FALSE (model.hasSeenAuditionPlaying()) << "a new launch waits again";
}

TEST (ChordFitPanelModel, ANewPreviewAsksForItsFilesAgain)
{
    ChordFitPanelModel model;
    EXPECT_FALSE (model.previewReady());
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    // One note-on without its note-off is enough for a preview to count as ready.
    model.setPreview (sequence, 480, 4.0);
    EXPECT_TRUE (model.previewReady());
    model.previewFileWritten (juce::File ("/tmp/preview.mid"));
    model.bothFileWritten (juce::File ("/tmp/both.mid"));
    EXPECT_FALSE (model.isPreviewFileStale());
    EXPECT_FALSE (model.isBothFileStale());

    // This marks the preview's own file alone; the new preview set below makes the combined file
    // stale too, since its notes are in there.
    model.previewFileChanged();
    EXPECT_TRUE (model.isPreviewFileStale());
    EXPECT_FALSE (model.isBothFileStale());

    model.setPreview (sequence, 480, 4.0);
    EXPECT_TRUE (model.isBothFileStale());
    model.clearPreview();
    EXPECT_FALSE (model.previewReady());
    EXPECT_EQ (model.getPreviewTempFile(), juce::File ("/tmp/preview.mid")) << "the old file is replaced when written again";
}
} // namespace

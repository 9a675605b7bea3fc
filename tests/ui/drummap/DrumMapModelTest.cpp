/*
 * Drives DrumMapModel without a window, from the rows and an inspected MIDI file to the values a
 * view shows. The usual path is setRows, setInspectedFile and then refreshPreview, which reads the
 * file and prepares the used keys, the step grid, the dim flags and the mapped sequence that later
 * calls return. The kit rows and the drum file are matched so that one row is not played and one
 * played note has no target, which lets hiding, dimming and mapping be told apart. The last test
 * also checks that files written by the model are removed with it.
 */
#include "ui/drummap/DrumMapModel.h"

#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

namespace
{
using quillo::ui::DrumMapModel;
using Row = DrumMapModel::Row;

// Note 46 has a target but is not in the drum file, and 42 is played but has target -1, meaning
// none. The order matters, as the tests address rows by index.
const std::vector<Row> modelKitRows { { 36, "Kick", 35, "Kick 2", "" }, { 38, "Snare", 40, "Snare 2", "" },
                                 { 42, "Hat", -1, "", "" }, { 46, "Open", 46, "Open", "" } };

// A temporary folder with a drum file playing 36 (step 0), 38 (beat 2) and 42 (beat 3) over one bar.
struct ModelDrumFile
{
    // At 480 ticks per beat and 8 steps per beat a step is 60 ticks, so 960 is step 16, 1440 is
    // step 24 and the last note at 1800 is step 30 of 32.
    ModelDrumFile()
    {
        folder.createDirectory();
        file = quillo::test::MidiFileBuilder()
                   .notes (9, { { 36, 0, 60, 120 }, { 38, 960, 60, 100 }, { 42, 1440, 60, 70 }, { 36, 1800, 60, 50 } })
                   .writeTo (folder.getChildFile ("groove.mid"));
    }
    ~ModelDrumFile() { folder.deleteRecursively(); }

    // The id ends up in the name of the preview file, as the last test shows with 9.
    LibraryBrowse::FileRecord record (juce::int64 id = 7) const
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = id;
        r.filePath = file.getFullPathName();
        return r;
    }

    juce::File folder = juce::File::createTempFile ("drummap-model");
    juce::File file;
};

TEST (DrumMapModel, ShownRowsStandForTheRowsInUse)
{
    ModelDrumFile drums;
    DrumMapModel model;
    model.setRows (modelKitRows);
    model.setInspectedFile (drums.record());
    model.refreshPreview();
    // The used keys come from the notes in the file and not from the rows, so row 3 with note 46
    // drops out of the visible ones.
    EXPECT_EQ (model.getUsedSourceKeys(), (std::set<int> { 36, 38, 42 }));
    EXPECT_EQ (model.getVisibleRows(), (std::vector<int> { 0, 1, 2 }));

    struct Case
    {
        bool hideUnused;
        int displayRow;
        int modelRow;
    };
    // Moving the unused row to the front makes shown and model indexes differ: with unused rows
    // hidden, shown row 0 is model row 1. In the old order both would agree and a mix-up would go
    // unnoticed.
    model.setRows ({ modelKitRows[3], modelKitRows[0], modelKitRows[1], modelKitRows[2] });
    model.rebuildVisibleRows();
    for (const auto& c : { Case { false, 0, 0 }, Case { false, 3, 3 }, Case { false, 4, -1 }, Case { false, -1, -1 },
                           Case { true, 0, 1 }, Case { true, 2, 3 }, Case { true, 3, -1 } })
    {
        // An index outside the shown rows gives -1, and the limit moves with the flag: shown row 3
        // exists among all four rows but not among the three in use.
        model.setHideUnused (c.hideUnused);
        EXPECT_EQ (model.modelRowFor (c.displayRow), c.modelRow) << c.hideUnused << " " << c.displayRow;
        EXPECT_EQ (model.getNumShownRows(), c.hideUnused ? 3 : 4);
    }

    // Deleting shown row 1 with unused rows hidden takes the snare, and the shown rows follow.
    EXPECT_TRUE (model.removeShownRow (1));
    // Shown row 1 was model row 2. The rows left are 46, 36 and 42, so the visible ones are now 1
    // and 2, and shown row 2 no longer exists.
    ASSERT_EQ (model.getRows().size(), 3u);
    for (const auto& row : model.getRows())
        EXPECT_NE (row.sourceNote, 38);
    EXPECT_EQ (model.getVisibleRows(), (std::vector<int> { 1, 2 }));
    EXPECT_FALSE (model.removeShownRow (2));
    EXPECT_EQ (model.getRows().size(), 3u);
}

TEST (DrumMapModel, CellEditsReachOnlyTheirCells)
{
    DrumMapModel model;
    model.setRows (modelKitRows);
    struct Case
    {
        int displayRow, columnId;
        juce::String typed;
        std::optional<juce::String> stored;
    };
    // Columns 2, 5 and 11 are the source name, the target name and the comment. The result is the
    // text as stored, which can differ from what was typed, or nullopt when the column takes no
    // text or the row does not exist.
    const Case cases[] = {
        { 0, 2, "  Bass, Drum ", juce::String ("Bass Drum") }, // trimmed, no comma left for the file
        { 1, 5, "Rim\nShot", juce::String ("RimShot") },
        { 2, 11, "left", juce::String ("left") },
        { 0, 1, "40", std::nullopt }, // the note columns have no text
        { 9, 2, "none", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (model.setCellText (c.displayRow, c.columnId, c.typed), c.stored) << c.displayRow << " " << c.columnId;
    EXPECT_EQ (model.getRows()[0].sourceInst, "Bass Drum");
    EXPECT_EQ (model.getRows()[1].targetInst, "RimShot");
    EXPECT_EQ (model.getRows()[2].comment, "left");
    EXPECT_EQ (model.getRows()[0].sourceNote, 36);

    // True sets the source note and false the target note. Rows run from 0 to 3, so 4 is refused.
    EXPECT_TRUE (model.setRowNote (1, true, 37));
    EXPECT_TRUE (model.setRowNote (1, false, 41));
    EXPECT_FALSE (model.setRowNote (4, true, 50));
    EXPECT_EQ (model.getRows()[1].sourceNote, 37);
    EXPECT_EQ (model.getRows()[1].targetNote, 41);
}

TEST (DrumMapModel, ConfigStatusAndCurrentFile)
{
    DrumMapModel model;
    EXPECT_EQ (model.statusText(), "") << "no rows, nothing to call valid";
    model.setRows (modelKitRows);
    model.setMappingName ("Kit.csv");
    model.setEnabled (true);
    const auto config = model.config();
    EXPECT_TRUE (config.enabled);
    EXPECT_TRUE (config.octaveEquivalence);
    EXPECT_EQ (config.activeFile, "Kit.csv");
    ASSERT_NE (config.data, nullptr);
    EXPECT_EQ (config.data->rows, modelKitRows);
    EXPECT_EQ (model.statusText(), "Valid");
    EXPECT_EQ (model.statusColour(), juce::Colour (0xff4caf50));
    // MIDI notes end at 127, so source note 128 is the one error, and it alone takes the status
    // away from Valid.
    model.addRow ({ 128, "Bad", 35, "", "" });
    EXPECT_EQ (model.statusText(), "1 errors");
    EXPECT_EQ (model.statusColour(), juce::Colour (0xffe04040));

    // None of these files is created, so the index has to be found from the names alone.
    const auto folder = juce::File::createTempFile ("drummap-files");
    model.setMappingFiles ({ folder.getChildFile ("A.csv"), folder.getChildFile ("Kit.csv") });
    EXPECT_EQ (model.indexOfCurrentFile(), 1);
    model.setMappingName ("kit.csv");
    EXPECT_EQ (model.indexOfCurrentFile(), -1) << "names compare exactly";
}

TEST (DrumMapModel, PreviewReadsTheSourceOncePerPath)
{
    ModelDrumFile drums;
    DrumMapModel model;
    model.setRows (modelKitRows);
    model.setInspectedFile (drums.record());
    auto change = model.refreshPreview();
    EXPECT_TRUE (change.sourceRead);
    EXPECT_TRUE (change.mapped);
    EXPECT_EQ (model.getLoadedSourcePath(), drums.file.getFullPathName());
    ASSERT_TRUE (model.getSourcePattern().has_value());
    EXPECT_EQ (model.getSourcePattern()->notes.size(), 4u);
    // The last note ends at tick 1860, which is beat 3.875, and the axis still spans the whole
    // bar.
    EXPECT_DOUBLE_EQ (model.getSequencerAxisBeats(), 4.0);
    ASSERT_NE (model.stepsOf (36), nullptr);
    // stepsOf gives a note's velocities by step, so the index is the start tick / 60, as in 960 /
    // 60 = 16. A note that the file does not play gives null, which callers must check for.
    EXPECT_EQ ((*model.stepsOf (36))[0], 120);
    EXPECT_EQ ((*model.stepsOf (38))[16], 100);
    EXPECT_EQ ((*model.stepsOf (42))[24], 70);
    EXPECT_EQ (model.stepsOf (46), nullptr);
    // The hat has no target: its note is the one dimmed.
    const auto dim = model.dimFlags();
    ASSERT_EQ (dim.size(), 4u);
    EXPECT_EQ (std::count (dim.begin(), dim.end(), 1), 1);
    // A MIDI sequence holds note-offs too, so only note-ons are collected. 36 becomes 35 both
    // times and 38 becomes 40.
    std::vector<int> mappedNotes;
    for (const auto* e : model.getMappedSequence())
        if (e->message.isNoteOn())
            mappedNotes.push_back (e->message.getNoteNumber());
    EXPECT_EQ (mappedNotes, (std::vector<int> { 35, 40, 42, 35 })) << "the hat without a target keeps its note";

    change = model.refreshPreview();
    EXPECT_FALSE (change.sourceRead) << "the same path is not read again";
    EXPECT_TRUE (change.mapped);
    // Dropping the remembered path forces a new read although the path has not changed.
    model.forgetLoadedSource();
    EXPECT_TRUE (model.refreshPreview().sourceRead);

    // A file without events maps nothing; no file clears the preview.
    const auto empty = drums.folder.getChildFile ("empty.mid");
    // This file can be read but yields no events, so sourceRead and mapped differ here.
    quillo::test::MidiFileBuilder().writeTo (empty);
    auto record = drums.record();
    record.filePath = empty.getFullPathName();
    model.setInspectedFile (record);
    change = model.refreshPreview();
    EXPECT_TRUE (change.sourceRead);
    EXPECT_FALSE (change.mapped);
    EXPECT_TRUE (model.getUsedSourceKeys().empty());
    EXPECT_FALSE (model.hasMappedVersion());

    // An empty record stands for no file: the loaded path and pattern must go, or the old file's
    // preview would stay up.
    model.setInspectedFile ({});
    change = model.refreshPreview();
    EXPECT_FALSE (change.sourceRead);
    EXPECT_FALSE (change.mapped);
    EXPECT_TRUE (model.getLoadedSourcePath().isEmpty());
    EXPECT_FALSE (model.getSourcePattern().has_value());
    EXPECT_TRUE (model.getSequencerSteps().empty());
    EXPECT_TRUE (model.dimFlags().empty());
}

TEST (DrumMapModel, AuditionStepsAndSeeks)
{
    ModelDrumFile drums;
    DrumMapModel model;
    model.setRows (modelKitRows);
    model.setInspectedFile (drums.record());
    model.refreshPreview();

    struct Case
    {
        bool playing, mapped;
        float position;
        bool originalChanged, mappingChanged, stepChanged;
        int step;
    };
    // The cases run in order on one model, and each change is judged against the state left by the
    // one before. The step is the position times 32, rounded down: 0.01 gives 0.32 and so step 0,
    // while 0.5 gives 16. Switching sides at 0.5 changes both play states but not the step.
    const Case cases[] = {
        { true, false, 0.0f, true, false, true, 0 },   // the original starts
        { true, false, 0.01f, false, false, false, 0 }, // within step 0
        { true, false, 0.5f, false, false, true, 16 },
        { true, true, 0.5f, true, true, false, 16 },   // the mapping takes over at the same place
        { false, true, 0.5f, false, true, true, -1 },  // stopped
    };
    for (const auto& c : cases)
    {
        const auto change = model.setAudition (c.playing, c.mapped, c.position);
        EXPECT_EQ (change.originalChanged, c.originalChanged) << c.position;
        EXPECT_EQ (change.mappingChanged, c.mappingChanged) << c.position;
        EXPECT_EQ (change.stepChanged, c.stepChanged) << c.position;
        EXPECT_EQ (model.getPlayStep(), c.step) << c.position;
        EXPECT_EQ (model.isPlaying (false), c.playing && ! c.mapped);
        EXPECT_EQ (model.isPlaying (true), c.playing && c.mapped);
    }

    // Stopped, a seek snaps to the pattern's loop (one bar); playing, to the clip's length.
    EXPECT_DOUBLE_EQ (model.seekSnap (0.3, false, 8.0), 0.25);
    // The original now plays, so its clip length counts: 0.3 * 8 = 2.4 goes to beat 2, or 0.25,
    // and 0.3 * 10 = 3 stays at 0.3. Asking for the mapping falls back to the 4-beat loop, where
    // 1.2 goes to beat 1, again 0.25.
    model.setAudition (true, false, 0.0f);
    EXPECT_DOUBLE_EQ (model.seekSnap (0.3, false, 8.0), 0.25);
    EXPECT_DOUBLE_EQ (model.seekSnap (0.3, false, 10.0), 0.3);
    EXPECT_DOUBLE_EQ (model.seekSnap (0.3, true, 10.0), 0.25) << "the mapping is not the one playing";
}

TEST (DrumMapModel, SoundingNotesAndOwnFiles)
{
    DrumMapModel model;
    model.noteStarted (36);
    model.noteStarted (36);
    model.noteStarted (42);
    model.noteEnded (36);
    model.noteEnded (50);
    // Starts are counted per note, so one end takes away one of the two 36s and the other keeps
    // sounding. The end for note 50, which was not started, changes nothing.
    EXPECT_EQ (model.getSoundingNotes(), (std::multiset<int> { 36, 42 }));

    ModelDrumFile drums;
    // Declared outside the block so that the paths can still be checked once the model that owns
    // the files is destroyed.
    juce::File preview, drag;
    {
        DrumMapModel owner;
        owner.setRows (modelKitRows);
        EXPECT_EQ (owner.mappedVersionFile(), juce::File()) << "nothing to drag before a preview";
        owner.setInspectedFile (drums.record (9));
        owner.refreshPreview();
        preview = owner.mappedVersionFile();
        EXPECT_EQ (preview.getFileName(), "drummap_preview_9.mid");
        ASSERT_TRUE (preview.existsAsFile());
        const auto written = preview.getLastModificationTime();
        EXPECT_EQ (owner.mappedVersionFile(), preview) << "written once per recompute";
        EXPECT_EQ (preview.getLastModificationTime(), written);
        // The preview is now due to be written again, but its name depends on the record's id, so
        // the path stays the same.
        owner.markPreviewFileStale();
        EXPECT_EQ (owner.mappedVersionFile(), preview);

        drag = owner.writeNoteDragFile (0);
        ASSERT_TRUE (drag.existsAsFile());
        const auto next = owner.writeNoteDragFile (1);
        ASSERT_TRUE (next.existsAsFile());
        EXPECT_FALSE (drag.existsAsFile()) << "the last drag file replaces the one before";
        // Points at the newer file, so that the last check covers one that still existed when the
        // model went. The notes are numbered 0 to 3, so asking for 4 gives no file.
        drag = next;
        EXPECT_EQ (owner.writeNoteDragFile (4), juce::File());
    }
    EXPECT_FALSE (preview.existsAsFile()) << "the model's files go with it";
    EXPECT_FALSE (drag.existsAsFile());
}
} // namespace

/*
 * Checks that SelectedFileModel carries one selection to what depends on it: the inspector, the
 * drawer panels, the table's missing-file mark, the audition port and the loop-region store. The
 * fixture wires a real model, store and inspector to fake audition and library ports, and records
 * panel and audition callbacks in one list, so that who was told and in what order can be compared
 * together. The selection is set by update with a file id, which loop edits and renames then act
 * on; id 0 means nothing selected. The last test calls the note rules directly, without the
 * fixture.
 */
#include "ui/inspector/SelectedFileModel.h"
#include "ui/session/WindowModel.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "ui/browse/FileTableModel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/drawer/DrawerSelection.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
using namespace quillo::ui;
using Model = SelectedFileModel;

juce::StringArray strings (std::initializer_list<juce::String> items)
{
    juce::StringArray result;
    for (const auto& item : items)
        result.add (item);
    return result;
}

// Two files on disk the fake library knows, the inspector, the live table model and a
// store in the test's own folder; each tool panel, following the selection as the
// drawer's do, writes into one list, in order.
class SelectedFileModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        midi = quillo::test::TestHome::folder().getChildFile ("selected-midi-" + juce::Uuid().toString());
        ASSERT_TRUE (midi.createDirectory());
        for (const auto* name : { "one.mid", "two.mid" })
        {
            const auto file = midi.getChildFile (name);
            quillo::test::MidiFileBuilder().notes (0, { { 36, 0, 480 }, { 67, 480, 480 } }).writeTo (file);
            Model::FileRecord record;
            record.found = true;
            // The id is added to ids only after this line, so the files get 11 and 12, in the
            // order path() uses: index 0 is one.mid.
            record.id = 11 + (std::int64_t) ids.size();
            record.filePath = file.getFullPathName();
            record.fileName = file.getFileName();
            record.tempo = 96;
            record.timeSignature = "3/4";
            record.description = "stored";
            library.files[record.id] = record;
            ids.push_back (record.id);
        }

        store = std::make_unique<LoopRegionStore> (midi.getChildFile ("loop_regions.json"));
        // The model is given the raw store pointer and lambdas that reach into the fixture, so the
        // store has to exist first.
        model = std::make_unique<Model> (Model::Owner { audition, library, inspector, selection(), windowModel.audition(),
                                                        store.get(), &pending, [this] { return &table; }, [this] { ++tableRepaints; },
                                                        [] { return true; }, [this] { calls.add ("audition ui"); } });
        // The position in this array is the panel's index, so its order must match
        // DrawerSelection's; otherwise a call is recorded under another panel's name.
        const char* names[] = { "split", "keyshift", "chordfit", "drummap", "groove", "analysis", "hooks", "rhythm", "variations" };
        std::array<DrawerSelection::Follower, DrawerSelection::panelCount> followers;
        // A follower has three callbacks: a file arrives, the selection is empty, the loop
        // changed. Each lambda keeps its own copy of the name, because the array is gone once
        // SetUp returns.
        for (int p = 0; p < DrawerSelection::panelCount; ++p)
            followers[(size_t) p] = { [this, n = juce::String (names[p])] (const Model::FileRecord& r, const juce::String&)
                                      { calls.add (n + " " + juce::String (r.id)); },
                                      [this, n = juce::String (names[p])] { calls.add (n + " empty"); },
                                      [this, n = juce::String (names[p])] { calls.add (n + " loop"); } };
        panels = std::make_unique<DrawerSelection> (selection());
        panels->follow (std::move (followers));
    }

    void TearDown() override
    {
        // Panels and model go while the store, the call list and the fakes still exist. The folder
        // goes last, after the store whose file lies in it.
        panels.reset();
        model.reset();
        store.reset();
        midi.deleteRecursively();
    }

    quillo::ui::FileSelection& selection() { return windowModel.selection(); }
    // The window's browser audition is this file.
    void auditionFile (juce::int64 fileId) { windowModel.audition().setWindowAudition (fileId, false); }

    juce::String path (int index) const { return midi.getChildFile (index == 0 ? "one.mid" : "two.mid").getFullPathName(); }

    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeLibraryPort library;
    WindowModel windowModel;
    juce::File midi;
    std::vector<std::int64_t> ids;
    quillo::ui::WindowWorkers workers;
    InspectorPanel inspector { workers, std::make_shared<std::atomic<bool>> (false) };
    FileTableModel table;
    std::map<juce::int64, juce::String> pending;
    std::unique_ptr<LoopRegionStore> store;
    std::unique_ptr<Model> model;
    std::unique_ptr<DrawerSelection> panels;
    juce::StringArray calls;
    int tableRepaints = 0;
};

TEST_F (SelectedFileModelTest, ASelectionReachesTheInspectorAndThePanelsInTheirOrder)
{
    // The two rows share an id but differ in rating, 2 against 4, so the inspector's rating tells
    // which row was used. The pending comment likewise differs from the record's own. The region
    // is stored before update, because update is what brings it into the selection.
    LibraryBrowse::BrowseRow current, cached;
    current.id = cached.id = ids[0];
    current.rating = 2;
    cached.rating = 4;
    cached.lastModified = 77;
    table.rows().setLocalRows ({ current });
    table.rows().insertPage (0, { cached });
    pending[ids[0]] = "not yet written";
    store->setRegion (path (0), 0.25f, 0.5f);

    model->update (ids[0]);
    const auto id = juce::String (ids[0]);
    EXPECT_EQ (calls, strings ({ "split " + id, "keyshift " + id, "chordfit " + id, "drummap " + id, "groove " + id,
                                           "analysis " + id, "hooks " + id, "rhythm " + id, "variations " + id, "audition ui" }));
    EXPECT_EQ (inspector.model().getRating(), 4) << "the cached page's row beats the current row";
    EXPECT_EQ (inspector.model().getFileStamp(), 77);
    EXPECT_EQ (inspector.model().getSavedNotes(), "not yet written") << "an unconfirmed comment wins over the stored one";
    EXPECT_TRUE (inspector.getAutoPlayToggle().getToggleState());
    EXPECT_EQ (audition.selectedFileTempo, 96.0);
    EXPECT_EQ (model->selectionNote, "Time signature 3/4");
    EXPECT_EQ (model->selectedFilePath, path (0));
    EXPECT_TRUE (selection().loopRegion().active);
    EXPECT_DOUBLE_EQ (inspector.getThumbnail().getModel().getLoopStart(), 0.25);
    EXPECT_EQ (selection().previewRevision(), 1);

    // A grid cell opened in Split and Variations keeps them while the selection stays.
    for (const auto panel : { DrawerSelection::Split, DrawerSelection::Variations })
        panels->hold (panel, ids[0], library.files[ids[0]]);
    // Cleared before each update, so the list shows what that update alone caused. Split and
    // Variations stay out of it while the id is 11 and hear again once it becomes 12.
    calls.clear();
    model->update (ids[0]);
    EXPECT_FALSE (calls.contains ("split " + id));
    EXPECT_FALSE (calls.contains ("variations " + id));
    calls.clear();
    model->update (ids[1]);
    EXPECT_TRUE (calls.contains ("split " + juce::String (ids[1]))) << "a new selection ends the holds";
    EXPECT_FALSE (selection().loopRegion().active) << "the new file has no region";

    calls.clear();
    model->update (0);
    // An empty selection reaches all nine panels in the same order, but not the audition UI
    // callback, which is absent from this list.
    EXPECT_EQ (calls, strings ({ "split empty", "keyshift empty", "chordfit empty", "drummap empty", "groove empty",
                                           "analysis empty", "hooks empty", "rhythm empty", "variations empty" }));
    EXPECT_FALSE (inspector.model().hasFile());
    EXPECT_TRUE (model->selectedFilePath.isEmpty());
    EXPECT_EQ (audition.selectedFileTempo, 0.0);
}

TEST_F (SelectedFileModelTest, AFileGoneFromDiskIsMarkedOncePerSelection)
{
    // Capture starts before the first update, whose log line is the one counted. The second update
    // of the same id must add none.
    const quillo::test::ScopedLogCapture log;
    ASSERT_TRUE (juce::File (path (1)).deleteFile());
    model->update (ids[1]);
    EXPECT_TRUE (model->selectedFileMissing);
    EXPECT_TRUE (inspector.getThumbnail().getModel().isFileMissing());
    EXPECT_EQ (table.listing.missingFileId, ids[1]);
    EXPECT_EQ (model->missingFileName, "two.mid");
    model->update (ids[1]);
    EXPECT_EQ (log.countStartingWith ("Selected file is gone from disk: " + path (1)), 1);

    // The path exists again, but as a folder, so the model has to test for a file and not for mere
    // existence. Selecting the other file in between clears the flag, so the last check sees a
    // fresh result.
    ASSERT_TRUE (juce::File (path (1)).createDirectory()) << "a folder in the file's place counts as gone";
    model->update (ids[0]);
    EXPECT_FALSE (model->selectedFileMissing);
    EXPECT_EQ (table.listing.missingFileId, 0);
    model->update (ids[1]);
    EXPECT_TRUE (model->selectedFileMissing);
}

TEST_F (SelectedFileModelTest, LoopEditsReachTheStoreThePanelsAndOnlyTheAuditionedFilesLoop)
{
    // What the engine makes of the loop it is given is the session's audition port's (its own test).
    model->update (ids[0]);
    // File 12 is auditioned while 11 is selected, so the edit goes to the store and six panels but
    // not to the playing loop. The keyshift, chordfit and rhythm panels are not told, and the
    // order differs from that of a new selection.
    auditionFile (ids[1]);
    calls.clear();
    model->loopChanged (ids[0], 0.25, 0.75);
    EXPECT_EQ (calls, strings ({ "drummap loop", "groove loop", "analysis loop", "split loop", "variations loop", "hooks loop" }));
    EXPECT_EQ (audition.browserLoopRegionChanges, 0) << "another file plays: its loop stays";
    EXPECT_FLOAT_EQ (store->findRegion (path (0))->end, 0.75f);

    auditionFile (ids[0]);
    model->loopChanged (ids[0], 0.25, 0.75);
    EXPECT_EQ (audition.browserLoopRegionChanges, 1);
    EXPECT_TRUE (audition.browserLoopRegion.active);
    EXPECT_DOUBLE_EQ (audition.browserLoopRegion.start, 0.25);
    EXPECT_DOUBLE_EQ (audition.browserLoopRegion.end, 0.75);

    // This close to both ends, the region counts as the whole file: the entry written for 0.25 to
    // 0.75 leaves the store, while the selection's region stays active.
    model->loopChanged (ids[0], 0.0005, 0.9995);
    EXPECT_FALSE (store->findRegion (path (0)).has_value()) << "a whole-file region is no entry";
    EXPECT_TRUE (selection().loopRegion().active);
    EXPECT_TRUE (audition.browserLoopRegion.active);
    EXPECT_DOUBLE_EQ (audition.browserLoopRegion.start, 0.0005) << "the audition takes it unchanged";
    EXPECT_DOUBLE_EQ (audition.browserLoopRegion.end, 0.9995);

    model->loopChanged (ids[0], 0.5, 0.5);
    EXPECT_FALSE (audition.browserLoopRegion.active) << "an empty region loops nothing";

    // With nothing selected (and nothing auditioned) a reset still resets.
    model->loopChanged (ids[0], 0.25, 0.75);
    // The edit just above puts an entry for one.mid back in the store, to be looked for at the end
    // of the test.
    model->update (0);
    auditionFile (0);
    calls.clear();
    const int changesBefore = audition.browserLoopRegionChanges;
    model->loopChanged (0, 0.1, 0.2);
    EXPECT_TRUE (calls.isEmpty()) << "a change needs a selected file";
    EXPECT_EQ (audition.browserLoopRegionChanges, changesBefore);
    // Makes the region active by hand, since the ignored loopChanged did not; otherwise the check
    // after the reset could pass with nothing to clear.
    selection().setLoopRegion (selection().loopRegion().start, selection().loopRegion().end, true);
    model->loopReset (0);
    EXPECT_FALSE (selection().loopRegion().active);
    EXPECT_EQ (calls.size(), 6);
    EXPECT_EQ (audition.browserLoopRegionChanges, changesBefore + 1) << "the reset reaches the audition too";
    EXPECT_FALSE (audition.browserLoopRegion.active);
    EXPECT_TRUE (store->findRegion (path (0)).has_value()) << "no selected path: the store keeps its entries";
}

TEST_F (SelectedFileModelTest, ABatchRenameCarriesTheRegionAndTheSelectedPath)
{
    model->update (ids[0]);
    model->loopChanged (ids[0], 0.25, 0.5);
    const auto renamed = midi.getChildFile ("renamed.mid").getFullPathName();
    juce::Array<std::pair<juce::String, juce::String>> moves;
    // The selected file's move comes second, behind one for another file, so the model has to
    // match on the old path. Nothing is renamed on disk here: loopKeysMoved works from the pairs
    // of old and new path.
    moves.add ({ path (1), midi.getChildFile ("x.mid").getFullPathName() });
    moves.add ({ path (0), renamed });
    model->loopKeysMoved (moves);
    EXPECT_EQ (model->selectedFilePath, renamed);
    EXPECT_FLOAT_EQ (store->findRegion (renamed)->start, 0.25f);
    EXPECT_FALSE (store->findRegion (path (0)).has_value());
    EXPECT_TRUE (selection().loopRegion().active) << "the loop record stays as it is";
}

// The first rule that applies wins: unreachable folder, then too many notes, then the metre. So
// 5000 notes in 3/4 give the folder note when offline and the count note when online. Exactly 4096
// notes still fit, so the metre note shows; 4/4 needs no note, and an empty metre reads as not
// analysed.
TEST (SelectedFileNote, TheNoteFollowsItsPrecedence)
{
    struct Case { bool online; int notes; const char* metre; const char* note; };
    for (const auto& c : { Case { true, 5000, "3/4", "Has 5000 notes - only the first 4096 play in a cell." },
                           Case { true, 4096, "3/4", "Time signature 3/4" },
                           Case { true, 10, "4/4", "" },
                           Case { true, 10, "", "Not analysed yet" },
                           Case { false, 5000, "3/4", "Folder is not reachable" } })
    {
        LibraryBrowse::FileRecord record;
        record.found = true;
        record.folderOnline = c.online;
        record.noteCount = c.notes;
        record.timeSignature = c.metre;
        EXPECT_EQ (SelectedFileModel::selectionNoteFor (record), juce::String (c.note)) << c.notes << " " << c.metre;
    }
}
} // namespace

// How a library file leaves the window changed: its render description from the
// tool settings and stored offsets, and the finished copy with its loop cut.
#include "ui/editor/BrowseEditor.h"

#include "app/settings/QuilloSettings.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/db/QuilloDatabase.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableModel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/files/ChangedCopies.h"
#include "ui/shell/inspector/InspectorArea.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class ChangedCopiesWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi");
        addMidiFiles (db, folder, addFolder (db, folder.getFullPathName()), { "Groove 07.mid", "Plain.mid" }, 3, 4);
        // The first file: key B, 96 BPM, 6/8, one octave and two semitones up.
        QuilloDatabase::Statement update (db.connection(), "UPDATE midi_files SET key = ?1, tempo = ?2, time_signature = ?3,"
                                                           " octave_offset = ?4, semitone_offset = ?5 WHERE id = ?6");
        ASSERT_TRUE (update);
        update.bind (1, juce::String ("B"));
        update.bind (2, (std::int64_t) 96);
        update.bind (3, juce::String ("6/8"));
        update.bind (4, (std::int64_t) 1);
        update.bind (5, (std::int64_t) 2);
        update.bind (6, ids[0]);
        ASSERT_TRUE (update.stepDone());
        QuilloDatabase::Statement second (db.connection(), "UPDATE midi_files SET key = 'no key', time_signature = '0/8' WHERE id = ?1");
        ASSERT_TRUE (second);
        second.bind (1, ids[1]);
        ASSERT_TRUE (second.stepDone());

        openWindow();
        ASSERT_TRUE (settleList());
    }

    void keyShiftTransposeToC()
    {
        auto config = processor->getKeyShiftConfig();
        config.enabled = true;
        config.algorithm = "transpose";
        config.targetRoot = 0;
        config.targetRootChosen = true;
        config.transposeScaleMode = "keep";
        processor->setKeyShiftConfig (config);
    }

};
} // namespace

TEST_F (ChangedCopiesWindow, TheSpecTakesOffsetsTempoMetreAndKeyFromTheLibrary)
{
    keyShiftTransposeToC();
    auto* model = editor->getBrowse().getLiveModel();

    // No table row: the record's offsets, plus the caller's shifts.
    model->rows().forEachLoadedRow ([] (LibraryBrowse::BrowseRow& row) { row.id = -row.id; });
    auto spec = editor->getBrowse().changedCopies().resolveDragRenderSpec (ids[0], paths[0], 0, 0, std::nullopt);
    EXPECT_EQ (spec.chain.semitones, 14);
    EXPECT_TRUE (spec.needsRender);
    EXPECT_EQ (spec.chain.keyShift.sourceRoot, 11);
    EXPECT_DOUBLE_EQ (spec.tempoBpm, 96.0);
    EXPECT_EQ (spec.timeSigNumerator, 6);
    EXPECT_EQ (spec.timeSigDenominator, 8);
    EXPECT_EQ (spec.displayName, "Groove 07 +1 octave +2 st_B_to_C");
    EXPECT_EQ (editor->getBrowse().changedCopies().resolveDragRenderSpec (ids[0], paths[0], 9, 1, std::nullopt).chain.semitones, (4 + 1) * 12 + 2 + 1);

    // A row of the table wins over the record, clamped to -4..4 and -11..11.
    model->rows().forEachLoadedRow ([this] (LibraryBrowse::BrowseRow& row)
    {
        row.id = -row.id;
        if (row.id == ids[0])
        {
            row.octaveOffset = 7;
            row.semitoneOffset = -15;
        }
    });
    spec = editor->getBrowse().changedCopies().resolveDragRenderSpec (ids[0], paths[0], 0, 0, std::nullopt);
    EXPECT_EQ (spec.chain.semitones, 37);
    EXPECT_TRUE (spec.displayName.startsWith ("Groove 07 +3 octaves +1 st")) << spec.displayName;

    // An unreadable key keeps the key shift off this file; "0/8" reads the file's metre.
    spec = editor->getBrowse().changedCopies().resolveDragRenderSpec (ids[1], paths[1], 0, 0, std::nullopt);
    EXPECT_FALSE (spec.chain.keyShift.sourceRootKnown);
    EXPECT_FALSE (spec.needsRender);
    EXPECT_EQ (spec.displayName, "Plain");
    EXPECT_DOUBLE_EQ (spec.tempoBpm, 120.0);
    EXPECT_EQ (spec.timeSigNumerator, 3);
    EXPECT_EQ (spec.timeSigDenominator, 4);

    // An explicit chain ignores the shifts and follows the same render rule.
    spec = editor->getBrowse().changedCopies().resolveDragRenderSpec (ids[1], paths[1], 2, 5, TransformChain {});
    EXPECT_EQ (spec.chain.semitones, 0);
    EXPECT_FALSE (spec.needsRender);
}

TEST_F (ChangedCopiesWindow, AChangedCopyIsRenderedCutAndNamed)
{
    juce::String name = "untouched";
    EXPECT_EQ (editor->getBrowse().changedCopies().changedExportFile (ids[1], name), juce::File());
    EXPECT_EQ (name, "untouched");
    EXPECT_EQ (editor->getBrowse().changedCopies().changedExportFile (987654, name), juce::File());

    auto& store = *editor->getInspectorArea().getLoopRegionStore();
    store.setRegion (paths[1], 0.0001f, 0.9999f);
    EXPECT_EQ (editor->getBrowse().changedCopies().changedExportFile (ids[1], name), juce::File());

    // The store keeps nothing at or under 0.001 from either end, so a clear trim.
    store.setRegion (paths[1], 0.25f, 1.0f);
    auto cut = editor->getBrowse().changedCopies().changedExportFile (ids[1], name);
    EXPECT_TRUE (cut.existsAsFile());
    EXPECT_NE (cut.getFullPathName(), paths[1]);
    EXPECT_EQ (name, "Plain_loop");

    // Stored offsets render a copy named after them.
    auto changed = editor->getBrowse().changedCopies().changedExportFile (ids[0], name);
    EXPECT_TRUE (changed.existsAsFile());
    EXPECT_NE (changed.getFullPathName(), paths[0]);
    EXPECT_EQ (name, "Groove 07 +1 octave +2 st");
    store.removeRegion (paths[1]);
}

TEST_F (ChangedCopiesWindow, AFileDragHandsTheDawChangedOrOriginalFiles)
{
    auto& store = *editor->getInspectorArea().getLoopRegionStore();
    store.setRegion (paths[1], 0.25f, 1.0f);
    const auto plain = processor->getDatabaseFile().getParentDirectory().getChildFile ("outside.mid");
    MidiFileBuilder().tempo (120).notes (0, { { 60, 0, 400, 100 } }).writeTo (plain);

    juce::DynamicObject::Ptr description = new juce::DynamicObject();
    description->setProperty ("paths", juce::Array<juce::var> { paths[0], paths[1], plain.getFullPathName() });
    description->setProperty ("dbIds", juce::Array<juce::var> { (juce::int64) ids[0], (juce::int64) ids[1] }); // shorter than "paths"
    const juce::var drag (description.get());
    juce::StringArray handed;
    bool canMove = true;
    EXPECT_TRUE (editor->shouldDropFilesWhenDraggedExternally ({ drag, editor.get(), {} }, handed, canMove));
    EXPECT_FALSE (canMove);
    ASSERT_EQ (handed.size(), 3);
    EXPECT_TRUE (juce::File (handed[0]).getFileName().startsWith ("Groove 07 +1 octave +2 st")) << handed[0];
    EXPECT_TRUE (juce::File (handed[1]).existsAsFile());
    EXPECT_EQ (juce::File (handed[1]).getFileNameWithoutExtension(), "Plain_loop");
    EXPECT_EQ (handed[2], plain.getFullPathName());

    store.removeRegion (paths[1]);
    handed.clear();
    EXPECT_TRUE (editor->shouldDropFilesWhenDraggedExternally ({ drag, editor.get(), {} }, handed, canMove));
    EXPECT_EQ (handed[1], paths[1]);

    handed.clear();
    EXPECT_FALSE (editor->shouldDropFilesWhenDraggedExternally ({ juce::var ("no object"), editor.get(), {} }, handed, canMove));
    EXPECT_TRUE (handed.isEmpty());
}

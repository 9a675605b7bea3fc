// How a library file leaves the window changed, on fake ports: its render description
// from the tool settings and the offsets the library port answers, and the finished
// copy with its loop cut. What the session's ports read from the processor for it is
// shown in tests/ui/session/Processor{Library,ToolSettings}PortTest.cpp.
#include "tests/support/FakeWindowRig.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "ui/browse/FileTableModel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/session/BrowseSource.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/files/ChangedCopies.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

class ChangedCopiesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        folder = quillo::test::freshFolder ("changed-copies");
        // Two short real files in 3/4; the library answers their records.
        for (const auto* name : { "Groove 07.mid", "Plain.mid" })
        {
            std::vector<TestNote> notes;
            for (int i = 0; i < 16; ++i)
                notes.push_back ({ 60 + i % 5, i * 480, 400, 100 });
            const auto file = MidiFileBuilder().tempo (120).timeSignature (3, 4).notes (0, notes).writeTo (folder.getChildFile (name));
            paths.add (file.getFullPathName());
        }
        // The first file: key B, 96 BPM, 6/8, one octave and two semitones up.
        rig.library.files[ids[0]] = record (ids[0], paths[0], "B", 96, "6/8", 1, 2);
        rig.library.files[ids[1]] = record (ids[1], paths[1], "no key", 0, "0/8", 0, 0);
        // The inspector publishes the stored loops.
        rig.model.selection().showDetails (nullptr, &loops);
    }

    void TearDown() override
    {
        rig.model.browseSource().showList (nullptr, nullptr);
        rig.model.selection().showDetails (nullptr, nullptr);
    }

    static LibraryBrowse::FileRecord record (std::int64_t id, const juce::String& path, const char* key, int tempo, const char* metre,
                                             int octave, int semitone)
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = id;
        r.filePath = path;
        r.fileName = juce::File (path).getFileName();
        r.key = key;
        r.tempo = tempo;
        r.timeSignature = metre;
        r.octaveOffset = octave;
        r.semitoneOffset = semitone;
        return r;
    }

    // The key shift's transposition to C as the session's port makes its parameters of it.
    void keyShiftTransposeToC()
    {
        auto& tools = rig.tools;
        tools.keyShift.enabled = true;
        tools.keyShift.algorithm = "transpose";
        tools.keyShift.targetRoot = 0;
        tools.keyShift.targetRootChosen = true;
        tools.keyShift.transposeScaleMode = "keep";
        tools.keyShiftParams.enabled = true;
        tools.keyShiftParams.algorithm = 0;
        tools.keyShiftParams.targetRoot = 0;
        tools.keyShiftParams.transposeScaleMode = "keep";
        tools.keyShiftParams.scaleIntervals = KeyShiftProcessor::getScaleIntervals ("major");
    }

    // The active tab's list showing these rows.
    void showRows (std::vector<LibraryBrowse::BrowseRow> rows)
    {
        list.rows().setLocalRows (std::move (rows));
        rig.model.browseSource().showList (&list, nullptr);
    }

    static LibraryBrowse::BrowseRow row (std::int64_t id, int octave, int semitone)
    {
        LibraryBrowse::BrowseRow r;
        r.id = id;
        r.octaveOffset = octave;
        r.semitoneOffset = semitone;
        return r;
    }

    QuilloSettings settings;
    quillo::test::FakeWindowRig rig { settings };
    juce::File folder;
    quillo::ui::LoopRegionStore loops { quillo::test::freshFolder ("changed-copies-loops").getChildFile ("loop_regions.json") };
    quillo::ui::FileTableModel list;
    const std::vector<std::int64_t> ids { 31, 32 };
    juce::StringArray paths;
};
} // namespace

TEST_F (ChangedCopiesWindow, TheSpecTakesOffsetsTempoMetreAndKeyFromTheLibrary)
{
    keyShiftTransposeToC();
    const quillo::ui::ChangedCopies copies (rig.context);

    // No list shown, then a list without the file's row: the record's offsets, plus the caller's shifts.
    for (const bool listShown : { false, true })
    {
        SCOPED_TRACE (listShown ? "a list without the row" : "no list");
        if (listShown)
            showRows ({ row (ids[1], 0, 0) });
        auto spec = copies.resolveDragRenderSpec (ids[0], paths[0], 0, 0, std::nullopt);
        EXPECT_EQ (spec.chain.semitones, 14);
        EXPECT_TRUE (spec.needsRender);
        EXPECT_EQ (spec.chain.keyShift.sourceRoot, 11);
        EXPECT_DOUBLE_EQ (spec.tempoBpm, 96.0);
        EXPECT_EQ (spec.timeSigNumerator, 6);
        EXPECT_EQ (spec.timeSigDenominator, 8);
        EXPECT_EQ (spec.displayName, "Groove 07 +1 octave +2 st_B_to_C");
        EXPECT_EQ (copies.resolveDragRenderSpec (ids[0], paths[0], 9, 1, std::nullopt).chain.semitones, (4 + 1) * 12 + 2 + 1);
    }
    EXPECT_TRUE (rig.library.calls.isEmpty()) << "only reads";

    // A row of the table wins over the record, clamped to -4..4 and -11..11.
    showRows ({ row (ids[1], 0, 0), row (ids[0], 7, -15) });
    auto spec = copies.resolveDragRenderSpec (ids[0], paths[0], 0, 0, std::nullopt);
    EXPECT_EQ (spec.chain.semitones, 37);
    EXPECT_TRUE (spec.displayName.startsWith ("Groove 07 +3 octaves +1 st")) << spec.displayName;

    // An unreadable key keeps the key shift off this file; "0/8" reads the file's metre.
    spec = copies.resolveDragRenderSpec (ids[1], paths[1], 0, 0, std::nullopt);
    EXPECT_FALSE (spec.chain.keyShift.sourceRootKnown);
    EXPECT_FALSE (spec.needsRender);
    EXPECT_EQ (spec.displayName, "Plain");
    EXPECT_DOUBLE_EQ (spec.tempoBpm, 120.0);
    EXPECT_EQ (spec.timeSigNumerator, 3);
    EXPECT_EQ (spec.timeSigDenominator, 4);

    // An explicit chain ignores the shifts and follows the same render rule.
    spec = copies.resolveDragRenderSpec (ids[1], paths[1], 2, 5, TransformChain {});
    EXPECT_EQ (spec.chain.semitones, 0);
    EXPECT_FALSE (spec.needsRender);
}

TEST_F (ChangedCopiesWindow, AChangedCopyIsRenderedCutAndNamed)
{
    const quillo::ui::ChangedCopies copies (rig.context);
    juce::String name = "untouched";
    EXPECT_EQ (copies.changedExportFile (ids[1], name), juce::File());
    EXPECT_EQ (name, "untouched");
    EXPECT_EQ (copies.changedExportFile (987654, name), juce::File()) << "a file the library does not know";

    loops.setRegion (paths[1], 0.0001f, 0.9999f);
    EXPECT_EQ (copies.changedExportFile (ids[1], name), juce::File());

    // The store keeps nothing at or under 0.001 from either end, so a clear trim.
    loops.setRegion (paths[1], 0.25f, 1.0f);
    auto cut = copies.changedExportFile (ids[1], name);
    EXPECT_TRUE (cut.existsAsFile());
    EXPECT_NE (cut.getFullPathName(), paths[1]);
    EXPECT_EQ (name, "Plain_loop");

    // Stored offsets render a copy named after them.
    auto changed = copies.changedExportFile (ids[0], name);
    EXPECT_TRUE (changed.existsAsFile());
    EXPECT_NE (changed.getFullPathName(), paths[0]);
    EXPECT_EQ (name, "Groove 07 +1 octave +2 st");
    loops.removeRegion (paths[1]);
}

// The browse area hands the DAW the changed copies of the files a drag carries, the cut
// of a file with a loop, and the others as they are.
TEST_F (ChangedCopiesWindow, AFileDragHandsTheDawChangedOrOriginalFiles)
{
    quillo::ui::BrowseController browse (rig.context, rig.model.browseSource(),
                                         quillo::ui::BrowseController::Window { [] { return std::pair (false, false); } });
    loops.setRegion (paths[1], 0.25f, 1.0f);
    const auto plain = folder.getChildFile ("outside.mid");
    MidiFileBuilder().tempo (120).notes (0, { { 60, 0, 400, 100 } }).writeTo (plain);

    juce::DynamicObject::Ptr description = new juce::DynamicObject();
    description->setProperty ("paths", juce::Array<juce::var> { paths[0], paths[1], plain.getFullPathName() });
    description->setProperty ("dbIds", juce::Array<juce::var> { (juce::int64) ids[0], (juce::int64) ids[1] }); // shorter than "paths"
    const juce::var drag (description.get());
    juce::StringArray handed;
    bool canMove = true;
    EXPECT_TRUE (browse.filesForExternalDrop (drag, handed, canMove));
    EXPECT_FALSE (canMove);
    ASSERT_EQ (handed.size(), 3);
    EXPECT_TRUE (juce::File (handed[0]).getFileName().startsWith ("Groove 07 +1 octave +2 st")) << handed[0];
    EXPECT_TRUE (juce::File (handed[1]).existsAsFile());
    EXPECT_EQ (juce::File (handed[1]).getFileNameWithoutExtension(), "Plain_loop");
    EXPECT_EQ (handed[2], plain.getFullPathName());

    loops.removeRegion (paths[1]);
    handed.clear();
    EXPECT_TRUE (browse.filesForExternalDrop (drag, handed, canMove));
    EXPECT_EQ (handed[1], paths[1]);

    // A file the library moved since the drag began goes from its new place.
    const auto moved = folder.getChildFile ("Moved.mid");
    ASSERT_TRUE (juce::File (paths[1]).copyFileTo (moved));
    rig.library.files[ids[1]].filePath = moved.getFullPathName();
    handed.clear();
    EXPECT_TRUE (browse.filesForExternalDrop (drag, handed, canMove));
    EXPECT_EQ (handed[1], moved.getFullPathName());

    handed.clear();
    EXPECT_FALSE (browse.filesForExternalDrop (juce::var ("no object"), handed, canMove));
    EXPECT_TRUE (handed.isEmpty());
    browse.stopQueryService();
}

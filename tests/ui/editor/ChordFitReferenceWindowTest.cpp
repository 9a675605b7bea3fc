// The Chord Fit tab's "Use selected" in the real window over a library the processor
// scanned itself: the scan stores each file's time to the millisecond, which the other
// views of the same file ask the pattern cache with.
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/libraryops/WatchedFolders.h"
#include "ui/browse/FileTableBox.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/toolkit/ToolHelpText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quillo::test;

namespace
{
class ChordFitReferenceWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("tunes");
        ASSERT_TRUE (folder.createDirectory());
        for (const auto* name : { "reel.mid", "jig.mid" })
            files.push_back (triads (folder.getChildFile (name)));
        ASSERT_EQ (processor->getLibraryOperations().watchedFolders().addWatchedFolder (folder).status, quillo::master::AddFolderStatus::Added);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return scanned(); }, failureDeadline)) << "the scan stores both files";
    }

    // Four bars of triads, its time half a second past a whole second, as files written
    // by a program mostly are (the framework reads whole seconds here).
    static juce::File triads (const juce::File& file)
    {
        std::vector<TestNote> notes;
        for (int bar = 0; bar < 4; ++bar)
            for (const int pitch : { 60, 64, 67 })
                notes.push_back ({ pitch + (bar % 2) * 5, bar * 1920, 1920, 100 });
        MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (file);
        const timespec times[2] = { { 1700000000, 500000000 }, { 1700000000, 500000000 } };
        EXPECT_EQ (utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
        return file;
    }

    bool scanned() const
    {
        QuilloDatabase db;
        if (! db.open (processor->getDatabaseFile()))
            return false;
        for (const auto& file : files)
            if (FileRecordReads::getMidiFileById (db, FileRecordReads::getMidiFileByPath (db, file.getFullPathName()).id).lastModified == 0)
                return false;
        return true;
    }

    juce::Point<int> rowPoint (int row) const
    {
        auto& table = editor->getBrowse().getFileTable();
        const auto r = table.getRowPosition (row, true);
        return editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 120));
    }

    // The Chord Fit tab of the drawer's strip, wherever the order puts it.
    juce::Point<int> chordFitTab() const
    {
        auto& strip = editor->getToolDrawer().getTabs();
        const auto order = strip.order();
        const auto slot = (int) (std::find (order.begin(), order.end(), (int) quillo::ui::ToolHelpText::Tool::ChordFit) - order.begin());
        return editor->getLocalPoint (&strip, strip.tabBounds (slot).getCentre());
    }

    juce::File folder;
    std::vector<juce::File> files;
};
} // namespace

TEST_F (ChordFitReferenceWindow, UseSelectedShowsTheFileInTheInspectorAndAsTheReference)
{
    auto& e = openWindow();
    ASSERT_TRUE (settleList());
    window->click (rowPoint (0));
    auto& inspector = e.getInspectorArea().getInspector();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile(); }, failureDeadline));
    const auto selected = inspector.model().getRecord();

    window->click (chordFitTab());
    auto* panel = e.getToolDrawer().chordFit();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->isShowing());
    auto& useSelected = panel->getUseSelectedButton();
    ASSERT_EQ (useSelected.getButtonText(), "Use selected '" + selected.fileName + "'");
    window->click (centreOf (useSelected));

    // Both pictures of the file come from the one extraction, and the window goes quiet.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.getThumbnail().getModel().hasPattern() && panel->getReferenceThumb().getModel().hasPattern(); },
                                    failureDeadline))
        << "the inspector and the reference show the pattern";
    EXPECT_EQ (panel->getModel().getReferencePath(), selected.filePath);
    EXPECT_EQ (processor->getChordFitConfig().referenceFile, selected.filePath);

    // Another row and back: each view still has its pattern at once, nothing reloads.
    window->click (rowPoint (1));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().getRecord().id != selected.id && inspector.getThumbnail().getModel().hasPattern(); },
                                    failureDeadline));
    window->click (rowPoint (0));
    EXPECT_TRUE (inspector.getThumbnail().getModel().hasPattern()) << "the pattern is still cached";
    EXPECT_TRUE (panel->getReferenceThumb().getModel().hasPattern());
}

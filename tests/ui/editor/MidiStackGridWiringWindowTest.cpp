// The window's callbacks on its grid: the selection it reports, and Send to
// Variations and Send to Split opening their tab on the cell's file.
#include "tests/ui/fileops/EditorWindowFixture.h"

#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/browse/BrowseController.h"

namespace
{
// Calls the grid's callbacks directly, without clicks, and checks what the window does in answer:
// which drawer tab opens, which panel holds the file and which tab number is stored. The test is
// one chain, since the file id 11 selected at its start is the one both panels later report being
// held over.
class MidiStackGridWiringWindow : public quillo::test::EditorWindowFixture
{
};

TEST_F (MidiStackGridWiringWindow, GridCallbacksReachTheWindow)
{
    if (editor == nullptr)
        return;
    auto* grid = editor->getToolDrawer().getMidiStackGrid();
    ASSERT_NE (grid, nullptr);
    // Checks that the window assigned each of these callbacks, two of which are called below.
    for (bool set : { (bool) grid->onShowSetMenu, (bool) grid->onRevealInLibrary, (bool) grid->onRateLibraryFile,
                      (bool) grid->onSendToVariations, (bool) grid->onSendToSplit })
        EXPECT_TRUE (set);
    editor->getBrowse().getSource().setSelectedFile (11, editor->getBrowse().getLiveState().selectionFromGalaxy);
    EXPECT_EQ (grid->getSelectedLibraryFileId(), 11);

    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    // Writes a real MIDI file, because a cell whose file does not exist is turned away, as the
    // Split step below shows.
    cell.filePath = quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (0, { { 60, 0, 480, 100 } })
                        .writeTo (quillo::test::TestHome::folder().getChildFile ("wired").getChildFile ("Cell.mid"))
                        .getFullPathName();
    cell.key = "G minor";

    grid->onSendToVariations (cell); // the drawer's stand-in takes the file until the panel exists
    EXPECT_EQ (editor->getToolDrawer().getActiveTab(), 1);
    const auto& panels = editor->getToolDrawer().getPanelSelection();
    EXPECT_TRUE (panels.isHeld (quillo::ui::DrawerSelection::Variations));
    EXPECT_EQ (panels.heldOver (quillo::ui::DrawerSelection::Variations), 11);

    // Only the path differs from the good cell, so the tab staying at 1 is due to the missing
    // file.
    auto gone = cell;
    gone.filePath = cell.filePath + ".gone";
    grid->onSendToSplit (gone); // a missing file changes nothing
    EXPECT_EQ (editor->getToolDrawer().getActiveTab(), 1);

    grid->onSendToSplit (cell);
    EXPECT_EQ (editor->getToolDrawer().getActiveTab(), 2);
    EXPECT_TRUE (panels.isHeld (quillo::ui::DrawerSelection::Split));
    EXPECT_EQ (panels.heldOver (quillo::ui::DrawerSelection::Split), 11);
    // A new settings object reads the tab back, and the default of -1 would show that none was
    // stored.
    EXPECT_EQ ((int) QuilloSettings().getValue ("drawerActiveTab", -1), 2);
}
} // namespace

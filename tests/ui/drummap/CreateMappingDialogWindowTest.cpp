/*
 * Checks how a new drum mapping is made, from the preset list and button texts up to clicks in a
 * real test window. The fixture sets a DrumMapPanel on fake ports into a host component; open()
 * clicks its create button and returns the modal overlay, whose card the tests then work on.
 * Results are read from the panel's model, the mapping folder and the fake tool settings. The
 * folder is emptied before each window test, so a count of its files starts at zero.
 */
#include "ui/drummap/CreateMappingDialog.h"

#include "app/settings/QuilloSettings.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "ui/drummap/DrumMapFiles.h"
#include "ui/drummap/DrumMapPanel.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using quillo::test::TestWindow;
using Row = DrumMapProcessor::DrumMapRow;

TEST (CreateMappingPresets, SortedByNameWithoutCaseAndTheButtonTextIsCut)
{
    // createTempFile() only chooses a path; creating "sub" makes the folder itself along with it.
    const auto folder = juce::File::createTempFile ("create-presets");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    // Only two of the four may be listed: notes.txt has another extension, and sub/x.csv lies one
    // folder deeper.
    for (auto name : { "b kit.csv", "A.csv", "notes.txt", "sub/x.csv" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("36,Kick,,,\r\n"));
    const auto presets = listCreatePresets (folder);
    ASSERT_EQ (presets.size(), 2);
    EXPECT_EQ (presets[0].getFileName(), "A.csv");
    EXPECT_EQ (presets[1].getFileName(), "b kit.csv");
    EXPECT_EQ (createPresetNames (presets), juce::StringArray ({ "(empty)", "A", "b kit" }));
    EXPECT_EQ (createPresetNames (listCreatePresets (folder.getChildFile ("missing"))), juce::StringArray ({ "(empty)" }));
    folder.deleteRecursively();

    // 36 letters and ".mid" make 40 characters, which still fit whole. One more and the name is
    // cut to its first 37 plus "...", which is 40 again.
    const juce::String forty = juce::String::repeatedString ("a", 36) + ".mid";
    EXPECT_EQ (createFromMidiButtonText (forty), "Create from '" + forty + "'");
    EXPECT_EQ (createFromMidiButtonText ("b" + forty), "Create from '" + ("b" + forty).substring (0, 37) + "...'");
}

class CreateMappingDialogWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        DrumMapFiles::mappingFolder().deleteRecursively();
        // Starts from an empty settings object, so nothing stored by an earlier test reaches the
        // panel.
        settings.writeObject (juce::var (new juce::DynamicObject()));
        panel = std::make_unique<DrumMapPanel> (tools, output, audition, settings,
                                                std::make_shared<std::atomic<bool>> (false));
        // The rows are deliberately out of note order, and note 90 lies above 81, the highest note
        // of the preview grid.
        const std::vector<Row> kit { { 38, "Snare", -1, "", "" }, { 36, "Kick", -1, "", "x" }, { 90, "High", -1, "", "" } };
        ASSERT_TRUE (DrumMapFileOps::writeMappingFile (DrumMapFiles::presetFolder().getChildFile ("Rock Kit.csv"), kit, nullptr));
        // The dialog covers the panel's top-most ancestor, as it covers the whole window in the editor.
        host.addAndMakeVisible (*panel);
        host.setSize (900, 560);
        panel->setBounds (host.getLocalBounds());
        window = std::make_unique<TestWindow> (host, 900, 560);
        TestWindow::pump();
    }

    void TearDown() override
    {
        // The window shows the host and the panel in it, so it is closed first. Both pointers are
        // null when SetUp() was skipped.
        window.reset();
        panel.reset();
    }

    // Null when nothing is modal or the modal component is of another type. The pointer is good
    // only until the dialog closes, so call this again for each new dialog.
    CreateMappingOverlay* open()
    {
        window->click (centreOf (panel->getCreateButton()));
        TestWindow::pump();
        return dynamic_cast<CreateMappingOverlay*> (juce::Component::getCurrentlyModalComponent());
    }

    // The test window takes clicks in its own coordinates, so points inside a component are
    // converted to the top-level component first.
    static juce::Point<int> inWindow (juce::Component& c, juce::Point<int> local)
    {
        return c.getTopLevelComponent()->getLocalPoint (&c, local);
    }

    static juce::Point<int> centreOf (juce::Component& c) { return inWindow (c, c.getLocalBounds().getCentre()); }

    // The settings, fake ports and host stand before the panel, which uses them, so that they are
    // destroyed after it.
    QuilloSettings settings;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeAuditionPort audition;
    juce::Component host;
    std::unique_ptr<DrumMapPanel> panel;
    std::unique_ptr<TestWindow> window;
};

TEST_F (CreateMappingDialogWindow, OnlyAPlainEscapeOrTheDimmedAreaCancels)
{
    auto* overlay = open();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &host);
    EXPECT_EQ (overlay->getBounds(), host.getLocalBounds());
    // 700 px centred in 900 puts the card at x 100; a height of 536 in 560 leaves 12 px above and
    // below.
    EXPECT_EQ (overlay->card.getBounds(), juce::Rectangle<int> ((900 - 700) / 2, 12, 700, 536));
    EXPECT_FALSE (overlay->card.midiButton.isEnabled());
    EXPECT_EQ (overlay->card.midiButton.getButtonText(), "(no MIDI file loaded)");
    EXPECT_EQ (overlay->card.separatorY, 12 + 32 + 4 + 24 + 28 + 8);

    // Escape with Shift held is not taken by the dialog, so press() returns false. The next click
    // lies just inside the card's left edge and must not cancel either.
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    window->click (inWindow (overlay->card, { 6, 200 }));
    TestWindow::pump();
    ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), overlay);

    // The card starts at (100, 12), so (4, 4) is on the dimmed area.
    window->click ({ 4, 4 });
    TestWindow::pump();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (panel->getCreateOverlay(), nullptr);

    ASSERT_NE (open(), nullptr);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    TestWindow::pump();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (DrumMapFiles::listMappingFiles (DrumMapFiles::mappingFolder()).size(), 0); // nothing written
    EXPECT_TRUE (tools.drumMap.activeFile.isEmpty()) << "and no mapping made current";
}

TEST_F (CreateMappingDialogWindow, APresetPairOrTheLoadedFileBecomesTheCurrentMapping)
{
    auto* overlay = open();
    ASSERT_NE (overlay, nullptr);
    auto& card = overlay->card;
    // A combo box id of 0 means no selection, so the ids are list positions plus 1. Should "Rock
    // Kit" be missing, indexOf() gives -1, the id becomes 0 and no index is found, which the
    // assertion below catches.
    const int rock = card.sourceBox.indexOfItemId (createPresetNames (listCreatePresets (DrumMapFiles::presetFolder()))
                                                       .indexOf ("Rock Kit") + 1);
    ASSERT_GT (rock, 0);
    card.sourceBox.setSelectedItemIndex (rock, juce::sendNotificationSync);
    EXPECT_EQ (card.sourcePreview.presetName, "Rock Kit");
    // Note 90 counts as used although the grid has no cell for it.
    EXPECT_EQ (card.sourcePreview.usedNotes, (std::set<int> { 36, 38, 90 }));
    EXPECT_EQ (card.targetPreview.presetName, "(empty)");
    TestWindow::pump();
    // Note 36 is row 5, column 5 of the grid under the 25 px header and its 5 px gap; 81 is top-left.
    EXPECT_EQ (window->colourAt (inWindow (card.sourcePreview, { 5 * 40 + 3, 30 + 5 * 40 + 3 })), juce::Colour (0xffcc6600));
    // This is the cell of note 81, which the kit does not use, so it keeps the grey of an unused
    // one.
    EXPECT_EQ (window->colourAt (inWindow (card.sourcePreview, { 3, 33 })), juce::Colour (0xff444444));

    window->click (centreOf (card.createButton));
    TestWindow::pump();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (panel->getCreateOverlay(), nullptr);
    // The name joins source and target, with the space in "Rock Kit" turned into an underscore.
    EXPECT_EQ (panel->model().getMappingName(), "Rock_Kit_to_Empty.csv");
    ASSERT_EQ (panel->model().getRows().size(), 3u);
    // The preset file began with note 38; the mapping's first row is 36.
    EXPECT_EQ (panel->model().getRows()[0], (Row { 36, "Kick", -1, "", "x" }));
    EXPECT_TRUE (DrumMapFiles::mappingFolder().getChildFile ("Rock_Kit_to_Empty.csv").existsAsFile());
    EXPECT_EQ (tools.drumMap.activeFile, "Rock_Kit_to_Empty.csv");
    ASSERT_NE (tools.drumMap.data, nullptr) << "the mapping's rows go to the drum map with its name";

    const auto temp = juce::File::createTempFile ("create-midi");
    const auto midi = quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 60, 90 } }).writeTo (temp.getChildFile ("My Beat.mid"));
    {
        // The inspected file is copied, changed and set back as a whole. With found and a path
        // set, the button that was disabled in the first test now offers this file.
        auto inspected = panel->model().getInspectedFile();
        inspected.found = true;
        inspected.filePath = midi.getFullPathName();
        panel->model().setInspectedFile (inspected);
    }
    overlay = open();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->card.midiButton.getButtonText(), "Create from 'My Beat.mid'");
    window->click (centreOf (overlay->card.midiButton));
    TestWindow::pump();
    // Only the start of the name is checked, as the part after the underscore is not fixed here.
    EXPECT_TRUE (panel->model().getMappingName().startsWith ("My Beat_"));
    // The file holds a single note, 60, whose General MIDI percussion name fills the row.
    EXPECT_EQ (panel->model().getRows(), (std::vector<Row> { { 60, "Hi Bongo", -1, "", "" } }));
    temp.deleteRecursively();
}

TEST_F (CreateMappingDialogWindow, APanelDestroyedUnderTheDialogTakesItAlong)
{
    ASSERT_NE (open(), nullptr);
    // The overlay is a child of the host and not of the panel, so destroying the panel does not
    // remove it by itself; the panel has to take it down, or it would stay modal.
    window.reset();
    panel.reset();
    TestWindow::pump();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
} // namespace

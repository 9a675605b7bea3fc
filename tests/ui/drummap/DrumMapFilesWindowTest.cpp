/*
 * Runs a real DrumMapPanel in a test window on real mapping files, and checks that renaming,
 * deleting, saving and creating keep the folder, the model, the mapping box, the stored setting
 * and the fake tool settings port in step. The fixture rebuilds the folder and the settings before
 * the panel exists, so each test starts with Rock.csv current and Jazz.csv beside it. Tests call
 * the panel's apply methods directly or go through the menu and its dialogs, then read the results
 * back. Refusals show up as modal dialogs, so the checks pump the message loop before looking for
 * one.
 */
#include "ui/drummap/DrumMapPanel.h"

#include "app/settings/QuilloSettings.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "tests/core/LogLines.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/drummap/DrumMapFiles.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using quillo::test::TestWindow;
using Row = DrumMapProcessor::DrumMapRow;

TEST (DrumMapSaveNames, LegalNamesWithTheCsvEnding)
{
    EXPECT_EQ (DrumMapModel::saveFileNameFor ("Drums"), "Drums.csv");
    EXPECT_EQ (DrumMapModel::saveFileNameFor ("Drums.CSV"), "Drums.CSV");
    EXPECT_EQ (DrumMapModel::saveFileNameFor ("a/b:c"), "abc.csv");
    EXPECT_EQ (DrumMapModel::saveFileNameFor ("  Rock Kit  "), "Rock Kit.csv");
}

class DrumMapFilesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        folder = DrumMapFiles::mappingFolder();
        // The folder lies outside the fixture, so files left by an earlier test would change the
        // counts in the mapping box and the names that are still free.
        folder.deleteRecursively();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        ASSERT_TRUE (folder.createDirectory());
        for (auto name : { "Rock.csv", "Jazz.csv" })
            ASSERT_TRUE (DrumMapFileOps::writeMappingFile (folder.getChildFile (name), rows, nullptr));
        // Has to be stored before the panel is built, because the tests expect it to open with
        // this mapping and its row loaded.
        settings.setBrowseDrumMapSelectedMapping ("Rock.csv");
        panel = std::make_unique<DrumMapPanel> (tools, output, audition, settings,
                                                std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*panel, 900, 560);
        TestWindow::pump();
    }

    // gtest runs this even when SetUp skipped or failed an assertion, so it must cope with a null
    // panel and window. The window was built on the panel and therefore goes first.
    void TearDown() override
    {
        closeDialog();
        window.reset();
        panel.reset();
    }

    // The one-button report, when one is open; its presence is the answer.
    bool closeDialog()
    {
        TestWindow::pump();
        auto* dialog = juce::Component::getCurrentlyModalComponent();
        if (dialog == nullptr)
            return false;
        // Leaving the modal state only starts the closing; the second pump lets the dialog's
        // callbacks run, so the next closeDialog does not find the same one.
        dialog->exitModalState (0);
        TestWindow::pump();
        return true;
    }

    // Reads the enabled flags in menu order. Separators are left out, so the indexes are rename 0,
    // delete 1 and show folder 2.
    std::vector<bool> menuEnabled() const
    {
        std::vector<bool> enabled;
        auto menu = panel->buildMappingMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                enabled.push_back (it.getItem().isEnabled);
        menu.setLookAndFeel (nullptr);
        return enabled;
    }

    // Written to both Rock.csv and Jazz.csv, so a test that must tell the two apart by content has
    // to edit a row first.
    const std::vector<Row> rows { { 36, "Kick", 35, "", "" } };
    juce::File folder;
    // The panel is built on the settings and the ports, so they are declared before it and
    // destroyed after it.
    QuilloSettings settings;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeAuditionPort audition;
    std::unique_ptr<DrumMapPanel> panel;
    std::unique_ptr<TestWindow> window;
};

TEST_F (DrumMapFilesWindow, MenuRenameAndSaveAs)
{
    EXPECT_EQ (menuEnabled(), (std::vector<bool> { true, true, true }));
    {
        auto menu = panel->buildMappingMenu();
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                texts.add (it.getItem().text);
        menu.setLookAndFeel (nullptr);
        EXPECT_EQ (texts, juce::StringArray ({ "Rename...", "Delete...", "Show Mapping Folder in File Manager" })) << "as this desktop says it";
    }
    panel->model().setMappingName ("Held.csv"); // only the drum-map setting knows it, no file has it
    EXPECT_EQ (menuEnabled(), (std::vector<bool> { false, false, true }));
    panel->model().setMappingName ("Rock.csv");

    // On a file system that ignores case the new name already exists as the file itself, so this
    // must not count as a clash. The change has to reach the model, the folder, the setting and
    // the port alike.
    panel->applyRename ("Rock.csv", "rock"); // letter case only
    EXPECT_EQ (panel->model().getMappingName(), "rock.csv");
    EXPECT_TRUE (folder.getChildFile ("rock.csv").existsAsFile());
    EXPECT_EQ (settings.getValue ("browseDrumMapSelectedMapping", "").toString(), "rock.csv");
    EXPECT_EQ (tools.drumMap.activeFile, "rock.csv");
    EXPECT_FALSE (closeDialog());
    // Typed without its ending and in another case, JAZZ still clashes with Jazz.csv, so a rename
    // cannot replace another mapping.
    panel->applyRename ("rock.csv", "JAZZ");
    EXPECT_TRUE (closeDialog()); // "A mapping with this name already exists."
    EXPECT_EQ (panel->model().getMappingName(), "rock.csv");
    // The name the mapping already has is accepted quietly and is no clash with itself.
    panel->applyRename ("rock.csv", "rock");
    EXPECT_FALSE (closeDialog());
    // CON is a reserved device name on Windows, and the test expects it to be refused whatever the
    // platform.
    panel->applyRename ("rock.csv", "CON"); // no legal form
    EXPECT_TRUE (closeDialog());
    panel->applyRename ("gone.csv", "Other"); // nothing to move
    EXPECT_TRUE (closeDialog());
    EXPECT_EQ (panel->model().getMappingName(), "rock.csv");
    EXPECT_FALSE (folder.getChildFile ("Other.csv").exists());

    juce::String proposed;
    std::function<void (juce::String)> finish;
    // The hook takes the dialog's place: it keeps the proposed name, given without .csv, and the
    // callback, so the test can answer later through finish.
    panel->onRequestSaveAs = [&] (juce::String initial, std::function<void (juce::String)> done)
    {
        proposed = initial;
        finish = std::move (done);
    };
    panel->showSaveAsDialog();
    EXPECT_EQ (proposed, "rock");
    // Slash and colon are dropped and the ending is added, giving abc.csv. The box must show the
    // new file as well, so the list has to be refreshed after the write.
    finish ("a/b:c");
    EXPECT_EQ (panel->model().getMappingName(), "abc.csv");
    EXPECT_TRUE (folder.getChildFile ("abc.csv").loadFileAsString().startsWith ("# Quillo Drum Mapping v1.0\r\n"));
    EXPECT_EQ (panel->getMappingBox().getText(), "abc.csv");

    // A write that fails keeps the current name.
    auto edited = panel->model().getRows();
    // A comma would split the CSV field, which is what makes this write fail. setRows takes the
    // text as given, unlike setCellText, which strips commas.
    edited[0].comment = "x,y";
    panel->model().setRows (edited);
    panel->writeMappingToFile ("Broken");
    EXPECT_TRUE (closeDialog());
    EXPECT_EQ (panel->model().getMappingName(), "abc.csv");
    EXPECT_FALSE (folder.getChildFile ("Broken.csv").exists());

    // Without a current mapping there is no name to propose, so the fallback applies.
    panel->model().setMappingName ({});
    panel->showSaveAsDialog();
    EXPECT_EQ (proposed, "DrumMap");
}

TEST_F (DrumMapFilesWindow, DeletingTheCurrentOrAnotherMapping)
{
    // Another mapping's file goes while the loaded one stays: rows and name are untouched and only
    // the box loses an entry.
    panel->applyDelete ("Jazz.csv");
    EXPECT_FALSE (folder.getChildFile ("Jazz.csv").exists());
    EXPECT_EQ (panel->model().getRows(), rows);
    EXPECT_EQ (panel->getMappingBox().getNumItems(), 1);
    EXPECT_EQ (panel->getMappingBox().getText(), "Rock.csv");

    panel->applyDelete ("Rock.csv");
    EXPECT_FALSE (folder.getChildFile ("Rock.csv").exists());
    EXPECT_TRUE (panel->model().getRows().empty());
    EXPECT_TRUE (panel->model().getMappingName().isEmpty());
    EXPECT_EQ (panel->getMappingBox().getNumItems(), 0);
    // The default x would come back if the key were missing, so an empty result shows that the
    // empty name was really stored.
    EXPECT_EQ (settings.getValue ("browseDrumMapSelectedMapping", "x").toString(), "");
    // The port must receive the emptied map as well, or it would keep the rows of a deleted
    // mapping.
    EXPECT_TRUE (tools.drumMap.data->rows.empty());

    panel->applyDelete ("Rock.csv"); // already gone
    EXPECT_TRUE (closeDialog());
}
// The menu's rename and delete ask in dialogs that name the mapping, and a refused or
// failed step says why in the mapping's own words.
TEST_F (DrumMapFilesWindow, TheRenameAndDeleteDialogsSayWhatHappens)
{
    using quillo::test::answerNewestDialog;
    using quillo::test::newestDialogText;
    // Picks a menu item, 1 for rename and 2 for delete, and pumps so that the dialog is up before
    // its text is read. The text comes back as title, bar and message.
    const auto ask = [&] (int item)
    {
        panel->mappingMenuChosen (item);
        TestWindow::pump();
        return newestDialogText (*panel);
    };
    EXPECT_EQ (ask (1), "Rename Mapping|Enter a new name for the mapping:");
    answerNewestDialog (*panel, "Cancel");
    EXPECT_TRUE (folder.getChildFile ("Rock.csv").existsAsFile());

    struct Case
    {
        const char* typed;
        const char* told; // empty: no message
    };
    for (const auto& c : { Case { "jazz", "Rename Mapping|A mapping with this name already exists." },
                           Case { "CON", "Rename Mapping|This name cannot be used as a file name." }, Case { "Rock", "" } })
    {
        // Each round opens a new rename dialog, since the answer closes the one before. Rock is
        // the current name without its ending, so it ends with no message and no change.
        ask (1);
        answerNewestDialog (*panel, "Rename", c.typed);
        EXPECT_EQ (newestDialogText (*panel), juce::String (c.told)) << c.typed;
        closeDialog();
        EXPECT_EQ (panel->model().getMappingName(), "Rock.csv") << c.typed;
    }
    ask (1);
    answerNewestDialog (*panel, "Rename", "Rock Kit");
    EXPECT_EQ (panel->model().getMappingName(), "Rock Kit.csv");
    EXPECT_EQ (panel->getMappingBox().getText(), "Rock Kit.csv");

    EXPECT_EQ (ask (2), "Delete Mapping|Move \"Rock Kit.csv\" to the Trash? Projects that use this mapping will lose it.");
    answerNewestDialog (*panel, "Cancel");
    EXPECT_TRUE (folder.getChildFile ("Rock Kit.csv").existsAsFile());
    ask (2);
    ASSERT_TRUE (folder.getChildFile ("Rock Kit.csv").deleteFile()); // gone outside the plug-in meanwhile
    answerNewestDialog (*panel, "Delete");
    EXPECT_EQ (newestDialogText (*panel), "Delete Mapping|Could not move the mapping file to the Trash.");
    closeDialog();
    // A failed delete clears nothing: the rows stay in memory although their file is gone.
    EXPECT_EQ (panel->model().getRows(), rows);

    // Save As onto an existing mapping's name replaces it without asking.
    panel->onRequestSaveAs = [] (juce::String, std::function<void (juce::String)> done) { done ("Jazz"); };
    auto edited = rows;
    // Both files start with target 35, so 38 in the file read back proves that Jazz.csv was
    // rewritten and not merely selected.
    edited[0].targetNote = 38;
    panel->model().setRows (edited);
    panel->showSaveAsDialog();
    EXPECT_FALSE (closeDialog());
    EXPECT_EQ (panel->model().getMappingName(), "Jazz.csv");
    EXPECT_EQ (DrumMapProcessor::Parser::parseCSV (folder.getChildFile ("Jazz.csv").loadFileAsString(), nullptr), edited);
}

TEST_F (DrumMapFilesWindow, CreatingFromPresetsAndMidiTakesAFreeName)
{
    const auto presets = DrumMapFiles::listMappingFiles (folder.getChildFile ("presets"));
    // The preset is looked up by file, because its place in the list depends on which other
    // presets there are.
    const int gm = presets.indexOf (folder.getChildFile ("presets").getChildFile ("Standard_GeneralMIDI.csv"));
    ASSERT_GE (gm, 0);
    // The first argument picks the kind, 1 from presets and 2 from a MIDI file. The last two pick
    // source and target, where 0 is Empty and preset i is i + 1, hence gm + 1.
    panel->applyCreateResult (1, presets, {}, gm + 1, 0);
    EXPECT_EQ (panel->model().getMappingName(), "Standard_GeneralMIDI_to_Empty.csv");
    // The General MIDI percussion map has 47 notes, 35 to 81, so row 1 is note 36. With an Empty
    // target its target note is -1, meaning none.
    ASSERT_EQ (panel->model().getRows().size(), 47u);
    EXPECT_EQ (panel->model().getRows()[1], (Row { 36, "Bass Drum 1", -1, "", "" }));
    panel->applyCreateResult (1, presets, {}, gm + 1, 0);
    EXPECT_EQ (panel->model().getMappingName(), "Standard_GeneralMIDI_to_Empty_2.csv"); // never replaces the first
    EXPECT_TRUE (folder.getChildFile ("Standard_GeneralMIDI_to_Empty.csv").existsAsFile());
    // With Empty as the source, the target's note number is copied to the source side without a
    // name, so note 36 maps to itself.
    panel->applyCreateResult (1, presets, {}, 0, gm + 1);
    EXPECT_EQ (panel->model().getMappingName(), "Empty_to_Standard_GeneralMIDI.csv");
    EXPECT_EQ (panel->model().getRows()[1], (Row { 36, "", 36, "Bass Drum 1", "" }));
    // Empty on both sides still makes a mapping, under a NewMapping_ name and with no rows.
    panel->applyCreateResult (1, presets, {}, 0, 0);
    EXPECT_TRUE (panel->model().getMappingName().startsWith ("NewMapping_"));
    EXPECT_TRUE (panel->model().getRows().empty());
    EXPECT_EQ (tools.drumMap.activeFile, panel->model().getMappingName());

    const auto temp = juce::File::createTempFile ("drummap-create");
    // Each entry is note, start tick, length and velocity. The second 42 has velocity 0, which
    // MIDI reads as a note-off. The rows come out once per note in ascending order: 36, 42, 90.
    // Note 90 lies above the General MIDI percussion range and gets no name.
    const auto midi = quillo::test::MidiFileBuilder()
                          .notes (9, { { 42, 0, 60, 90 }, { 36, 240, 60, 100 }, { 42, 480, 60, 0 }, { 90, 720, 60, 80 } })
                          .writeTo (temp.getChildFile ("My Beat.mid"));
    panel->applyCreateResult (2, presets, midi.getFullPathName(), 0, 0);
    EXPECT_TRUE (panel->model().getMappingName().startsWith ("My Beat_"));
    EXPECT_EQ (panel->model().getRows(), (std::vector<Row> { { 36, "Bass Drum 1", -1, "", "" }, { 42, "Closed Hi-Hat", -1, "", "" },
                                                { 90, "", -1, "", "" } }));
    EXPECT_EQ (settings.getValue ("browseDrumMapSelectedMapping", "").toString(), panel->model().getMappingName());
    // Compared after each failure below to show that the current mapping has not moved.
    const auto before = panel->model().getMappingName();
    // A file gone, one that is no MIDI file, and one whose note-ons all have velocity 0, each
    // told in a dialog; nothing is made.
    const auto silent = quillo::test::MidiFileBuilder().notes (9, { { 36, 0, 60, 0 }, { 38, 240, 60, 0 } }).writeTo (temp.getChildFile ("silent.mid"));
    const auto text = temp.getChildFile ("notes.mid");
    ASSERT_TRUE (text.replaceWithText ("not a MIDI file"));
    for (const auto& [path, told] : { std::pair { temp.getChildFile ("gone.mid").getFullPathName(), "Error|MIDI file not found." },
                                      std::pair { text.getFullPathName(), "Error|Failed to read MIDI file." },
                                      std::pair { silent.getFullPathName(), "No Notes Found|The MIDI file contains no note events." } })
    {
        panel->applyCreateResult (2, presets, path, 0, 0);
        TestWindow::pump();
        EXPECT_EQ (quillo::test::newestDialogText (*panel), told);
        EXPECT_TRUE (closeDialog());
        EXPECT_EQ (panel->model().getMappingName(), before);
    }
    // Without a file there is nothing to tell: only the log says so.
    const int mark = quillo::test::logLineCount();
    panel->applyCreateResult (2, presets, {}, 0, 0);
    EXPECT_FALSE (closeDialog());
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "DrumMap: create"),
               juce::StringArray ("DrumMap: create from MIDI failed - no MIDI file loaded"));
    EXPECT_EQ (panel->model().getMappingName(), before);
    temp.deleteRecursively();
}

TEST_F (DrumMapFilesWindow, AFolderThatCannotBeWrittenChangesNeitherNameNorRows)
{
    // The copy keeps the same data pointer, so comparing data further down tests for the same
    // object and not merely for equal rows.
    const auto before = tools.drumMap;
    const int storesBefore = tools.drumMapStores;
    // A file in the mapping folder's place: nothing can be created in it.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));

    // The file has to be written before name, rows, setting and port change. Changing them earlier
    // would leave the panel on a mapping that has no file.
    EXPECT_FALSE (panel->writeMappingToFile ("New"));
    TestWindow::pump();
    EXPECT_EQ (quillo::test::newestDialogText (*panel), "DrumMap|Could not write mapping file.");
    EXPECT_TRUE (closeDialog());
    panel->applyCreateResult (1, {}, {}, 0, 0);
    EXPECT_TRUE (closeDialog());
    EXPECT_EQ (panel->model().getMappingName(), "Rock.csv");
    EXPECT_EQ (panel->model().getRows(), rows);
    EXPECT_EQ (settings.getValue ("browseDrumMapSelectedMapping", "").toString(), "Rock.csv");
    EXPECT_EQ (tools.drumMap.data, before.data);
    EXPECT_EQ (tools.drumMapStores, storesBefore) << "nothing stored";

    // A plain file has no children to list, so the refreshed box ends up empty.
    panel->refreshFileList();
    EXPECT_EQ (panel->getMappingBox().getNumItems(), 0);
}
} // namespace

// The groove panel's preset menu in a window: overwriting only a preset file of
// the grooves folder, Save As with a cleaned name, New Preset and the folder.
#include "ui/shell/drawer/GroovePresetMenu.h"

#include "app/platform/DesktopOpen.h"
#include "app/platform/DirectoryReader.h"
#include "core/grooves/GrooveLibrary.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/ComponentTree.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/groove/GrooveDropZone.h"
#include "ui/groove/GroovePanel.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

namespace
{
using quillo::test::TestHome;
using quillo::test::TestWindow;
using Menu = quillo::ui::GroovePresetMenu;

// Drives the menu by item id, without showing it. setGroove fills the processor and the panel,
// menuChosen runs the command, and the results are read from the files, the processor's preset
// identity, the panel's model and the dialogs found in the window.
class GroovePresetMenuWindow : public quillo::test::EditorWindowFixture
{
protected:
    void TearDown() override
    {
        // The dialogs are found through the editor, so they have to be deleted before the base
        // class tears it down.
        for (auto* d : dialogs())
            delete d;
        // Removes the replacement opener, which in one test holds a reference to a local list and
        // must not be called once that test has ended.
        quillo::platform::setDesktopOpenerForTesting ({});
        EditorWindowFixture::TearDown();
    }

    // Searches from the top-level component, since a dialog need not be a child of the editor. The
    // pointers are collected anew on each call and become stale once a dialog is deleted.
    std::vector<quillo::ui::QuilloMessageDialog*> dialogs()
    {
        return editor != nullptr ? quillo::test::childrenOf<quillo::ui::QuilloMessageDialog> (*editor->getTopLevelComponent())
                                 : std::vector<quillo::ui::QuilloMessageDialog*>();
    }
    // Titles and messages are both read from labels and land in one list, so a check for a text
    // does not tell which of the two it was.
    juce::StringArray dialogTexts()
    {
        juce::StringArray texts;
        for (auto* d : dialogs())
            for (auto* label : quillo::test::childrenOf<juce::Label> (*d))
                texts.add (label->getText());
        return texts;
    }
    void answer (const juce::String& button, const juce::String& typed = {})
    {
        // Messages run first, so that a dialog opened by a posted message exists before it is
        // answered.
        TestWindow::pump();
        quillo::test::answerNewestDialog (*editor, button, typed);
    }

    QuilloGroovePanel& panel() { return *editor->getToolDrawer().groove(); }
    juce::File grooves() { return panel().getGrooveLibrary().getFolder(); }
    // Builds the menu again on each call, so the answer reflects the current preset identity.
    // False can also mean that the item is missing from the menu.
    bool saveEnabled()
    {
        const auto menu = editor->getToolDrawer().getGroovePresetMenu().buildMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == Menu::SavePreset)
                return it.getItem().isEnabled;
        return false;
    }
    // A groove with a donor template, so Save As has something to save.
    void setGroove (int swing)
    {
        // Starts from the current configuration, so only the switch, the swing and the template
        // change.
        auto config = processor->getGrooveConfig();
        config.enabled = true;
        config.swing = swing;
        config.grooveTemplate = GrooveLibrary::buildSwing (GrooveBase::Sixteenth, 16, 0.5);
        processor->setGrooveConfig (config);
        // The panel takes over the configuration only now, so the pull has to follow
        // setGrooveConfig.
        panel().pullFromProcessor();
    }
};

TEST_F (GroovePresetMenuWindow, ARestoredPathOutsideTheGroovesFolderIsNeverWritten)
{
    if (editor == nullptr)
        return;
    ASSERT_NE (editor->getToolDrawer().groove(), nullptr);
    ASSERT_TRUE ((bool) panel().onPresetsClicked) << "the Presets button opens the window's menu";
    setGroove (40);
    // A file with neither the .json ending nor a place in the grooves folder. Its text is compared
    // after the loop to show that it was not touched.
    const auto profile = TestHome::folder().getChildFile (".profile");
    ASSERT_TRUE (profile.replaceWithText ("export KEEP=1"));
    // This one has the right ending but sits one folder too deep.
    const auto nested = grooves().getChildFile ("sub").getChildFile ("Nested.json");
    ASSERT_TRUE (nested.getParentDirectory().createDirectory() && nested.replaceWithText ("nested"));
    // This one sits directly in the folder but has the wrong ending.
    const auto notJson = grooves().getChildFile ("Notes.txt");
    ASSERT_TRUE (notJson.replaceWithText ("notes"));
    // The text begins with the grooves folder's own path, yet it resolves to a .profile beside
    // that folder: up, back into grooves, up again. A plain comparison of the path's beginning
    // would let it through.
    const auto climbing = grooves().getFullPathName() + "/../grooves/../.profile";

    quillo::test::ActivityCapture events;
    for (const auto& path : { profile.getFullPathName(), nested.getFullPathName(), notJson.getFullPathName(), climbing })
    {
        processor->setGroovePresetIdentity ("Mine", path);
        editor->getToolDrawer().getGroovePresetMenu().menuChosen (Menu::SavePreset);
        TestWindow::pump();
        EXPECT_TRUE (dialogTexts().contains ("Error")) << path;
        EXPECT_TRUE (dialogTexts().contains ("Could not save preset")) << path;
        // Deleted on each turn, so that the texts found for the next path come from its own dialog
        // and not from an earlier one.
        for (auto* d : dialogs())
            delete d;
        // A refused save leaves the stored path alone instead of clearing or correcting it.
        EXPECT_EQ (processor->getToolConfigurations().getGroovePresetPath(), path) << "the identity stays";
    }
    EXPECT_EQ (profile.loadFileAsString(), "export KEEP=1");
    EXPECT_EQ (nested.loadFileAsString(), "nested");
    EXPECT_EQ (notJson.loadFileAsString(), "notes");
    // The refusals leave no activity line either, so the single line expected at the end belongs
    // to the successful save.
    EXPECT_TRUE (events.lines().isEmpty()) << events.lines().joinIntoString ("|");

    // A preset directly in the grooves folder is overwritten with the panel's settings.
    const auto preset = grooves().getChildFile ("Mine.json");
    ASSERT_TRUE (preset.replaceWithText ("old"));
    processor->setGroovePresetIdentity ("Mine", preset.getFullPathName());
    // Applied again after the identity is set, which leaves the preset marked as changed; the next
    // check confirms it.
    setGroove (40);
    ASSERT_TRUE (processor->getToolConfigurations().isGroovePresetDirty());
    EXPECT_TRUE (saveEnabled());
    editor->getToolDrawer().getGroovePresetMenu().menuChosen (Menu::SavePreset);
    EXPECT_TRUE (dialogs().empty());
    // The file held only "old" before, so reading a swing of 40 back from it proves that the
    // panel's settings were written.
    const auto entry = GrooveLibrary::entryFromJsonString (preset.loadFileAsString(), preset);
    EXPECT_EQ (entry.settings.swing, 40);
    // The preset is written with CR LF line ends.
    EXPECT_TRUE (preset.loadFileAsString().contains ("\r\n"));
    // A preset from the user's folder is identified by "u:" followed by its full path.
    EXPECT_EQ (panel().getModel().selectedPresetId(), "u:" + preset.getFullPathName());
    EXPECT_FALSE (processor->getToolConfigurations().isGroovePresetDirty());
    EXPECT_EQ (events.lines().joinIntoString ("|"), "transform.groove.preset.save mode=overwrite name=Mine");
}

TEST_F (GroovePresetMenuWindow, SaveAsCleansTheTypedNameAndShowsTheNewPreset)
{
    if (editor == nullptr)
        return;
    setGroove (55);
    // With an empty name and path there is no preset to overwrite, so Save is greyed, and choosing
    // it anyway opens no dialog.
    processor->setGroovePresetIdentity ({}, {});
    EXPECT_FALSE (saveEnabled()) << "no current preset file";
    editor->getToolDrawer().getGroovePresetMenu().menuChosen (Menu::SavePreset);
    EXPECT_TRUE (dialogs().empty()) << "Save without a preset path does nothing";

    quillo::test::ActivityCapture events;
    editor->getToolDrawer().getGroovePresetMenu().menuChosen (Menu::SavePresetAs);
    // Cancelling writes no file, and the single activity line checked further down shows that it
    // is not logged either.
    answer ("Cancel");
    EXPECT_FALSE (grooves().getChildFile ("MyGrooveOne.json").exists());
    editor->getToolDrawer().getGroovePresetMenu().menuChosen (Menu::SavePresetAs);
    // The outer spaces, the slash and the dot are dropped and the rest is joined, giving
    // MyGrooveOne. The .json ending is added afterwards, so a typed dot cannot change the file
    // type.
    answer ("Save", "  My/Groove.One ");
    const auto saved = grooves().getChildFile ("MyGrooveOne.json");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (processor->getToolConfigurations().getGroovePresetName(), "MyGrooveOne");
    EXPECT_EQ (processor->getToolConfigurations().getGroovePresetPath(), saved.getFullPathName());
    EXPECT_EQ (panel().getModel().selectedPresetId(), "u:" + saved.getFullPathName());
    EXPECT_EQ (panel().getDropZone().donorName, "MyGrooveOne");
    EXPECT_TRUE (panel().getModel().donorTemplate().has_value());
    EXPECT_EQ (events.lines().joinIntoString ("|"), "transform.groove.preset.save mode=saveas name=MyGrooveOne");
    EXPECT_TRUE (saveEnabled());

    // A name that cleans to nothing saves nothing.
    const auto before = quillo::platform::listFiles (grooves(), "*.json").size();
    editor->getToolDrawer().getGroovePresetMenu().menuChosen (Menu::SavePresetAs);
    // Spaces, slash and dots all go, so the name is empty. The unchanged file count and the still
    // single activity line show that nothing was saved.
    answer ("Save", " /.. ");
    EXPECT_EQ (quillo::platform::listFiles (grooves(), "*.json").size(), before);
    EXPECT_EQ (events.lines().size(), 1);
}

TEST_F (GroovePresetMenuWindow, NewPresetSwitchesTheGrooveOffAndOpenGroovesFolderRevealsIt)
{
    if (editor == nullptr)
        return;
    // Starts with the groove switched on, a swing of 70 and a template, so that each reset checked
    // below is a real change.
    setGroove (70);
    processor->setGroovePresetIdentity ("Old", grooves().getChildFile ("Old.json").getFullPathName());
    // JUCE reports 0 when a popup menu is closed without a choice, so no item may use that id.
    editor->getToolDrawer().getGroovePresetMenu().menuChosen (0);
    EXPECT_TRUE (processor->getGrooveConfig().enabled) << "a dismissed menu changes nothing";
    EXPECT_EQ (processor->getToolConfigurations().getGroovePresetName(), "Old");

    editor->getToolDrawer().getGroovePresetMenu().menuChosen (Menu::NewPreset);
    const auto config = processor->getGrooveConfig();
    EXPECT_FALSE (config.enabled);
    EXPECT_EQ (config.swing, 0);
    EXPECT_EQ (config.base, 1);
    EXPECT_EQ (config.timing, 100);
    // The donor template goes too; otherwise the old groove would come back as soon as the switch
    // is turned on again.
    EXPECT_FALSE (config.grooveTemplate.isUsable());
    for (const auto strength : config.laneStrength)
        EXPECT_EQ ((int) strength, 100);
    EXPECT_TRUE (processor->getToolConfigurations().getGroovePresetName().isEmpty());
    EXPECT_FALSE (processor->getToolConfigurations().isGroovePresetDirty());
    EXPECT_TRUE (panel().getModel().selectedPresetId().isEmpty());
    EXPECT_FALSE (panel().getModel().donorTemplate().has_value());
    EXPECT_FALSE (panel().getModel().isEnabled());
    EXPECT_EQ (panel().getSwingKnob().value, 0);

    juce::StringArray opened;
    // Records the target and reports success, so no file manager opens during the test.
    quillo::platform::setDesktopOpenerForTesting ([&opened] (const juce::String& target) { opened.add (target); return true; });
    // With the folder deleted first, the check that it exists shows that the command creates it
    // before opening it.
    grooves().deleteRecursively();
    editor->getToolDrawer().getGroovePresetMenu().menuChosen (Menu::OpenGroovesFolder);
    EXPECT_TRUE (grooves().isDirectory());
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], grooves().getFullPathName());
}
} // namespace

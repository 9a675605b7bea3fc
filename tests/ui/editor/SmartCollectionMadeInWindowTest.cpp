// A smart collection made in a real window, as a person makes it: the Collections "+",
// the editor's own fields and buttons, Save, Close, then a click on the new row. The list
// shows the collection's files and the sidebar's band rests on the clicked row, no restart
// between.
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/ComponentTree.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/StatusBanner.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/SidebarWidgets.h"
#include "ui/smartcollections/SmartCollectionEditorModal.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using quillo::ui::OverlayTag;
using quillo::ui::SmartCollectionEditorModal;
using quillo::ui::StyledButton;

namespace
{
class SmartCollectionMadeInWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        // 138 reels and 45 jigs among 300 real files.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("tunes");
        ASSERT_TRUE (folder.createDirectory());
        const auto folderId = addFolder (db, folder.getFullPathName());
        for (int i = 0; i < 300; ++i)
        {
            const auto name = juce::String (i < 138 ? "reel_" : (i < 183 ? "jig_" : "waltz_")) + juce::String (i) + ".mid";
            std::vector<TestNote> notes;
            for (int n = 0; n < 8; ++n)
                notes.push_back ({ 60 + n % 5, n * 480, 400, 100 });
            const auto file = MidiFileBuilder().tempo (120).notes (0, notes).writeTo (folder.getChildFile (name));
            ASSERT_GT (addFile (db, folderId, file.getFullPathName()), 0);
        }
        openWindow();
        ASSERT_TRUE (settleList());
        ASSERT_TRUE (pumpMessagesUntil ([this] { return bannerText() == "300 files in \"All Files\""; }, failureDeadline)) << bannerText();
    }

    juce::String bannerText() const { return editor->getBrowse().getStatusBanner().neutralText (true); }
    int listedRows() const { return editor->getBrowse().getFileTable().getNumRows(); }
    SmartCollectionEditorModal* smartEditor() const
    {
        return editor->getOverlays().getOverlayIfOpen<SmartCollectionEditorModal> (OverlayTag::smartCollectionEditor);
    }

    void clickOn (juce::Component& c) { window->click (centreOf (c)); }

    static StyledButton& buttonIn (juce::Component& parent, const juce::String& text)
    {
        for (auto* button : childrenOf<StyledButton> (parent))
            if (button->getButtonText() == text)
                return *button;
        ADD_FAILURE() << "no button " << text;
        return *childrenOf<StyledButton> (parent).front();
    }

    void openEditorFromTheCollectionsHeader()
    {
        clickOn (editor->getSidebar().getCollectionAddButton());
        ASSERT_TRUE (pumpMessagesUntil ([this] { return smartEditor() != nullptr; }, failureDeadline));
    }

    // The field's text replaced by typing: select all, delete, type.
    void retype (juce::TextEditor& field, const juce::String& text)
    {
        ASSERT_TRUE (window->focus (field));
        window->press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        window->press (juce::KeyPress (juce::KeyPress::backspaceKey));
        typeAtEnd (field, text);
        ASSERT_EQ (field.getText(), text);
    }

    // The editor's shown row named and given one term, tested, saved and confirmed, then the editor closed.
    void fillTestSaveAndClose (const juce::String& name, const juce::String& term, const juce::String& testResult)
    {
        auto* e = smartEditor();
        ASSERT_NE (e, nullptr);
        retype (e->getNameField(), name);
        ASSERT_TRUE (window->focus (e->getTermField()));
        typeAtEnd (e->getTermField(), term);
        window->press (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_EQ (e->model().getSearchTerms(), juce::StringArray (term));
        ASSERT_TRUE (e->getUseTermsToggle().getToggleState()) << "a new collection matches by its terms";

        clickOn (buttonIn (*e, "Test"));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return e->testResultText() == testResult; }, failureDeadline)) << e->testResultText();

        clickOn (buttonIn (*e, "Save"));
        ASSERT_TRUE (newestDialogText (*editor).contains ("Collections saved successfully.")) << newestDialogText (*editor);
        clickOn (buttonIn (*newestDialog (*editor), "OK"));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return newestDialog (*editor) == nullptr; }, failureDeadline));

        clickOn (buttonIn (*e, "Close"));
        ASSERT_TRUE (pumpMessagesUntil ([this] { return smartEditor() == nullptr; }, failureDeadline));
    }

    quillo::ui::CollectionsListBox& collectionsList() const { return editor->getSidebar().getCollectionsList(); }

    int collectionRow (const juce::String& label) const
    {
        const auto& entries = editor->getSidebar().getCollectionsModel().entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].label == label)
                return (int) i;
        return -1;
    }

    // One turn of the wheel over the collections list; towards its end when down.
    void wheelCollections (bool down)
    {
        auto& list = collectionsList();
        window->wheel (editor->getLocalPoint (&list, list.getLocalBounds().getCentre()), down ? -0.15f : 0.15f);
    }

    // The row as the list shows it now, in the window; empty while it is scrolled out of view.
    juce::Rectangle<int> shownRowArea (int row) const
    {
        auto& list = collectionsList();
        const auto inList = list.getRowPosition (row, true);
        const auto shown = inList.getIntersection (list.getViewport()->getBounds());
        return shown == inList ? editor->getLocalArea (&list, inList) : juce::Rectangle<int>();
    }

    // The wheel turned until the row shows whole, then the row clicked.
    void clickCollectionRow (const juce::String& label)
    {
        const int row = collectionRow (label);
        ASSERT_GE (row, 0) << label << " is listed";
        for (int turns = 0; shownRowArea (row).isEmpty() && turns < 40; ++turns)
            wheelCollections (collectionsList().getRowPosition (row, true).getY() > 0);
        ASSERT_FALSE (shownRowArea (row).isEmpty()) << label << " scrolled into view";
        window->click (shownRowArea (row).getCentre());
    }

    // The label of the collections row under the sliding band once it rests; empty when it shows none.
    juce::String highlightedLabel() const
    {
        auto& list = collectionsList();
        const auto listArea = editor->getLocalArea (&list, list.getLocalBounds());
        for (auto* band : childrenOf<quillo::ui::SlidingSelectionHighlight> (*editor))
        {
            const auto area = editor->getLocalArea (band, band->getLocalBounds());
            if (! band->isVisible() || ! listArea.contains (area.getCentre()))
                continue;
            const int row = list.getRowContainingPosition (list.getWidth() / 2, list.getLocalPoint (editor.get(), area.getCentre()).y);
            const auto& entries = editor->getSidebar().getCollectionsModel().entries;
            return juce::isPositiveAndBelow (row, (int) entries.size()) ? entries[(size_t) row].label : juce::String();
        }
        return {};
    }

    // The list and the banner show the collection once its query has answered, and the
    // sidebar selects its row; a row the person clicked is on screen, under the band.
    void expectBrowsed (const juce::String& label, int files, bool rowClicked = true)
    {
        ASSERT_TRUE (settleList());
        const auto banner = juce::String (files) + " files in \"" + label + "\"";
        EXPECT_TRUE (pumpMessagesUntil ([&] { return bannerText() == banner; }, failureDeadline)) << bannerText();
        EXPECT_EQ (listedRows(), files);
        EXPECT_EQ (collectionsList().getSelectedRow(), collectionRow (label));
        if (rowClicked)
        {
            EXPECT_TRUE (pumpMessagesUntil ([&] { return highlightedLabel() == label; }, failureDeadline)) << "the band rests on " << highlightedLabel();
        }
    }
};
} // namespace

TEST_F (SmartCollectionMadeInWindow, ANewCollectionShowsItsFilesWhenItsRowIsClicked)
{
    EventLog events;
    openEditorFromTheCollectionsHeader();
    ASSERT_TRUE (smartEditor()->model().isAdditionPending()) << "All Files browsed: the editor starts a new collection";
    fillTestSaveAndClose ("Reels", "reel", "138 / 300 (46.0%)");
    expectBrowsed ("Reels", 138, false);

    clickCollectionRow ("All Files");
    ASSERT_TRUE (pumpMessagesUntil ([this] { return bannerText() == "300 files in \"All Files\""; }, failureDeadline)) << bannerText();
    clickCollectionRow ("Reels");
    expectBrowsed ("Reels", 138);

    const juce::ScopedLock hold (events.lock);
    ASSERT_FALSE (events.events.empty());
    const auto& last = events.events.back();
    EXPECT_EQ (last.name, "collection.select");
    EXPECT_EQ (last.details["kind"], "7");
    EXPECT_EQ (last.details["name"], "Reels");
}

// The second collection sorts in among the built-in ones ("jigs..." before "melody"), every
// row after it moves down by one and the list scrolls further: the band stays on the row
// that was clicked while the list is scrolled by hand.
TEST_F (SmartCollectionMadeInWindow, TheBandRestsOnASecondCollectionClickedAndScrolled)
{
    openEditorFromTheCollectionsHeader();
    fillTestSaveAndClose ("Reels", "reel", "138 / 300 (46.0%)");
    expectBrowsed ("Reels", 138, false);

    // With Reels browsed the "+" opens the editor on it; its own "+ Add" starts the next.
    openEditorFromTheCollectionsHeader();
    ASSERT_FALSE (smartEditor()->model().isAdditionPending());
    clickOn (buttonIn (*smartEditor(), "+ Add"));
    ASSERT_TRUE (smartEditor()->model().isAdditionPending());
    fillTestSaveAndClose ("Jigs", "jig", "45 / 300 (15.0%)");
    expectBrowsed ("Reels", 138, false);
    ASSERT_EQ (collectionRow ("Jigs") + 1, collectionRow ("Melody"));

    clickCollectionRow ("Jigs");
    expectBrowsed ("Jigs", 45);
    const auto& view = *collectionsList().getViewport();
    for (const bool down : { true, false })
    {
        const int before = view.getViewPositionY();
        wheelCollections (down);
        ASSERT_NE (view.getViewPositionY(), before) << "the list scrolls " << (down ? "down" : "up");
        ASSERT_FALSE (shownRowArea (collectionRow ("Jigs")).isEmpty()) << "Jigs stays in view";
        EXPECT_TRUE (pumpMessagesUntil ([&] { return highlightedLabel() == "Jigs"; }, failureDeadline))
            << "scrolled " << (down ? "down" : "up") << ", the band rests on " << highlightedLabel();
    }

    clickCollectionRow ("Reels");
    expectBrowsed ("Reels", 138);
}

/*
 * Runs the drum map's Save As dialog inside a full editor window. The panel opens a name input
 * through the editor's overlay host, and submitting it either shows an error and leaves the input
 * open or writes the mapping and closes it.
 */
#include "ui/drummap/DrumMapPanel.h"

#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/drummap/DrumMapFiles.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/drawer/ToolDrawer.h"

using quillo::ui::OverlayTag;

namespace
{
using quillo::test::TestWindow;

// The drum map's Save As name input over the browse window.
class DrumMapSaveAsWindow : public quillo::test::EditorWindowFixture
{
};

TEST_F (DrumMapSaveAsWindow, BlankNamesStayOpenAndTheNameIsWritten)
{
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "DrumMap");
    panel->showSaveAsDialog();
    // Looked up by tag in the overlay host; the same pointer is compared later to prove that the
    // input was neither closed nor replaced.
    auto* overlay = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->textEditor.getText(), "DrumMap");

    panel->showSaveAsDialog(); // a second request while one is open is dropped
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), overlay);

    overlay->textEditor.setText ("   ");
    overlay->submit();
    EXPECT_EQ (overlay->errorLabel.getText(), "Please enter a name.");
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), overlay);

    // The space and the quote hide the leading dot, so the check has to look at the name after
    // such characters are removed.
    for (const auto* hidden : { ".Rock", " .csv", "\".Kit" })
    {
        overlay->textEditor.setText (hidden);
        overlay->submit();
        EXPECT_EQ (overlay->errorLabel.getText(), "A name must not start with \".\" (that makes a hidden file).") << hidden;
        EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), overlay);
    }
    // The pattern matches names that begin with a dot, which is what a wrongly accepted name would
    // have left on disk.
    EXPECT_EQ (quillo::ui::DrumMapFiles::mappingFolder().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0)
        << "no hidden mapping is written";

    // The extension is added on saving, so the name typed without it becomes Rock Kit.csv both in
    // the model and on disk.
    overlay->textEditor.setText ("Rock Kit");
    overlay->submit();
    // Messages are pumped before looking for the closed input, and the overlay pointer must not be
    // used from here on.
    TestWindow::pump();
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), nullptr);
    EXPECT_EQ (panel->model().getMappingName(), "Rock Kit.csv");
    EXPECT_TRUE (quillo::ui::DrumMapFiles::mappingFolder().getChildFile ("Rock Kit.csv").existsAsFile());
}
} // namespace

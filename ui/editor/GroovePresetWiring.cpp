#include "ui/editor/BrowseEditor.h"

#include "ui/editor/GroovePresetMenu.h"
#include "ui/groove/GroovePanel.h"

// The groove panel's "Presets" button opens the window's preset menu.

void QuilloBrowseEditor::wireGroovePresetMenu()
{
    groovePresetMenu = std::make_unique<quillo::ui::GroovePresetMenu> (
        quillo::ui::GroovePresetMenu::Owner { processorRef, *this, [this] { return getGroovePanel(); }, closedFlag });
    if (getGroovePanel() != nullptr)
        getGroovePanel()->onPresetsClicked = [this] { showGroovePresetMenu(); };
}

void QuilloBrowseEditor::showGroovePresetMenu()
{
    if (groovePresetMenu != nullptr)
        groovePresetMenu->show();
}

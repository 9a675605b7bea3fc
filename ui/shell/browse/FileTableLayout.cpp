/*
 * The layout travels as the header's own string form between the JUCE header and the settings. The
 * constructor restores it before it starts listening, and later each callback for this header ends
 * in store(), which drops a string equal to the last one written.
 */
#include "ui/shell/browse/FileTableLayout.h"

#include "app/settings/QuilloSettings.h"

namespace quillo::ui
{
FileTableLayout::FileTableLayout (juce::TableHeaderComponent& headerToUse, QuilloSettings& settingsToUse)
    : header (headerToUse), settings (settingsToUse)
{
    if (const auto layout = settings.getValue ("browseTableHeaderV3", juce::String()).toString(); layout.isNotEmpty())
        header.restoreFromString (layout);
    // The header tells its listeners on the message loop, after the changes made while the table is built.
    header.addListener (this);
}

// The header outlives this object and would otherwise go on calling a deleted listener.
FileTableLayout::~FileTableLayout() { header.removeListener (this); }

void FileTableLayout::store()
{
    auto layout = header.toString();
    // The string starts empty and is not filled by the restore, so the first callback writes even
    // an unchanged layout.
    if (layout == stored)
        return;
    settings.setBrowseTableHeader (layout);
    stored = std::move (layout);
}

void FileTableLayout::tableColumnsChanged (juce::TableHeaderComponent* changed)
{
    if (changed != &header)
        return;
    // Column 9 is forced to stay visible, 40 wide and first, whatever the user or a restored
    // layout did. These calls can change the header again, but the next round finds nothing to
    // correct, so it settles.
    header.setColumnVisible (9, true);
    header.setColumnWidth (9, 40);
    header.moveColumn (9, 0);
    store();
}

void FileTableLayout::tableColumnsResized (juce::TableHeaderComponent* changed)
{
    if (changed == &header)
        store();
}

void FileTableLayout::tableSortOrderChanged (juce::TableHeaderComponent* changed)
{
    if (changed == &header)
        store();
}

void FileTableLayout::tableColumnDraggingChanged (juce::TableHeaderComponent* changed, int columnIdNowBeingDragged)
{
    // An id of 0 means the drag has ended; positions during the drag are not stored.
    if (changed == &header && columnIdNowBeingDragged == 0)
        store();
}
} // namespace quillo::ui

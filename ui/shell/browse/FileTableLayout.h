#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuilloSettings;

namespace quillo::ui
{
// The file table's column layout as the settings keep it: the saved one goes back on
// the header as the table is built, and every change of the header is stored, once,
// though one change reaches up to three of the header's calls.
//
// Threads: message thread; the header tells of changes on the message loop.
class FileTableLayout : private juce::TableHeaderComponent::Listener
{
public:
    // The header outlives the layout.
    FileTableLayout (juce::TableHeaderComponent& header, QuilloSettings& settings);
    ~FileTableLayout() override;

private:
    void tableColumnsChanged (juce::TableHeaderComponent*) override;
    void tableColumnsResized (juce::TableHeaderComponent*) override;
    void tableSortOrderChanged (juce::TableHeaderComponent*) override;
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int columnIdNowBeingDragged) override;
    void store();

    juce::TableHeaderComponent& header;
    QuilloSettings& settings;
    juce::String stored;

    JUCE_DECLARE_NON_COPYABLE (FileTableLayout)
};
} // namespace quillo::ui

#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The grid's popup menus other than the cell menu: a row's Receiver, channel and
// instrument, auto-assign, the follow menu and the learn menu, with their answers.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridPopupMenus
{
public:
    GridPopupMenus (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    juce::String getRowTargetLabel (int row) const;
    juce::Rectangle<int> getRowChannelPillBounds (int row, juce::String* text = nullptr) const;
    juce::PopupMenu buildReceiverPickMenu (int row, juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices) const;
    void showReceiverPickMenu (int row);
    void receiverPickChosen (int row, const juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices, int result);
    juce::PopupMenu buildChannelMenu (int row) const;
    void showChannelMenu (int row);
    void channelChosen (int row, int result);
    juce::PopupMenu buildInstrumentMenu (int row) const;
    void showInstrumentMenu (int row);
    void instrumentChosen (int row, int result);
    juce::String autoRouteRow (int row);
    void autoAssignAllRows();
    juce::PopupMenu buildFollowMenu() const;
    void showFollowMenu();
    void followChosen (int result);
    juce::PopupMenu buildLearnContextMenu (int actionType, int row, int column) const;
    void showLearnContextMenu (int actionType, int row, int column, juce::Point<int> screenPosition);
    void learnMenuChosen (int actionType, int row, int column, int result);

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
};

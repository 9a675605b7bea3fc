#pragma once

#include "master/routing/ReceiverRoutes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The output side of the grid rows: how Receivers and targets are named, which
// Receiver a row takes by name, the row menus, the "output.row.target.set" event,
// and republishing a row's last snapshot after a channel or instrument change.
// Message thread.
namespace GridRowRouting
{
using ReceiverChoice = quillo::master::ReceiverChoice;

// The uuid without "{", "}" and "-", cut to its first 8 characters.
juce::String shortUuid (const juce::String& uuid);
// The choice's name, or "Receiver" and its short uuid when it has none.
juce::String receiverChoiceLabel (const ReceiverChoice& choice);
// "Receiver <short uuid> (offline)".
juce::String offlineReceiverLabel (const juce::String& uuid);
// The first uuid in map order routed to the row; empty when none.
juce::String routedReceiver (const std::map<juce::String, int>& routing, int row);

// The Receiver a row takes by name: first the row's own label, then the row's type
// names ("drums", "bass", "chord"/"harmony"/"chords", "melody"), whole names only,
// ignoring case and outer blanks; the first choice in slot order wins. Empty: none.
juce::String matchReceiverForRow (const juce::Array<ReceiverChoice>& choices, int row, const juce::String& label);

// The General MIDI instrument box's text: "Drum Kit", "001 - A.  Grand Pno", ...
juce::String instrumentBoxText (int program);
// "001 - Acoustic Grand Piano".
juce::String instrumentItemText (int program);

// One "output.row.target.set" event (target "receiver", "gm" or "none").
void fireRowTargetActivity (int row, const juce::String& target, const juce::String& uuid);

//==== Menus: items numbered as the grid's handlers expect, 0 dismissed ========
// 2 assign all by name, 1 the routed Receiver when offline, 1000 + i a live Receiver.
juce::PopupMenu buildReceiverPickMenu (const juce::Array<ReceiverChoice>& choices, const juce::String& routed, bool onSynth);
// 1-16, a column break after 8.
juce::PopupMenu buildChannelMenu (int currentChannel);
// Row 0: 129 "Drum Kit"; other rows: 16 families of 8 programs numbered program + 1.
juce::PopupMenu buildInstrumentMenu (int row, int currentInstrument);
} // namespace GridRowRouting

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The one way files leave the window by drag and drop (XDND on X11). Behind a
// replaceable performer so that tests can record the files handed over without
// a drop target. Message thread.
namespace ExternalFileDrag
{
using Performer = std::function<bool (const juce::StringArray& files, bool canMoveFiles, juce::Component* source)>;

// Starts the drag of the files from the component; false when it did not start.
bool start (const juce::StringArray& files, bool canMoveFiles, juce::Component* source);

// Replaces the performer (an empty one restores the framework's); returns the previous.
Performer setPerformer (Performer performer);
} // namespace ExternalFileDrag

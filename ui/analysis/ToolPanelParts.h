#pragma once

#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/toolkit/ToolHelpText.h"

#include <functional>
#include <vector>

namespace quillo::ui
{
class LoopRegionStore;

// What the analysis and hooks tools do alike with the selected file's thumbnail
// and their help card. Message thread only.

// The stored loop of the path (active), else the whole axis; nothing while the
// user drags a loop handle.
void showStoredLoopRegion (NoteThumbnailComponent& thumbnail, const LoopRegionStore* store, const juce::String& path);

// Loop edits and the double-click reset show at once (unless a handle is being
// dragged), then go to the window.
void wireSelectedFileLoop (NoteThumbnailComponent& thumbnail, std::function<void (double, double)> changed,
                           std::function<void()> reset);

// Play or stop, the detailed piano roll and the drag out.
std::vector<ThumbnailGutter::ButtonConfig> selectedFileGutter (bool playing, bool hasFile, bool hasNotes, std::function<void()> play,
                                                               std::function<void()> expand, std::function<void()> drag);

// The "?" button and its card over the panel, filled with the tool's help page;
// the focused component is kept for hideHelpWhenHidden.
void wireHelpCard (juce::Component& panel, StyledButton& button, HelpCardOverlay& card, ToolHelpText::Tool tool,
                   juce::Component::SafePointer<juce::Component>& focusBefore);

// The help card goes when its panel stops showing; focus returns where it was.
void hideHelpWhenHidden (juce::Component& panel, HelpCardOverlay& card, juce::Component::SafePointer<juce::Component>& focusBefore);
} // namespace quillo::ui

#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// The verbs the inspector does.
namespace command
{
// The inspector follows the settings just closed.
struct InspectorFollowSettings
{
};
// The loop regions are read again from their file.
struct ReloadLoopRegions
{
};
// The inspector shows the file's rating when it shows the file.
struct ShowRatingInInspector
{
    juce::int64 fileId = 0;
    int rating = 0;
};
// A file's comment as every view shows it now: the inspector follows when it shows the file.
struct ShowCommentInInspector
{
    juce::int64 fileId = 0;
    juce::String text;
};

// The selected file's loop region was edited elsewhere (the detail roll) or reset.
struct SelectedFileLoopChanged
{
    double start = 0.0, end = 1.0;
};
struct SelectedFileLoopReset
{
};
} // namespace command
} // namespace quillo::ui

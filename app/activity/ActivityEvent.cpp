#include "app/activity/ActivityEvent.h"

juce::String activityCategoryName (ActivityCategory category)
{
    static const char* const names[] = { "Library", "Browse", "Playback", "Transform", "MidiStack",
                                         "Collection", "Galaxy", "Controller", "Settings", "System" };
    const auto index = (std::int32_t) category;
    if (index < 0 || index >= (std::int32_t) std::size (names))
        return "Unknown";
    return names[index];
}

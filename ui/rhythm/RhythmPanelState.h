#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>

// The rhythm panel's stored choices as read from the settings object: unknown
// groups and reworks dropped, numbers clamped. Plain values; any thread.
struct RhythmPanelState
{
    std::set<juce::String> collapsedGroups;
    juce::String filterFamily; // empty: All
    bool keepGhosts = true;
    bool protectAccents = false;
    bool keepSource = true;
    bool withCompanions = true;
    int outputChannel = 0; // 0 Auto, else 1-16
    std::map<juce::String, int> amounts;

    // groupIds: every group a filter may name.
    static RhythmPanelState fromSettings (const juce::var& settingsObject, const juce::StringArray& groupIds);

    // The one line the panel logs after reading its state.
    juce::String describe() const;
};

// 0 for Auto (below 1), at most 16.
int clampRhythmOutputChannel (int channel);

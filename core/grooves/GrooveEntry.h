#pragma once

#include "core/grooves/GrooveSettings.h"
#include "core/grooves/GrooveTemplate.h"

#include <juce_core/juce_core.h>

// One groove of the groove library: a factory groove or a user preset file.
// A plain value; any thread.
struct GrooveEntry
{
    juce::String name;
    juce::String sourceExt; // extension of the donor file; empty for factory grooves
    bool isFactory = false;
    GrooveTemplate grooveTemplate;
    GrooveSettings settings;
    juce::File file;        // the preset file; none for factory grooves
};

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The area of a user action; the enumerators' names are the names the activity log writes.
enum class ActivityCategory : std::int32_t
{
    Library,
    Browse,
    Playback,
    Transform,
    MidiStack,
    Collection,
    Galaxy,
    Controller,
    Settings,
    System
};

// "Library" ... "System"; "Unknown" for any other number.
juce::String activityCategoryName (ActivityCategory category);

// One user action, built on the sender's stack and passed by const reference.
struct ActivityEvent
{
    ActivityCategory category = ActivityCategory::System;
    juce::String name;    // dotted lower case, e.g. "file.export.bulk"
    juce::String message; // may be empty
    // Keys compare ignoring case; setting a key again replaces its value in place.
    juce::StringPairArray details;
};

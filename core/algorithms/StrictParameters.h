#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// The shared checks of algorithms that refuse a parameter object they do not
// fully understand, rather than guess. Pure functions; any thread.
namespace StrictParameters
{
// "Parameters must be an object", or "Unknown parameter: " + the first key (in
// the object's own order) outside the list; empty when the object passes.
juce::String checkKeys (const juce::var& parameters, std::initializer_list<const char*> keys);

// A 32-bit integer value: no bool, double, string or 64-bit integer.
bool isInt32 (const juce::var& value);
} // namespace StrictParameters

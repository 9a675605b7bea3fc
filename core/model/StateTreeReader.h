#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

// The reader of the plug-in state trees that the Doruvu and the Receiver get back
// from the host. It reads the framework's binary value-tree form, as
// juce::ValueTree::readFromStream does, but trusts no byte of it: the framework's
// reader loops once per announced entry (a damaged count of 2^31 holds the host's
// thread for minutes) and takes names and texts unchecked into juce::String.
// Pure function; any thread.
namespace QuilloState
{
// Trees and value arrays nested deeper than this make a block damaged; a state
// tree of this system is three levels deep.
inline constexpr int maxTreeDepth = 64;
// Properties, children and array items of a whole block together; a state tree of
// this system has about a thousand.
inline constexpr int maxTreeEntries = 1 << 14;

// The tree in the bytes, or an invalid tree when they hold none or are damaged.
// As with the framework's reader, a tree without a type name is none, and a block
// cut short between two entries gives the tree read up to the cut. Damaged: a
// count (properties, children, a value's size, array items) that is negative or
// larger than the bytes left, a number or name cut short, a name or text that is
// not valid UTF-8, an empty property name, a property name repeated in one node,
// nesting deeper than maxTreeDepth, or more than maxTreeEntries entries announced.
juce::ValueTree readTree (const void* data, size_t size);
} // namespace QuilloState

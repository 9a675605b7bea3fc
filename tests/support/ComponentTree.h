#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quillo::test
{
// Every component of type T below the parent, depth first. Message thread.
template <typename T>
std::vector<T*> childrenOf (juce::Component& parent)
{
    std::vector<T*> out;
    for (auto* c : parent.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (c))
            out.push_back (t);
        for (auto* deeper : childrenOf<T> (*c))
            out.push_back (deeper);
    }
    return out;
}
} // namespace quillo::test

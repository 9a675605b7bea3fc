#pragma once

#include "tests/support/ChildTestProcess.h"

#include <juce_core/juce_core.h>

namespace quillo::test
{
// A second process that holds a write transaction on a library (BEGIN IMMEDIATE on a
// connection of its own) from its construction until release() or its destruction, as
// another program writing to the library does.
class WriteLockHolder
{
public:
    explicit WriteLockHolder (const juce::File& library);
    ~WriteLockHolder();

    WriteLockHolder (const WriteLockHolder&) = delete;
    WriteLockHolder& operator= (const WriteLockHolder&) = delete;

    // Whether the lock is held now (false when the child could not take it).
    bool isHeld() const { return held; }
    int processId() const { return child.processId(); }
    // Rolls the transaction back and ends the child; true when it did both.
    bool release();

private:
    ChildTestProcess child;
    bool held = false;
    bool ended = false;
};
} // namespace quillo::test

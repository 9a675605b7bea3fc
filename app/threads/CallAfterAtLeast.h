#pragma once

#include <functional>

namespace quillo
{
// Runs the callback on the message thread once at least the given time has passed.
// The framework's one-shot can run early: its timer thread charges a new timer with
// the time since its own last pass, up to a few hundred milliseconds while the message
// thread is busy. Message thread only.
void callAfterAtLeast (int milliseconds, std::function<void()> callback);
} // namespace quillo

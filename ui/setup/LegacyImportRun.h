#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quillo::ui
{
// Imports the earlier generation's data on the pool's worker, then on the message
// thread marks the import completed when every item went through, tells the user
// the outcome over the window and calls the completion. A window that is closing
// or gone by then gets nothing. Message thread.
void runLegacyImport (juce::ThreadPool& pool, juce::Component& window, std::shared_ptr<std::atomic<bool>> closing,
                      bool overwrite, std::function<void()> completion);
} // namespace quillo::ui

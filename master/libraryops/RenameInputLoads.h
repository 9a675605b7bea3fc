#pragma once

#include "library/rename/RenameInputs.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class QuilloDatabase;

namespace quillo::master
{
class LibraryJobContext;

// Loads the batch-rename dialog's inputs on a worker with its own connection and hands
// them back on the message thread. The loaded flag tells an unopenable library (false)
// from a selection without files (true, empty). Called on the message thread (capture
// and launch only); the loader runs on the worker and uses only the connection it gets.
class RenameInputLoads
{
public:
    using Loader = std::function<RenameInputs (const QuilloDatabase&)>;
    using Receiver = std::function<void (RenameInputs)>;

    explicit RenameInputLoads (LibraryJobContext& context) : context (context) {}

    void launchRenameInputLoad (Loader loader, Receiver receiver);
    void loadBatchRenameInputs (std::vector<RenameInputItem> items, Receiver receiver);
    void loadBatchRenameInputsUnderFolder (juce::String folderPath, Receiver receiver);

private:
    LibraryJobContext& context;
};
} // namespace quillo::master

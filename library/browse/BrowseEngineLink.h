#pragma once

#include <atomic>
#include <functional>
#include <memory>

class BrowseQueryEngine;

// How a worker job reaches its engine: messages posted to the message thread that touch
// the engine only after checking, on arrival, that its tab is still open (and, for most,
// that the job's generation is still the tab's). The engine raises tabClosed before it
// goes, so a message never meets a destroyed engine. Post from any thread.
struct BrowseEngineLink
{
    BrowseQueryEngine* engine = nullptr;
    std::shared_ptr<std::atomic<bool>> tabClosed;
    std::shared_ptr<std::atomic<int>> generation;
    int g = 0;

    bool isGenerationCurrent() const { return generation->load() == g; }

    // Runs on arrival while the tab is open and the generation is still g.
    void postIfCurrent (std::function<void (BrowseQueryEngine&)> message) const;
    // Runs on arrival while the tab is open.
    void postIfOpen (std::function<void (BrowseQueryEngine&)> message) const;
};

/*
 * Queues work for the message thread and decides there, not when posting, whether it may still
 * touch the engine.
 */
#include "library/browse/BrowseEngineLink.h"

#include <juce_events/juce_events.h>

void BrowseEngineLink::postIfCurrent (std::function<void (BrowseQueryEngine&)> message) const
{
    // The link is copied because the worker's own may be gone on arrival; the copy shares the same
    // flags.
    juce::MessageManager::callAsync ([link = *this, message = std::move (message)]
                                     {
                                         // The flags must be read before engine is dereferenced,
                                         // since a closed tab's engine may no longer exist.
                                         if (! link.tabClosed->load() && link.isGenerationCurrent())
                                             message (*link.engine);
                                     });
}

void BrowseEngineLink::postIfOpen (std::function<void (BrowseQueryEngine&)> message) const
{
    juce::MessageManager::callAsync ([link = *this, message = std::move (message)]
                                     {
                                         if (! link.tabClosed->load())
                                             message (*link.engine);
                                     });
}

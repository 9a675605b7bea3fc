/*
 * Takes a library job from the message thread to a worker and back, and spreads the news when the
 * library changed. An edit goes through runEdit and start to runWorker, whose body opens its own
 * connection, does the work and posts a completion; that completion calls announceLibraryChange on
 * the context. Jobs share the shutdown flag and test it before the work, before posting and again
 * on the message thread.
 */
#include "master/libraryops/LibraryJobContext.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryWorkers.h"
#include "registry/SessionRegistry.h"

#include <juce_events/juce_events.h>

namespace quillo::master
{
LibraryFileLayer LibraryFileLayer::system()
{
    return { [] (const juce::File& file) { return file.deleteFile(); },
             [] (const juce::File& from, const juce::File& to) { return quillo::platform::renameWithoutReplacing (from, to); } };
}

LibraryJobContext::LibraryJobContext (Owner ownerToUse) : owner (std::move (ownerToUse)) {}

LibraryJobContext::~LibraryJobContext() = default;

void LibraryJobContext::announceLibraryChange()
{
    // Starts true so that the registry counter still rises without a connection. When the bump
    // fails, the counter and the cached sequence stay as they were, but onLibraryChanged is called
    // all the same.
    bool bumped = true;
    if (connection != nullptr)
    {
        bumped = LibraryCounts::bumpLibraryContentSeq (*connection);
        if (bumped)
            rereadContentSeq();
    }
    if (bumped)
        raiseRegistryLibraryChange();
    if (callbacks.onLibraryChanged)
        callbacks.onLibraryChanged();
}

void LibraryJobContext::rereadContentSeq()
{
    if (connection != nullptr)
        cachedContentSeq = LibraryCounts::getLibraryContentSeq (*connection);
}

void LibraryJobContext::signalLibraryChange (bool bumpContentSeq)
{
    if (bumpContentSeq)
    {
        announceLibraryChange();
        return;
    }
    raiseRegistryLibraryChange();
    if (callbacks.onLibraryChanged)
        callbacks.onLibraryChanged();
}

void LibraryJobContext::raiseRegistryLibraryChange()
{
    if (owner.registry != nullptr)
        owner.registry->notifyLibraryChanged();
}

void LibraryJobContext::stampActivity()
{
    lastActivityMs = wallClockMs();
}

bool LibraryJobContext::connectionReady() const noexcept
{
    return connection != nullptr && connection->isOpen();
}

namespace LibraryJob
{
    bool guard (const juce::String& member)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            return true;
        QuilloLog::write (member + " skipped: not on message thread");
        return false;
    }

    juce::File databaseFile()
    {
        return PathProvider::forUser().getDatabaseFile();
    }

    bool post (const Flag& flag, std::function<void()> completion)
    {
        // Asks without creating a message manager, so a worker that ends during teardown does not
        // bring one to life.
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && ! mm->hasStopMessageBeenSent()
               && juce::MessageManager::callAsync ([flag, completion = std::move (completion)] {
                      // Tested on the message thread because the flag can be set while the
                      // completion waits in the queue.
                      if (! flag->load())
                          completion();
                  });
    }

    void dispatchEvent (const char* name, const char* message,
                        std::initializer_list<std::pair<const char*, juce::String>> details)
    {
        ActivityEvent event;
        event.category = ActivityCategory::Library;
        event.name = name;
        event.message = message;
        for (const auto& [key, value] : details)
            event.details.set (key, value);
        QuilloActivity::dispatch (event);
    }

    void dispatchSystemEvent (const juce::String& name, const char* message)
    {
        QuilloActivity::dispatchSystem (name, message);
    }

    void logOpenFailure (const juce::String& words, const juce::File& file)
    {
        QuilloLog::write (words + " worker DB open failed: " + file.getFullPathName());
    }

    namespace
    {
        // Builds the body that both lanes run. The path is resolved here, on the caller's thread,
        // so a job that waits in its lane keeps the file it was started for.
        std::function<void()> workerBody (const Flag& flag, const juce::String& words,
                                          std::function<std::function<void()> (QuilloDatabase*)> work)
        {
            return [flag, words, file = databaseFile(), work = std::move (work)] {
                if (flag->load())
                    return;
                // Declared outside the block so that the worker's connection is closed before the
                // completion is posted; the completion must not use the pointer the work was
                // given.
                std::function<void()> completion;
                {
                    QuilloDatabase db;
                    const bool open = db.open (file);
                    if (! open)
                        logOpenFailure (words, file);
                    // Runs even when the open failed, so that the work can hand back a completion
                    // that reports it.
                    completion = work (open ? &db : nullptr);
                }
                if (flag->load())
                    return;
                if (! post (flag, std::move (completion)))
                    QuilloLog::write (words + " completion scheduling failed");
            };
        }
    } // namespace

    void runWorker (const Flag& flag, const juce::String& words, std::function<std::function<void()> (QuilloDatabase*)> work)
    {
        LibraryWorkers::launch (workerBody (flag, words, std::move (work)));
    }

    void runWorkerInOrder (const Flag& flag, const juce::String& words,
                           std::function<std::function<void()> (QuilloDatabase*)> work)
    {
        LibraryWorkers::launchInOrder (workerBody (flag, words, std::move (work)));
    }
    void runEdit (LibraryJobContext& context, const juce::String& words, std::function<EditOutcome (QuilloDatabase*)> work,
                  EditDone done)
    {
        auto* owner = &context;
        // The plain pointer is followed only in the completion, which post drops once the shutdown
        // flag is set; the flag must therefore be set before the context is destroyed.
        start<EditOutcome> (context.shutdownFlag, words, std::move (work), [owner, done = std::move (done)] (const EditOutcome& outcome) {
            if (outcome.changed)
                owner->announceLibraryChange();
            // Comes after the announcement. Ok depends on the message alone: an edit that changed
            // no row and left it empty reports true.
            if (done)
                done (outcome.message.isEmpty(), outcome.message);
        });
    }
} // namespace LibraryJob
} // namespace quillo::master

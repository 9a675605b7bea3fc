/*
 * Keeps one run's skip set and corrupted list behind a single lock, which every method takes
 * before it touches either.
 */
#include "library/scan/ScanRejectContext.h"

#include "app/log/QuilloLog.h"

namespace LibraryScan
{
void ScanRejectContext::addSkip (const juce::String& path)
{
    const juce::ScopedLock scope (lock);
    skipped.insert (path.toStdString());
}

bool ScanRejectContext::isSkipped (const juce::String& path) const
{
    const juce::ScopedLock scope (lock);
    return skipped.count (path.toStdString()) > 0;
}

void ScanRejectContext::recordCorrupted (const juce::String& path, const juce::String& reason)
{
    {
        // This scope closes before the log call, so threads asking isSkipped do not wait for it.
        const juce::ScopedLock scope (lock);
        corrupted.push_back ({ path, reason });
    }
    QuilloLog::writeCorrupted ("Corrupted MIDI file: " + path + " - Reason: " + reason);
}

int ScanRejectContext::getCorruptedCount() const
{
    const juce::ScopedLock scope (lock);
    return (int) corrupted.size();
}

std::vector<CorruptedFileInfo> ScanRejectContext::getCorruptedFiles() const
{
    const juce::ScopedLock scope (lock);
    // The copy is made under the lock, so the caller can walk it while other threads record more.
    return corrupted;
}
} // namespace LibraryScan

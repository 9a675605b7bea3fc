#pragma once

#include <juce_core/juce_core.h>

// The rhythm panel's result folders: "rhythm" under the data folder's
// "transforms", one session folder per panel, one sub-folder per run. A session
// folder's age is the time of its stamp file, which its own panel refreshes on
// every run and at an interval, so a panel that stays open in another host for
// days keeps its results. Any thread (the panel calls these on its pool).
namespace RhythmSessionFolders
{
constexpr juce::int64 expiryMs = 24 * 60 * 60 * 1000;
constexpr int stampIntervalMs = 60 * 60 * 1000;

juce::File rhythmRoot();
juce::File stampFile (const juce::File& sessionFolder);
// Creates the folder when needed and sets the stamp to now.
bool refreshStamp (const juce::File& sessionFolder);

// Deletes the root's children other than ownSession whose age is above the
// expiry. Links are never followed or removed, and a child whose time cannot
// be read is kept. Returns the number of children deleted.
int removeExpired (const juce::File& root, const juce::File& ownSession, juce::int64 nowMs);
} // namespace RhythmSessionFolders

#pragma once

#include <juce_core/juce_core.h>

#include <map>

// The content of "usage_counts.json" in memory: the counts of the current period
// and, while a batch is out, its claim. A plain value; any thread.
struct UsageDiskState
{
    // Keys in ascending order of their characters, case-sensitive.
    using Counts = std::map<juce::String, int>;

    juce::int64 periodStart = 0; // ms since the epoch; 0 when no period has begun
    int sessions = 0;
    Counts counts;
    juce::int64 lastSendMs = 0; // when the last send attempt ended; 0 when never

    bool hasClaim = false;
    juce::int64 claimedAt = 0;
    int attempt = 0;
    int ownerPid = 0;
    juce::String batchId; // 32 hexadecimal digits
    Counts claimEvents;
    int claimSessions = 0;
    juce::int64 claimPeriodStart = 0;
    juce::int64 claimPeriodEnd = 0;

    // Missing members read as 0 or empty; anything but an object reads as an empty state.
    static UsageDiskState fromJson (const juce::var& json);
    juce::var toJson() const;

    static juce::var countsToJson (const Counts& counts);
    // A stored id member as text; an object or an array, whose framework text is no
    // id (an object's names its address, new at every read), reads as missing: empty.
    static juce::String idText (const juce::var& stored);
    // Adds `amount` to a count (a missing key starts at 0), saturating at the int range.
    static void add (Counts& counts, const juce::String& key, juce::int64 amount);

    void addCounts (const Counts& more);
    void addSessions (juce::int64 more);
    void clearClaim();
    // Consent withdrawn: counts, sessions, period and claim go; lastSendMs stays.
    void purge();
};

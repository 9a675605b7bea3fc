/*
 * Reads the usage state from JSON, writes it back and does the sums on it. Reading is lenient:
 * what is missing or unusable becomes zero or empty, ints are clamped and times are never
 * negative. The claim is a nested object written only while hasClaim is set, and finding that
 * object is what sets hasClaim on reading. Current counts and claimed events are separate maps in
 * the same JSON form.
 */
#include "app/usage/UsageDiskState.h"

#include "app/json/FiniteNumber.h"

#include <algorithm>
#include <climits>

namespace
{
int saturated (juce::int64 value)
{
    // Clamped before the cast, so 3000000000 reads as 2147483647 instead of wrapping.
    return (int) juce::jlimit ((juce::int64) INT_MIN, (juce::int64) INT_MAX, value);
}

// A member no 64-bit integer holds (1e300 in a damaged file) reads as missing: 0.
juce::int64 whole (const juce::var& value)
{
    return quillo::json::wholeNumberOr<juce::int64> (value, 0);
}

// A time in ms since the epoch; one before it reads as none (0), so the ages
// taken from now can never overflow.
juce::int64 storedTime (const juce::var& value)
{
    return std::max<juce::int64> (0, whole (value));
}

// An older tool program counted any name a client sent: such a key is a client's
// text, not ours, and slows every later read of the file. Tool keys are short.
bool isForeignToolKey (const juce::String& key)
{
    constexpr int longestToolKey = 64;
    // The prefix counts towards the length: 64 characters pass, 65 do not. A key dropped on
    // reading is also gone from the file once the state is written back.
    return key.startsWith ("mcp.") && key.length() > longestToolKey;
}

UsageDiskState::Counts countsFromJson (const juce::var& json)
{
    UsageDiskState::Counts counts;
    // Anything but an object leaves the map empty.
    if (auto* object = json.getDynamicObject())
        for (const auto& property : object->getProperties())
            if (const auto key = property.name.toString(); key.isNotEmpty() && ! isForeignToolKey (key))
                counts[key] = saturated (whole (property.value));
    return counts;
}
} // namespace

UsageDiskState UsageDiskState::fromJson (const juce::var& json)
{
    UsageDiskState state;
    const auto* object = json.getDynamicObject();
    // A file that held no object reads as a fresh state, not as an error.
    if (object == nullptr)
        return state;

    state.periodStart = storedTime (object->getProperty ("periodStart"));
    state.sessions = saturated (whole (object->getProperty ("sessions")));
    state.lastSendMs = storedTime (object->getProperty ("lastSendMs"));
    state.counts = countsFromJson (object->getProperty ("counts"));

    // Even an empty object counts as a claim. It then has pid 0 and no events, which
    // UsageBatch::claim drops as stale.
    if (const auto* claim = object->getProperty ("claim").getDynamicObject())
    {
        state.hasClaim = true;
        state.claimedAt = storedTime (claim->getProperty ("claimedAt"));
        state.attempt = saturated (whole (claim->getProperty ("attempt")));
        state.ownerPid = saturated (whole (claim->getProperty ("ownerPid")));
        state.batchId = idText (claim->getProperty ("batchId"));
        state.claimSessions = saturated (whole (claim->getProperty ("sessions")));
        state.claimPeriodStart = storedTime (claim->getProperty ("periodStart"));
        state.claimPeriodEnd = storedTime (claim->getProperty ("periodEnd"));
        state.claimEvents = countsFromJson (claim->getProperty ("events"));
    }
    return state;
}

juce::String UsageDiskState::idText (const juce::var& stored)
{
    // A number is kept as its text; an object or array is no id and reads as empty.
    return stored.isObject() || stored.isArray() ? juce::String() : stored.toString();
}

juce::var UsageDiskState::countsToJson (const Counts& counts)
{
    auto* object = new juce::DynamicObject();
    // Owns the object from here on, so the raw pointer is valid until the return and the caller
    // shares the same object.
    const juce::var json (object);
    for (const auto& [key, count] : counts)
        object->setProperty (key, count);
    return json;
}

juce::var UsageDiskState::toJson() const
{
    auto* object = new juce::DynamicObject();
    const juce::var json (object);
    object->setProperty ("periodStart", periodStart);
    object->setProperty ("sessions", sessions);
    object->setProperty ("lastSendMs", lastSendMs);
    object->setProperty ("counts", countsToJson (counts));
    if (hasClaim)
    {
        auto* claim = new juce::DynamicObject();
        // The parent shares ownership before the claim is filled; the members set below still
        // reach it, as both refer to one object.
        object->setProperty ("claim", juce::var (claim));
        claim->setProperty ("claimedAt", claimedAt);
        claim->setProperty ("attempt", attempt);
        claim->setProperty ("ownerPid", ownerPid);
        claim->setProperty ("batchId", batchId);
        claim->setProperty ("sessions", claimSessions);
        claim->setProperty ("periodStart", claimPeriodStart);
        claim->setProperty ("periodEnd", claimPeriodEnd);
        claim->setProperty ("events", countsToJson (claimEvents));
    }
    return json;
}

void UsageDiskState::add (Counts& counts, const juce::String& key, juce::int64 amount)
{
    // A key not yet in the map starts at 0.
    auto& count = counts[key];
    // Added in 64 bits and then clamped, so 2147483647 plus 5 stays 2147483647 instead of turning
    // negative.
    count = saturated ((juce::int64) count + amount);
}

void UsageDiskState::addCounts (const Counts& more)
{
    // Goes through add for each key, so a merge saturates just as a single count does.
    for (const auto& [key, count] : more)
        add (counts, key, count);
}

void UsageDiskState::addSessions (juce::int64 more)
{
    sessions = saturated ((juce::int64) sessions + more);
}

void UsageDiskState::clearClaim()
{
    // Puts each claim field back to its empty value. The claimed events are discarded, not
    // returned to counts, so call this only when they are no longer needed.
    hasClaim = false;
    claimedAt = 0;
    attempt = 0;
    ownerPid = 0;
    batchId.clear();
    claimEvents.clear();
    claimSessions = 0;
    claimPeriodStart = 0;
    claimPeriodEnd = 0;
}

void UsageDiskState::purge()
{
    // lastSendMs is left alone, so the spacing between batches still holds after a purge.
    counts.clear();
    sessions = 0;
    periodStart = 0;
    clearClaim();
}

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

class SessionRegistry;

namespace quillo::master
{
class GridRows;

// Where a Receiver plays: its grid row (-1 = none; readers accept up to 15) and
// its display name as last seen while it was live.
struct Route
{
    int row = -1;
    juce::String name;
};
using Routes = std::map<juce::String, Route>;

// One live Receiver of this Doruvu's session, for the pickers.
struct ReceiverChoice
{
    juce::String uuid;
    juce::String name;
    int slot = -1;
};

// The uuid of the one listed Receiver whose trimmed display name is `name`; empty
// when none or several have it.
template <typename ReceiverList>
juce::String uniqueReceiverNamed (const ReceiverList& listed, const juce::String& name)
{
    juce::String match;
    int count = 0;
    for (const auto& receiver : listed)
        if (receiver.name.trim() == name)
        {
            match = receiver.uuid;
            ++count;
        }
    return count == 1 ? match : juce::String();
}

// The Doruvu's row routing: Receiver uuid to route, and per grid row the
// internal-synthesiser target, its release request and the remembered target of a
// restored state. A route is never removed, so a Receiver that comes back with its
// uuid gets its row again and one with its name can take the row over.
// Message thread only. Routes and row targets are guarded by the processor lock;
// the registry lock is taken only while the processor lock is not held, except
// inside publishForRow. The audio thread sees the result only through GridRows'
// per-row flags.
class ReceiverRoutes
{
public:
    static constexpr int numGridRows = 4;

    struct Owner
    {
        juce::CriticalSection& lock;
        std::unique_ptr<SessionRegistry>& registry;
        std::function<juce::String()> sessionId;
        std::function<bool (int)> publishForRow;
        GridRows& grid;
    };

    struct RowTarget
    {
        bool rowGmTarget = false;
        juce::String rememberedTargetUuid;
        juce::String rememberedTargetName;
    };

    explicit ReceiverRoutes (Owner owner);

    // Makes the Receiver the only one of the grid row (0-3); an empty uuid leaves the
    // row without a Receiver. Also ends the row's synthesiser and remembered targets.
    void setRowTarget (int row, juce::String uuid);
    // Sets one Receiver's route (-1 unroutes) and, when it is live in this session,
    // its slot's row id; false when that write failed, the uuid is empty, the file is
    // not mapped or the session id is empty.
    bool setRowForReceiver (const juce::String& uuid, int row);
    // Which grid rows play to Receivers or the synthesiser, into the audio thread's flags.
    void refreshGridRowReceiverRoutes();

    std::map<juce::String, int> getRoutingSnapshot() const;
    Routes copyRoutes() const;
    // A restored plug-in state replaces the whole map.
    void replaceRoutes (Routes restored);
    // A restored project's routes and row targets; the caller holds the lock and
    // refreshes the row mirrors after releasing it.
    void restoreLocked (Routes restored, const std::array<RowTarget, numGridRows>& restoredRows);
    juce::Array<ReceiverChoice> getLiveReceiverChoices() const;

    RowTarget rowTarget (int row) const;
    void setRowGmTarget (int row, bool gm);
    void setRememberedTarget (int row, const juce::String& uuid, const juce::String& name);

private:
    // Raises the row's release request when it targeted the synthesiser; lock held.
    void endGmTargetLocked (int row);

    Owner owner;
    Routes routes;
    std::array<RowTarget, numGridRows> rows;
    std::array<bool, numGridRows> lastToReceiver {};
    std::array<bool, numGridRows> lastToSynth {};
};
} // namespace quillo::master

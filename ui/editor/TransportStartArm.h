#pragma once

#include <cstdint>

namespace quillo::ui
{
// The browser file staged to start with the host transport, and what it was staged
// with. Message thread only (the window's poll, its audition flows and the
// processor's transport-start callback).
struct TransportStartArm
{
    // What the staged clip depends on; doubles compare exactly.
    struct Key
    {
        int revision = -1;
        double speed = 1.0;
        bool auditionLoop = true;
        bool regionActive = false;
        double regionStart = 0.0, regionEnd = 1.0;
        int launchQuantization = -1;

        bool operator== (const Key& other) const noexcept
        {
            return revision == other.revision && speed == other.speed && auditionLoop == other.auditionLoop
                   && regionActive == other.regionActive && regionStart == other.regionStart && regionEnd == other.regionEnd
                   && launchQuantization == other.launchQuantization;
        }
        bool operator!= (const Key& other) const noexcept { return ! (*this == other); }
    };

    int64_t armDbId = -1;
    bool armConsumed = false;
    Key staged;
    // The key of the previous refresh: a change is re-staged once it held for two.
    Key lastSeen;

    // Back to no arm; the seen key stays.
    void reset() noexcept
    {
        armDbId = -1;
        armConsumed = false;
        staged = {};
    }
};
} // namespace quillo::ui

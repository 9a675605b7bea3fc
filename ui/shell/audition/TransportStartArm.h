#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct TransformChain;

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

class AuditionPort;
class FileSelection;
class OutputPort;
struct WindowContext;

// With DAW sync and the browser as the auto-follow target, the selected file waits
// in the processor (staged) while the host is stopped, so the host's play starts it
// on its first beat. The arm follows the selection and every setting the clip was
// built with; a changed setting re-stages once it held for two refreshes.
// Message thread only.
class TransportStartStaging
{
public:
    // The staged clip plays the selected file through the window's chain, called on the message thread.
    TransportStartStaging (WindowContext& context, const FileSelection& selection, std::function<TransformChain()> activeTransform);

    // Stages the selected file to start with the host transport, keeps it current or drops it.
    void refreshAuditionTransportStartArm();
    // Drops the arm; a staged clip that has not started is stopped.
    void clearAuditionTransportStartArm();
    // The processor's transport-start commit of the staged clip; true when committed.
    bool onCommitArmedAudition();
    // The poll's arm step: refresh, or after a consumed clip ended, arm again.
    void maintain();

    const TransportStartArm& getArm() const noexcept { return arm; }

private:
    bool followsBrowser() const;

    AuditionPort& audition;
    OutputPort& output;
    std::shared_ptr<std::atomic<bool>> lifetime;
    const FileSelection& selection;
    std::function<TransformChain()> activeTransform;
    TransportStartArm arm;
};
} // namespace quillo::ui

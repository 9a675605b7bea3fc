/*
 * Moves a sounding clip to the host's place within its length when the transport starts, or
 * records the first condition that rules the jump out; reason 0 means the seek was made.
 */
#include "master/playback/PreviewAlignment.h"

#include "core/audition/AuditionEngine.h"
#include "master/playback/BlockStatus.h"

#include <cmath>

namespace quillo::master
{
void alignPreviewAtTransportStart (AuditionEngine& engine, BlockStatus& status, double hostPpq, double auditionTempo,
                                   double hostTempo) noexcept
{
    const auto state = engine.getState();
    int reason = 0;
    if (! state.sounding)
        reason = 1;
    else if (state.launchArmed)
        reason = 2;
    else if (std::abs (auditionTempo - hostTempo) > 0.000001)
        reason = 3;
    else if (state.lengthBeats <= 0.0)
        reason = 4;

    if (reason != 0)
    {
        status.previewAlignNorm.store (-1.0, std::memory_order_relaxed);
    }
    else
    {
        // A host position below zero counts as 0. At hostPpq 10 with a clip of 4 beats, fmod gives
        // 2 and norm is 0.5.
        const double norm = std::fmod (std::max (hostPpq, 0.0), state.lengthBeats) / state.lengthBeats;
        engine.seekToNorm (norm);
        status.previewAlignNorm.store (norm, std::memory_order_relaxed);
    }
    status.previewAlignReason.store (reason, std::memory_order_relaxed);
    // The release increment comes last, so a reader that acquires the new count also sees the norm
    // and reason stored before it.
    status.previewAlignCount.fetch_add (1, std::memory_order_release);
}
} // namespace quillo::master

#pragma once

class AuditionEngine;

namespace quillo::master
{
struct BlockStatus;

// When the DAW starts with sync and follow on, a clip that plays at the host's tempo
// jumps to the host position modulo its length; otherwise the reason is recorded.
// Audio thread only.
void alignPreviewAtTransportStart (AuditionEngine& engine, BlockStatus& status, double hostPpq, double auditionTempo,
                                   double hostTempo) noexcept;
} // namespace quillo::master

#pragma once

#include "core/audition/AuditionClip.h"

namespace quillo::ui
{
class AuditionPort;
}

// How a browser-side audition starts: quantised to the next beat or bar while DAW
// sync follows a usable host clock (and the Receiver output, when chosen, syncs
// too), else at once. Message thread.
AuditionLaunchMode browserAuditionLaunchMode (const quillo::ui::AuditionPort& audition);

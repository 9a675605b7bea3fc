#pragma once

#include "core/audition/AuditionClip.h"

class QuilloMasterProcessor;

// How a browser-side audition starts: quantised to the next beat or bar while DAW
// sync follows a usable host clock (and the Receiver output, when chosen, syncs
// too), else at once. Message thread.
AuditionLaunchMode browserAuditionLaunchMode (QuilloMasterProcessor& processor);

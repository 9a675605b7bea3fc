#pragma once

#include "core/audition/AuditionClip.h"

class QuilloMasterProcessor;

// When an audition a tool panel starts should launch: on the next beat or bar
// while the Doruvu follows a running host transport, else at once. The hook
// cards and the rhythm rows share it. Message thread.
AuditionLaunchMode toolPanelLaunchMode (QuilloMasterProcessor& processor);

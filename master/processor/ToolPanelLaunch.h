#pragma once

#include "core/audition/AuditionClip.h"

class QuilloMasterProcessor;

namespace quillo::master
{
// When a tool panel's own audition (a hook card, a rhythm row) starts: on the
// beat or bar grid only while DAW sync is on, the host transport runs with a
// usable bar and beat position and, for the receiver output, the host position
// was seen; at once otherwise.
struct ToolPanelLaunchInputs
{
    bool dawSync = false;
    bool hostRunningWithGrid = false; // last block: host playing, next beat and bar known
    bool receiverOutput = false;      // unified output mode 1
    bool hostPositionSeen = false;    // last block had a host position
    bool quantiseToBeat = true;       // launch quantisation setting
};

AuditionLaunchMode toolPanelLaunchMode (const ToolPanelLaunchInputs& inputs);

// The same rule over the processor's state. Message thread.
AuditionLaunchMode toolPanelLaunchMode (QuilloMasterProcessor& processor);
} // namespace quillo::master

#pragma once

#include "ui/session/AuditionPort.h"
#include "ui/notes/NoteThumbnailComponent.h"

#include <functional>

// Connects a thumbnail's loop gestures to a region its owner keeps and, while
// the owner's audition plays, to the audition's loop. The region and
// the thumbnail must outlive the callbacks (the owner holds all three).
// Message thread only.
void wireThumbnailLoop (NoteThumbnailComponent& thumbnail, quillo::ui::AuditionPort& audition,
                        quillo::ui::AuditionPort::LoopRegion& region, std::function<bool()> isPlaying,
                        std::function<double()> axisBeats);

// A fraction snapped to whole beats of an axis of the given length (unchanged when it has none).
double snapFractionToBeats (double fraction, double axisBeats);

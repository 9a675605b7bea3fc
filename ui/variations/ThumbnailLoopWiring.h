#pragma once

#include "ui/session/AuditionPort.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/notes/NoteThumbnailComponent.h"

#include <functional>

// Connects a thumbnail's loop gestures to a region its owner keeps and, while
// the owner's audition plays, to the audition's loop. The region and
// the thumbnail must outlive the callbacks (the owner holds all three).
// Message thread only.
void wireThumbnailLoop (NoteThumbnailComponent& thumbnail, quillo::ui::AuditionPort& audition,
                        quillo::ui::AuditionPort::LoopRegion& region, std::function<bool()> isPlaying,
                        std::function<double()> axisBeats);

// The thumbnail's region for a view that edits it elsewhere (the detail piano roll):
// the owner's region, or the whole axis once the owner is gone; a region set there is
// the owner's and the thumbnail's, and leaves any audition as it is.
ThumbLoopAccessor thumbnailLoopAccessor (juce::Component& owner, NoteThumbnailComponent& thumbnail,
                                         quillo::ui::AuditionPort::LoopRegion& region, double axisBeats);

// A fraction snapped to whole beats of an axis of the given length (unchanged when it has none).
double snapFractionToBeats (double fraction, double axisBeats);

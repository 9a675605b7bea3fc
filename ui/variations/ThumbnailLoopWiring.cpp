/*
 * Ties loop edits on a thumbnail to a region held by the owner, and passes them on to the audition
 * only while the owner's playback runs. Callbacks write the region first, then the thumbnail, then
 * the audition, so the region is the lasting record. A second route gives another view read and
 * write access to the same region through an accessor.
 */
#include "ui/variations/ThumbnailLoopWiring.h"

double snapFractionToBeats (double fraction, double axisBeats)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // lengths.
    if (! (axisBeats > 0.0))
        return fraction;
    // On 16 beats, 0.3 becomes 4.8, rounds to 5 and returns 0.3125. The clamp matters for uneven
    // axes: on 4.5 beats, 1.0 rounds to 5 beats, or about 1.11, and is cut back to 1.0.
    return juce::jlimit (0.0, 1.0, std::round (fraction * axisBeats) / axisBeats);
}

ThumbLoopAccessor thumbnailLoopAccessor (juce::Component& owner, NoteThumbnailComponent& thumbnail,
                                         quillo::ui::AuditionPort::LoopRegion& region, double axisBeats)
{
    // The thumbnail and the region are the owner's: alive exactly while it is.
    juce::Component::SafePointer<juce::Component> alive (&owner);
    // Both lambdas test the safe pointer before touching the captured references, which would
    // dangle once the owner is gone. The axis length is copied, so it stays as it was when the
    // accessor was made.
    ThumbLoopAccessor accessor;
    accessor.getLoop = [alive, &region]
    {
        return alive != nullptr ? ThumbLoopAccessor::Region { region.start, region.end, region.enabled } : ThumbLoopAccessor::Region {};
    };
    accessor.setLoop = [alive, &region, &thumbnail] (double start, double end, bool active)
    {
        if (alive == nullptr)
            return;
        region = { start, end, active };
        // Clamped, and left alone while a handle of the thumbnail is dragged.
        thumbnail.setLoopRegion (start, end, active);
        thumbnail.repaint();
    };
    accessor.axisBeats = axisBeats;
    return accessor;
}

void wireThumbnailLoop (NoteThumbnailComponent& thumbnail, quillo::ui::AuditionPort& audition,
                        quillo::ui::AuditionPort::LoopRegion& region, std::function<bool()> isPlaying,
                        std::function<double()> axisBeats)
{
    // A missing isPlaying function counts as not playing.
    auto playing = [isPlaying] { return isPlaying != nullptr && isPlaying(); };

    thumbnail.callbacks().onLoopChanged = [&thumbnail, &audition, &region, playing] (double start, double end)
    {
        region = { start, end, true };
        // During a drag the thumbnail already tracks its own gesture, so only the region and the
        // audition are updated here.
        if (! thumbnail.getModel().isLoopGestureActive())
            thumbnail.setLoopRegion (start, end, true);
        if (playing())
        {
            audition.setBrowserLoopRegion (true, start, end);
        }
    };
    thumbnail.callbacks().onDoubleClick = [&thumbnail, &audition, &region, playing]
    {
        // The region keeps its ends for the next time it is switched on.
        region.enabled = false;
        // The thumbnail is given the full range, switched off, while the region's start and end
        // stay untouched.
        if (! thumbnail.getModel().isLoopGestureActive())
            thumbnail.setLoopRegion (0.0, 1.0, false);
        if (playing())
        {
            audition.setBrowserLoopRegion (false, 0.0, 1.0);
        }
    };
    thumbnail.callbacks().snapFraction = [&audition, axisBeats, playing] (double fraction)
    {
        // Another panel's clip says nothing about this thumbnail's beats.
        double beats = 0.0;
        if (playing())
            beats = audition.getAuditionState().lengthBeats;
        if (! (beats > 0.0))
            beats = axisBeats != nullptr ? axisBeats() : 0.0;
        return snapFractionToBeats (fraction, beats);
    };
}

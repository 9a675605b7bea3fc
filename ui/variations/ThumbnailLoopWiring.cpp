#include "ui/variations/ThumbnailLoopWiring.h"

#include "core/audition/AuditionEngine.h"

double snapFractionToBeats (double fraction, double axisBeats)
{
    if (! (axisBeats > 0.0))
        return fraction;
    return juce::jlimit (0.0, 1.0, std::round (fraction * axisBeats) / axisBeats);
}

void wireThumbnailLoop (NoteThumbnailComponent& thumbnail, QuilloMasterProcessor& processor,
                        QuilloMasterProcessor::AuditionLoopRegion& region, std::function<bool()> isPlaying,
                        std::function<double()> axisBeats)
{
    auto playing = [isPlaying] { return isPlaying != nullptr && isPlaying(); };

    thumbnail.onLoopChanged = [&thumbnail, &processor, &region, playing] (double start, double end)
    {
        region = { start, end, true };
        if (thumbnail.loopDragMode == 0)
            thumbnail.setLoopRegion (start, end, true);
        if (playing())
            processor.getAuditionEngine().setLoopRegion (start, end);
    };
    thumbnail.onDoubleClick = [&thumbnail, &processor, &region, playing]
    {
        region = { 0.0, 1.0, false };
        thumbnail.setLoopRegion (0.0, 1.0, false);
        if (playing())
            processor.getAuditionEngine().clearLoopRegion();
    };
    thumbnail.snapFraction = [&processor, axisBeats] (double fraction)
    {
        const auto state = processor.getAuditionState();
        const double beats = state.lengthBeats > 0.0 ? state.lengthBeats : (axisBeats != nullptr ? axisBeats() : 0.0);
        return snapFractionToBeats (fraction, beats);
    };
}

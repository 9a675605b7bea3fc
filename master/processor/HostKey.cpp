/*
 * Turns JUCE's host detection into a fixed text key by asking one predicate after another. The
 * first that answers true decides, so the order counts wherever two predicates could accept the
 * same host.
 */
#include "master/processor/HostKey.h"

namespace quillo::master
{
juce::String hostKeyOf (const juce::PluginHostType& host)
{
    if (host.isAbletonLive()) return "ableton_live";
    if (host.isGarageBand()) return "garageband";
    if (host.isLogic()) return "logic";
    if (host.isMainStage()) return "mainstage";
    if (host.isArdour()) return "ardour";
    if (host.isProTools()) return "pro_tools";
    if (host.isBitwigStudio()) return "bitwig";
    if (host.isSonar()) return "cakewalk";
    if (host.isDigitalPerformer()) return "digital_performer";
    if (host.isFruityLoops()) return "fl_studio";
    if (host.isReaper()) return "reaper";
    if (host.isReason()) return "reason";
    if (host.isRenoise()) return "renoise";
    if (host.isCubase()) return "cubase";
    if (host.isNuendo()) return "nuendo";
    if (host.isWavelab()) return "wavelab";
    if (host.isStudioOne()) return "studio_one";
    if (host.isTracktion()) return "tracktion";
    // Reached when none of the tests above matched, so a caller gets a non-empty key in every
    // case.
    return "unknown";
}
} // namespace quillo::master

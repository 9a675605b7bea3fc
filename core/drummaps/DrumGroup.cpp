/*
 * Sorts a sound name into a colour group by testing its lower-cased text against word lists, one
 * group after another.
 */
#include "core/drummaps/DrumGroup.h"

#include "core/drummaps/DrumNameWords.h"

#include "app/text/CaseMapping.h"

DrumGroup classifyDrumName (const juce::String& name)
{
    using DrumNameWords::hasWord;
    using DrumNameWords::mentionsAny;

    const auto n = quillo::text::toLowerCase (name);
    if (mentionsAny (n, { "kick", "bass drum" }) || hasWord (n, "bd"))
        return DrumGroup::Kick;
    // Tested before the snare words, so "Tom Rimshot" becomes Tom although "rimshot" is listed
    // below.
    if (n.contains ("tom"))
        return DrumGroup::Tom;
    if (mentionsAny (n, { "snare", "rimshot", "rim shot", "sidestick", "side stick", "clap" }) || hasWord (n, "sn") || hasWord (n, "rim"))
        return DrumGroup::Snare;
    if (n.contains ("hat") || hasWord (n, "hh"))
        return DrumGroup::HiHat;
    if (mentionsAny (n, { "crash", "ride", "splash", "china", "cymbal" }) || hasWord (n, "cym"))
        return DrumGroup::Cymbal;
    return DrumGroup::Other;
}

/*
 * Turns facts about the running process into the "env." event names the usage counter counts. The
 * two bucket functions reduce a number to one of a few coarse labels. The session function joins
 * the host slug, the binary's architecture and the languages into a list for the caller to
 * dispatch; nothing is stored or sent here.
 */
#include "app/usage/UsageEnvironment.h"

#include "app/language/QuilloLanguage.h"
#include "app/platform/BinaryInfo.h"

namespace UsageEnvironment
{
juce::String libraryBucket (int n)
{
    if (n <= 0)
        return "0";
    if (n < 1000)
        return "1-999";
    if (n < 10000)
        return "1k-9999";
    if (n < 100000)
        return "10k-99999";
    if (n < 1000000)
        return "100k-999999";
    return "1m_plus";
}

juce::String receiverBucket (int n)
{
    // Negatives leave first and 3 or more next, so just 0, 1 and 2 reach the plain number below; 7
    // gives "3plus".
    if (n < 0)
        return "unknown";
    if (n >= 3)
        return "3plus";
    return juce::String (n);
}

std::vector<Event> sessionEvents (const juce::String& hostSlug, const juce::String& preference)
{
    const auto shown = QuilloLanguage::resolve (preference);
    const auto system = QuilloLanguage::osSlug();

    std::vector<Event> events {
        { "env.host." + (hostSlug.isEmpty() ? juce::String ("unknown") : hostSlug), "Env: host" },
        { "env.arch." + quillo::platform::binaryArchitecture(), "Env: binary arch" },
        { "env.uilang." + preference, "Env: UI language preference" },
        { "env.uilangactive." + shown, "Env: UI language shown" },
        { "env.oslang." + system, "Env: OS language" },
    };
    // A fallback is an "auto" preference that ended in English on a system whose language is known
    // and not English, under either slug "en" or "eng". A system slug of "pl" would give
    // "env.uilangfallback.pl".
    if (preference == "auto" && shown == "en" && system != "unknown" && system != "en" && system != "eng")
        events.push_back ({ "env.uilangfallback." + system, "Env: auto fell back to English" });
    if (quillo::platform::runsTranslated())
        events.push_back ({ "env.rosetta.translated", "Env: running under Rosetta" });
    return events;
}
} // namespace UsageEnvironment

#pragma once

#include "ui/galaxy/GalaxyTypes.h"

#include <set>
#include <vector>

// The one rule that decides which galaxy points stay live: the legend's filters,
// the search and scope sets and the similarity highlight. Pure functions over
// the renderer's points and stacks; message thread in practice.
namespace GalaxyVisibility
{
struct TempoRange
{
    const char* name;
    int lowest;
    int highest;
};

// Indexed by the tempo filter; bounds inclusive.
inline constexpr TempoRange TEMPO_RANGES[] = { { NEEDS_TRANS ("Slow"), 1, 99 }, { NEEDS_TRANS ("Mid"), 100, 139 }, { NEEDS_TRANS ("Fast"), 140, 99999 } };

struct Inputs
{
    int typeFilter = -1;
    int drumKindFilter = -1;
    int keyFilter = -1;
    int keyModeFilter = 0;
    int tempoFilter = -1;
    bool favouritesOnly = false;
    juce::String genreFilter;
    bool dimmingActive = false;
    const std::set<juce::int64>* dimmingIds = nullptr;
    bool scopeActive = false;
    const std::set<juce::int64>* scopeIds = nullptr;
    bool similarActive = false;
    juce::int64 similarSourceId = -1;
    const std::set<juce::int64>* similarIds = nullptr;
};

// One key text such as "C#m", "Bb major" or "A minor".
ParsedKey parseSingleKey (const juce::String& text);

// A whole key text: the key, then the one in brackets when present ("C major (A minor)").
std::vector<ParsedKey> parseKeyText (const juce::String& text);

// Fills the empty key lists of points with a key text.
void parsePointKeys (std::vector<GalaxyPointData>& points);

bool isDimmed (const GalaxyPointData& point, const Inputs& inputs);

// Applies the rule to every point (dimmed and drum colour) and returns the live count.
int applyToPoints (std::vector<GalaxyPointData>& points, const Inputs& inputs);

// Each stack's live count and first live member; invalid member indices are skipped.
void refreshStackCounts (std::vector<GalaxyStack>& stacks, const std::vector<GalaxyPointData>& points);
} // namespace GalaxyVisibility

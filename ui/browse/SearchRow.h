#pragma once

#include "app/settings/QuilloSettings.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The search row's rules that need no window: the recent-search history in the settings
// file, where the field's icons go, the no-hits offer's visibility and place, and the
// clear button's cross. Message thread.
namespace quillo::ui
{
// Draws the clear button as a cross and nothing else.
class SearchClearLnF : public QuilloLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;
};

namespace SearchHistory
{
inline constexpr int maxTerms = 20;
// Trimmed, newest first, no exact duplicates, at most 20; never empty texts or the
// similarity and random-set titles.
void add (const QuilloSettings& settings, const juce::String& text);
} // namespace SearchHistory

struct SearchIconLayout
{
    int rightBorder = 8;
    juce::Rectangle<int> clear;
    juce::Rectangle<int> history;
    bool historyShown = false;
};
// Field bounds in its parent; the icons sit inside its right end.
SearchIconLayout layoutSearchRowIcons (juce::Rectangle<int> field, bool hasText);

struct NoHitsInputs
{
    bool hasModel = false;
    int rows = 0;
    bool loadingVisible = false;
    juce::String search;
    bool scopeLimited = false;
    bool similarityOrRandomSet = false;
    bool scanning = false;
    bool listView = true;
};
bool noHitsOfferVisible (const NoHitsInputs& in);

struct NoHitsLayout
{
    juce::Rectangle<int> label;
    juce::Rectangle<int> button;
};
NoHitsLayout layoutNoHitsOffer (juce::Rectangle<int> table, const juce::String& buttonText);

// The search field's help tooltip, untranslated.
extern const char* const searchSyntaxHelp;
} // namespace quillo::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the browse window's content paints over its children: the search field's
// magnifier, the frame round the search row's two buttons and the welcome text of an
// empty library. Message thread; content coordinates.
namespace quillo::ui::ContentOverlays
{
// The magnifier in the search field's left indent.
void paintMagnifier (juce::Graphics&, juce::Rectangle<int> searchField);

// One frame round the recent-searches button and, when shown, the clear button, with a
// divider between them; nothing while the recent button has no size.
void paintSearchButtonsFrame (juce::Graphics&, juce::Rectangle<int> recentButton, juce::Rectangle<int> clearButton);

// The two welcome lines centred on the file table.
void paintWelcome (juce::Graphics&, juce::Rectangle<int> table);

// Where the welcome title is drawn for a table.
juce::Rectangle<int> welcomeTitleArea (juce::Rectangle<int> table);

// When the welcome text shows over the list.
struct WelcomeInputs
{
    bool listView = false;
    bool tableVisible = false;
    juce::Rectangle<int> table;
    bool noWatchedFolders = false;
    bool scanning = false;
    bool legacyImportRunning = false;
    bool emptyStateShown = false;
    bool helpOpen = false;
    bool learnOverlayShown = false;
};
bool welcomeShown (const WelcomeInputs&);
} // namespace quillo::ui::ContentOverlays

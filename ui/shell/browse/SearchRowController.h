#pragma once

#include "ui/browse/SearchRow.h"
#include "ui/shell/browse/BrowseTabs.h"
#include "ui/toolkit/CoalescedRequest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class QuilloSettings;

namespace quillo::ui
{
class LibraryPort;
class BrowseSource;
class StyledButton;

// The search row over the list: the field with its clear and recent-searches buttons,
// and the no-hits offer over the table that widens an empty search to every file.
//
// Threads: message thread. The recent-searches menu's answer is dropped once the
// window is closing or the row is gone.
class SearchRowController : private juce::Timer
{
public:
    // What the window answers the search row; all called on the message thread.
    struct Window
    {
        // The browse source the row reads and writes the search of.
        std::function<BrowseSource&()> source;
        std::function<void()> refreshFiles;
        std::function<void()> clearSimilarity;
        std::function<void()> showAllFilesScope;
        // The window has a size, so the field's icons can be placed.
        std::function<bool()> hasSize;
        // What decides whether the offer shows, and the source its text names.
        std::function<NoHitsInputs()> noHitsInputs;
        std::function<juce::String()> sourceTitle;
        // The file table the offer sits over; null until it is built.
        std::function<juce::Component*()> table;
    };

    // The row's parts go into content; the recent-searches menu takes menuLookAndFeel.
    SearchRowController (juce::Component& content, juce::LookAndFeel& menuLookAndFeel, const QuilloSettings& settings, LibraryPort& library,
                         std::shared_ptr<std::atomic<bool>> lifetime, Window window);
    ~SearchRowController();

    void updateSearchControls();
    void layoutSearchRowIcons();
    void clearSearch();
    void updateNoHitsOffer();
    void layoutNoHitsOffer();
    // With live typing on, typing searches once the burst of keys is over: at most once
    // per window, the first key's search starting a window later.
    void setLiveTyping (bool on) noexcept { liveTyping = on; }
    // The offer waits out a scan: it updates when the scan state changes.
    void followScan (bool scanning);

    juce::TextEditor& getSearchField() noexcept { return searchField; }
    juce::TextButton& getSearchClearButton() noexcept { return searchClearButton; }
    juce::ImageButton& getSearchHistoryButton() noexcept { return searchHistoryButton; }
    const juce::Label& getNoResultsLabel() const noexcept { return noResultsLabel; }
    StyledButton& getAllFilesButton() const noexcept { return *allFilesButton; }

    static constexpr double typedSearchWindowMs = 60.0;

private:
    void showRecentSearchesMenu();
    void requestTypedSearch();
    void cancelTypedSearch();
    void timerCallback() override;

    juce::Component& content;
    juce::LookAndFeel& menuLookAndFeel;
    const QuilloSettings& settings;
    LibraryPort& library;
    std::shared_ptr<std::atomic<bool>> lifetime;
    Window window;

    SearchClearLnF searchClearLnF; // before the button that uses it
    juce::TextEditor searchField { "Search" };
    juce::TextButton searchClearButton { "x" };
    juce::ImageButton searchHistoryButton { "Recent searches" };
    juce::Label noResultsLabel;
    std::unique_ptr<StyledButton> allFilesButton;
    bool liveTyping = false;
    CoalescedRequest typedSearch { typedSearchWindowMs, typedSearchWindowMs };
    // The scan state the offer last saw.
    bool noHitsOfferSawScan = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SearchRowController)
    JUCE_DECLARE_NON_COPYABLE (SearchRowController)
};
} // namespace quillo::ui

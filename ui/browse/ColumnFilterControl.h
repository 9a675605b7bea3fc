#pragma once

#include "library/records/ColumnFilterState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QuilloSettings;

namespace quillo::ui
{
class BrowseSource;
class ColumnFilterChipsBar;
class FilterableBrowseHeader;
class QuilloLookAndFeel;

// The browse window's column filters: opens a column's popup at its funnel, commits
// every change of the live filters (settings, list, chips, funnels, activity) and keeps
// the funnels in step. The popups' callbacks hold a share of the window's destroyed
// flag, so a popup that outlives the window changes nothing. Message thread only.
class ColumnFilterControl
{
public:
    struct Hooks
    {
        std::function<void()> refreshFiles;
        std::function<void()> layoutContent;
        std::function<std::set<juce::String>()> genreNames;
        std::function<std::vector<juce::String>()> timeSignatures;
        // Shows a popup at a screen area; tests answer it in place of the call-out box.
        std::function<void (std::unique_ptr<juce::Component>, juce::Rectangle<int>)> launchPopup;
    };

    // The filters are the browse source's: read from it and written through its setter.
    ColumnFilterControl (BrowseSource& source, QuilloSettings& settings, QuilloLookAndFeel& lookAndFeel,
                         FilterableBrowseHeader& header, ColumnFilterChipsBar& chips, Hooks hooks,
                         std::shared_ptr<std::atomic<bool>> destroyedFlag);

    // Reads "browseColumnFilters" into the live state and shows it, without a commit.
    void restore();
    // The chips and funnels of the live state, without a commit (a tab brought back).
    void showLiveState();

    void showColumnFilterPopup (int columnId, juce::Rectangle<int> anchorArea);
    // The popup of a filterable column for the live state; null for any other column.
    std::unique_ptr<juce::Component> buildPopup (int columnId);
    void applyColumnFilterChange();
    void updateFilterFunnelState();
    // Resets one filter kind of the chips bar (0 key ... 7 tracks) and commits.
    void removeFilterKind (int kind);
    void clearAll();

    // The columns whose funnel shows active for a state.
    static std::set<int> activeFunnelColumns (const ColumnFilterState& state);

private:
    // Runs the change on the live state and commits, unless the window is gone.
    std::function<void()> guarded (std::function<void (ColumnFilterState&)> change);
    const ColumnFilterState& live() const noexcept;

    BrowseSource& source;
    QuilloSettings& settings;
    QuilloLookAndFeel& lookAndFeel;
    FilterableBrowseHeader& header;
    ColumnFilterChipsBar& chips;
    Hooks hooks;
    std::shared_ptr<std::atomic<bool>> destroyedFlag;
};
} // namespace quillo::ui

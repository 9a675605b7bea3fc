#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quillo::ui
{
class BrowseSource;
class ColumnFilterChipsBar;
class StatusBanner;
struct WindowContext;

// The banner over the list and the column filter chips beside or below it: the source,
// count and search of the list, or the reference of a similarity list or a random set,
// read from the browse source and the list it shows.
//
// Threads: message thread.
class ListBanner
{
public:
    // What the banner's buttons and its text ask of the list; all called on the message thread.
    struct List
    {
        // Clear: the local list is left and the list shows the source's files.
        std::function<void()> leaveLocalList;
        // Re-roll: a new random set around the reference.
        std::function<void (juce::int64 referenceId)> rerollRandomSet;
        // The tab strip's count badge follows the banner.
        std::function<void()> repaintTabs;
    };

    // The banner goes into content; the chips are the column filters' and outlive it.
    ListBanner (juce::Component& content, WindowContext& context, BrowseSource& browseSource, ColumnFilterChipsBar& chips, List list);
    ~ListBanner();

    void update();
    // The banner's row, shared with the chips when the banner's neutral text leaves room,
    // else the chips below it; gives the height used.
    int layout (int left, int y, int width, int bannerH, int bottom);
    // Without the banner (the Galaxy): the chips in a row of their own when they hold any;
    // gives the height used.
    int layoutChipsAlone (int left, int y, int width, int bottom);
    StatusBanner& banner() const noexcept { return *statusBanner; }

private:
    int placeChipsRow (int left, int y, int width, int bottom);

    WindowContext& context;
    BrowseSource& browseSource;
    ColumnFilterChipsBar& chips;
    List list;
    std::unique_ptr<StatusBanner> statusBanner;
    // The banner's width when it shares its row with the chips; -1 otherwise.
    int chipsCombinedWidth = -1;

    JUCE_DECLARE_NON_COPYABLE (ListBanner)
};
} // namespace quillo::ui

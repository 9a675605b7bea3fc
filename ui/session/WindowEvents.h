#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillo::ui
{
// What the window's poll (SessionPoll) tells the window's parts. Each event has its own
// list; a part subscribes with a handler and keeps the subscription for as long as it
// listens. Listeners run in the order they subscribed. Message thread only.

// One tick of the poll: every 20 ms, and the slow half on every third.
struct PollTick
{
    double nowMs = 0.0; // hi-res ms
};

// The library changed: another Master or the tool program wrote to it (the registry's
// change counter moved), or the processor's connection opened or closed.
struct LibraryChange
{
    std::uint32_t counter = 0;
    bool libraryOpen = false;
};

// A loopback command changed a tool setting. Raised on every slow tick until a listener
// takes it (its panel is built and no mouse button holds it), so a change made while
// the user works on the panel is applied when the button is released.
struct ToolSettingChange
{
    std::uint32_t counter = 0;
    bool taken = false;
};

// The processor announced a grid cell cut to its note limit.
struct CellTruncation
{
    std::uint32_t sequence = 0;
    int totalNotes = 0;
};

// A library scan or the backfill started or ended.
struct LibraryWork
{
    bool scanning = false;
    bool busy = false; // scanning or backfilling
};

// What the sources the window lists from hold changed, while the source chosen stayed.
struct SourcesChange
{
    enum class What
    {
        content,       // the active source's files: a collection's definition or built membership, the
                       // genres, the recent files, the key mode the collections show, a watched folder gone
        definitions,   // another program changed the smart collections or the genres; the browse area
                       // has amended its source to them already
        watchedFolders // folders joined the watched folders from outside the sidebar (dropped on the window)
    };
    What what = What::content;
};

// The list's state as other areas follow it.
struct ListChange
{
    enum class What
    {
        refreshed, // it asked for the active source's files afresh, or showed the tab's local list
        marks      // its marks of a file changed outside it (the selected file found missing, its loop moved)
    };
    What what = What::refreshed;
};

// A note pattern a view shows changed.
struct PatternChange
{
    enum class What
    {
        drawn,        // a pattern the views waited for is drawn
        cell,         // a grid cell's display pattern changed
        storedOffsets // files' stored octave or semitone offsets changed
    };
    What what = What::drawn;
};

// The controller's callout or learn mode.
struct ControllerChange
{
    enum class What
    {
        calloutShown, // the header opened the callout: the learn pills give way to it
        learnEnded
    };
    What what = What::calloutShown;
};

// A tool was switched or set, or the audition showed a new state: the transforms the
// pills and titles mirror follow the tools.
struct ToolSwitchChange
{
};

// An area started, stopped, seeked or republished the audition: the audition area shows
// the processor's state at once rather than at the next tick, whole or only its playhead.
struct AuditionMoved
{
    enum class What
    {
        state,
        playhead
    };
    What what = What::state;
};

// What the host's next start plays may have changed: the settings card closed (the
// playback settings it stages), or another browse tab shows (its selection).
struct TransportStartChange
{
    enum class What
    {
        settingsClosed,
        tabShown
    };
    What what = What::settingsClosed;
};

// An area started or stopped the grid's cells: the grid shows the processor's cells again.
struct GridChange
{
};

// A panel was shown, hidden or resized: the content lays its areas out again.
struct LayoutChange
{
};

// Ends one listener's subscription when destroyed; it may outlive the event it names.
class WindowEventSubscription
{
public:
    WindowEventSubscription() = default;
    explicit WindowEventSubscription (std::function<void()> endToUse) : end (std::move (endToUse)) {}
    WindowEventSubscription (WindowEventSubscription&& other) noexcept : end (std::exchange (other.end, {})) {}
    WindowEventSubscription& operator= (WindowEventSubscription&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            end = std::exchange (other.end, {});
        }
        return *this;
    }
    WindowEventSubscription (const WindowEventSubscription&) = delete;
    WindowEventSubscription& operator= (const WindowEventSubscription&) = delete;
    ~WindowEventSubscription() { reset(); }

    void reset()
    {
        if (auto finish = std::exchange (end, {}))
            finish();
    }

private:
    std::function<void()> end;
};

// One event's listeners, called in the order they subscribed. A listener may end its own
// or another's subscription while the event is raised: an ended one is not called; one
// that subscribes while the event is raised hears the next one.
template <typename Event>
class WindowEvent
{
public:
    using Handler = std::function<void (Event&)>;

    [[nodiscard]] WindowEventSubscription subscribe (Handler handler)
    {
        auto listener = std::make_shared<Listener> (std::move (handler));
        listeners->push_back (listener);
        return WindowEventSubscription ([weak = std::weak_ptr<List> (listeners), owned = listener]
                                        {
                                            owned->ended = true;
                                            if (auto list = weak.lock())
                                                list->erase (std::remove (list->begin(), list->end(), owned), list->end());
                                        });
    }

    void raise (Event& event)
    {
        // A copy of the list keeps each listener, and its handler, alive while it runs.
        const auto current = *listeners;
        for (const auto& listener : current)
            if (! listener->ended)
                listener->handler (event);
    }
    void raise (Event&& event) { raise (event); }

private:
    struct Listener
    {
        explicit Listener (Handler h) : handler (std::move (h)) {}
        Handler handler;
        bool ended = false;
    };
    using List = std::vector<std::shared_ptr<Listener>>;
    std::shared_ptr<List> listeners = std::make_shared<List>();
};

struct WindowEvents
{
    WindowEvent<PollTick> tick;     // every 20 ms
    WindowEvent<PollTick> slowTick; // every 60 ms, after the slow tick's changes below
    WindowEvent<LibraryChange> libraryChanged;
    WindowEvent<ToolSettingChange> grooveChanged;
    WindowEvent<ToolSettingChange> drumMapChanged;
    WindowEvent<ToolSettingChange> keyShiftChanged;
    WindowEvent<CellTruncation> cellTruncated;
    WindowEvent<LibraryWork> libraryWorkChanged;
    WindowEvent<SourcesChange> sourcesChanged;
    WindowEvent<ListChange> listChanged;
    WindowEvent<PatternChange> patternsChanged;
    WindowEvent<ControllerChange> controllerChanged;
    WindowEvent<ToolSwitchChange> toolSwitchesChanged;
    WindowEvent<AuditionMoved> auditionMoved;
    WindowEvent<TransportStartChange> transportStartChanged;
    WindowEvent<GridChange> gridChanged;
    WindowEvent<LayoutChange> layoutChanged;
};
} // namespace quillo::ui

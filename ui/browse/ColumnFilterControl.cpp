/*
 * Carries every change of the column filters along one route: copy the live state, change the
 * copy, write it back through the browse source, then commit. The constructor hooks this up to the
 * header's funnels and the chips bar, and buildPopup passes matching callbacks to the popups. The
 * commit in applyColumnFilterChange reads the live state again, so the write has to come first.
 * restore and showLiveState display the state without storing it or refreshing the list.
 */
#include "ui/browse/ColumnFilterControl.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "ui/browse/ColumnFilterChipsBar.h"
#include "ui/browse/ColumnFilterPopups.h"
#include "ui/browse/FilterableBrowseHeader.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

namespace quillo::ui
{
namespace
{
constexpr const char* storedKey = "browseColumnFilters";
} // namespace

ColumnFilterControl::ColumnFilterControl (BrowseSource& browseSource, QuilloSettings& settingsFile, QuilloLookAndFeel& laf,
                                          FilterableBrowseHeader& tableHeader, ColumnFilterChipsBar& chipsBar, Hooks h,
                                          std::shared_ptr<std::atomic<bool>> flag)
    : source (browseSource), settings (settingsFile), lookAndFeel (laf), header (tableHeader), chips (chipsBar), hooks (std::move (h)),
      destroyedFlag (std::move (flag))
{
    // The header and the chips bar keep these callbacks with a plain this, so neither may fire
    // them once this object is gone.
    header.onFilterClick = [this] (int columnId, juce::Rectangle<int> area) { showColumnFilterPopup (columnId, area); };
    chips.onRemoveFilter = [this] (int kind) { removeFilterKind (kind); };
    chips.onClearAll = [this] { clearAll(); };
}

void ColumnFilterControl::restore()
{
    // The filters are put into the source before anything is shown, because showLiveState reads
    // them back from there.
    source.setColumnFilters (ColumnFilterState::fromVar (settings.loadObject().getProperty (storedKey, {})));
    showLiveState();
    if (live().hasActiveFilters())
        WindowWorkers::postIfAlive ({ destroyedFlag }, [this] { updateFilterFunnelState(); });
}

void ColumnFilterControl::showLiveState()
{
    chips.updateFromState (live());
    updateFilterFunnelState();
}

// The numbers are table column ids and match those in buildPopup; a new filterable column belongs
// in both. A state with one key root and an active tempo gives 4 and 5. A key mode without roots
// does not count as active.
std::set<int> ColumnFilterControl::activeFunnelColumns (const ColumnFilterState& s)
{
    std::set<int> ids;
    auto add = [&ids] (int id, bool set)
    {
        if (set)
            ids.insert (id);
    };
    add (4, ! s.key.roots.empty());
    add (5, s.tempo.isActive());
    add (6, s.duration.isActive());
    add (7, ! s.type.types.empty());
    add (8, ! s.rating.ratings.empty());
    add (11, ! s.genre.genres.empty());
    add (12, s.tracks.isActive());
    add (18, ! s.timeSignature.signatures.empty());
    return ids;
}

void ColumnFilterControl::updateFilterFunnelState()
{
    lookAndFeel.filteredColumnIds = activeFunnelColumns (live());
    // Storing the ids draws nothing by itself, so the header is repainted afterwards.
    header.repaint();
}

// Expects the new filters to be in the source already. The chips come first because
// updateFromState may show or hide the bar, which layoutContent then has to take into account.
void ColumnFilterControl::applyColumnFilterChange()
{
    chips.updateFromState (live());
    updateFilterFunnelState();
    // Loads the whole settings object and replaces one property, so the other settings are written
    // back as they were. If the settings do not hold an object, nothing is stored, but the list is
    // still refreshed.
    auto object = settings.loadObject();
    if (auto* stored = object.getDynamicObject())
    {
        stored->setProperty (storedKey, live().toVar());
        settings.writeObject (object);
    }
    if (hooks.refreshFiles)
        hooks.refreshFiles();
    if (hooks.layoutContent)
        hooks.layoutContent();

    // Judged on what is left after the change: removing one of two filters is reported as an
    // apply, removing the last one as a clear.
    const bool active = live().hasActiveFilters();
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = active ? "columnfilter.apply" : "columnfilter.clear";
    event.message = active ? "Applied column filter" : "Cleared column filters";
    QuilloActivity::dispatch (event);
}

// The case numbers are the values of ColumnFilterChipsBar::Kind and must follow that enum. An
// unknown kind leaves the filters as they are but still commits. This runs inside the click of a
// chip's button, which the commit deletes when it rebuilds the chips.
void ColumnFilterControl::removeFilterKind (int kind)
{
    auto filters = live();
    switch (kind)
    {
        case 0: filters.key = {}; break;
        case 1: filters.tempo = {}; break;
        case 2: filters.duration = {}; break;
        case 3: filters.genre = {}; break;
        case 4: filters.type = {}; break;
        case 5: filters.rating = {}; break;
        case 6: filters.timeSignature = {}; break;
        case 7: filters.tracks = {}; break;
        default: break;
    }
    source.setColumnFilters (std::move (filters));
    applyColumnFilterChange();
}

void ColumnFilterControl::clearAll()
{
    source.setColumnFilters ({});
    applyColumnFilterChange();
}

// Returns a reference into the source's state, so callers that change something work on a copy and
// write that back.
const ColumnFilterState& ColumnFilterControl::live() const noexcept { return source.get().columnFilters; }

// The returned callable has its own share of the flag, which stays readable after this object is
// gone, and tests it before touching anything else. The change is applied to the filters live at
// the time of the call, not those at the time of creation, so changes to other columns in between
// are kept.
std::function<void()> ColumnFilterControl::guarded (std::function<void (ColumnFilterState&)> change)
{
    return [this, flag = destroyedFlag, change = std::move (change)]
    {
        if (flag->load())
            return;
        auto filters = live();
        change (filters);
        source.setColumnFilters (std::move (filters));
        applyColumnFilterChange();
    };
}

// Each popup copies the sub-state it is given, so choices made in it leave the live filters alone
// until Apply.
std::unique_ptr<juce::Component> ColumnFilterControl::buildPopup (int columnId)
{
    // Apply replaces the one sub-state whole; Clear resets it to its default.
    auto applyTo = [this] (auto member)
    {
        return [this, member] (auto value) { guarded ([member, value] (ColumnFilterState& s) { s.*member = value; })(); };
    };
    auto clearOf = [this] (auto member) { return guarded ([member] (ColumnFilterState& s) { s.*member = {}; }); };

    switch (columnId)
    {
        case 4:
            return std::make_unique<KeyFilterPopupContent> (live().key, applyTo (&ColumnFilterState::key), clearOf (&ColumnFilterState::key));
        case 5:
            return std::make_unique<TempoFilterPopupContent> (live().tempo, applyTo (&ColumnFilterState::tempo), clearOf (&ColumnFilterState::tempo));
        case 6:
            return std::make_unique<DurationFilterPopupContent> (live().duration, applyTo (&ColumnFilterState::duration),
                                                                 clearOf (&ColumnFilterState::duration));
        case 7:
            return std::make_unique<TypeFilterPopupContent> (live().type, applyTo (&ColumnFilterState::type), clearOf (&ColumnFilterState::type));
        case 8:
            return std::make_unique<RatingFilterPopupContent> (live().rating, applyTo (&ColumnFilterState::rating),
                                                               clearOf (&ColumnFilterState::rating));
        case 11:
            // The names are asked for each time the popup is built. Without the hook the list is
            // empty and the popup has just its title and footer.
            return std::make_unique<GenreFilterPopupContent> (live().genre, hooks.genreNames ? hooks.genreNames() : std::set<juce::String>(),
                                                              applyTo (&ColumnFilterState::genre), clearOf (&ColumnFilterState::genre));
        case 12:
            return std::make_unique<TracksFilterPopupContent> (live().tracks, applyTo (&ColumnFilterState::tracks),
                                                               clearOf (&ColumnFilterState::tracks));
        case 18:
            return std::make_unique<TimeSignatureFilterPopupContent> (
                live().timeSignature, hooks.timeSignatures ? hooks.timeSignatures() : std::vector<juce::String>(),
                applyTo (&ColumnFilterState::timeSignature), clearOf (&ColumnFilterState::timeSignature));
        default: return nullptr;
    }
}

void ColumnFilterControl::showColumnFilterPopup (int columnId, juce::Rectangle<int> anchorArea)
{
    // A column without a filter gives null, and the click on it is ignored.
    auto popup = buildPopup (columnId);
    if (popup == nullptr)
        return;
    // Ownership of the popup moves to the hook or to the call-out box. With no parent component
    // the box sits on the desktop, so the area has to be in screen coordinates. The call returns
    // while the box is still open.
    if (hooks.launchPopup)
        hooks.launchPopup (std::move (popup), anchorArea);
    else
        juce::CallOutBox::launchAsynchronously (std::move (popup), anchorArea, nullptr);
}
} // namespace quillo::ui

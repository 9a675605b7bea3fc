/*
 * Drives a ColumnFilterControl against a real header, chips bar, settings and browse source, and
 * checks how a filter choice travels between them. A choice comes in through a popup, a chip or a
 * direct call; the control then updates the source's live state, the stored settings, the funnel
 * highlights and the chips, refreshes the file list and records an activity event. A hook keeps
 * each launched popup, so the tests press its buttons without a window. Restoring stored filters
 * takes a shorter path that neither refreshes nor records.
 */
#include "ui/browse/ColumnFilterControl.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TestHome.h"
#include "ui/browse/ColumnFilterChipsBar.h"
#include "ui/browse/ColumnFilterPopups.h"
#include "ui/browse/FilterableBrowseHeader.h"
#include "ui/session/BrowseSource.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <gtest/gtest.h>

using namespace quillo::ui;

namespace
{
// Sink that registers itself for as long as it lives. Names and messages grow together, so entry i
// of one belongs to entry i of the other; events outside the columnfilter. prefix are dropped so
// that other activity cannot upset the exact comparisons.
struct FilterEvents : QuilloActivity::Sink
{
    FilterEvents() { QuilloActivity::addSink (this); }
    ~FilterEvents() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& event, juce::int64) override
    {
        if (event.name.startsWith ("columnfilter."))
        {
            names.add (event.name);
            messages.add (event.message);
        }
    }
    juce::StringArray names, messages;
};

// Fixture in which declaration order matters: control is given source, settings, lookAndFeel,
// header and chips, so it is declared after them and destroyed before them. events comes last, but
// the control is built in the constructor body, when the sink is already listening.
struct ColumnFilters : ::testing::Test
{
    ColumnFilters()
    {
        // The columns lie side by side: Name at x 0..300, Tempo at 300..344, Genre at 344..404.
        // The click positions below depend on these widths.
        header.addColumn ("Name", 3, 300);
        header.addColumn ("Tempo", 5, 44);
        header.addColumn ("Genre", 11, 60);
        header.setSize (404, 22);
        ColumnFilterControl::Hooks hooks;
        hooks.refreshFiles = [this] { ++refreshes; };
        hooks.genreNames = [] { return std::set<juce::String> { "House", "Jazz" }; };
        hooks.launchPopup = [this] (std::unique_ptr<juce::Component> popup, juce::Rectangle<int> area)
        {
            launched = std::move (popup);
            anchor = area;
        };
        control = std::make_unique<ColumnFilterControl> (source, settings, lookAndFeel, header, chips, std::move (hooks), destroyed);
    }

    juce::var stored() const { return settings.loadObject().getProperty ("browseColumnFilters", {}); }

    QuilloSettings settings { quillo::test::TestHome::folder().getChildFile ("filters-" + juce::Uuid().toString()) };
    quillo::ui::BrowseSource source;
    const ColumnFilterState& live = source.get().columnFilters;
    QuilloLookAndFeel lookAndFeel;
    FilterableBrowseHeader header;
    ColumnFilterChipsBar chips;
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<juce::Component> launched;
    juce::Rectangle<int> anchor;
    int refreshes = 0;
    std::unique_ptr<ColumnFilterControl> control;
    FilterEvents events;
};
} // namespace

TEST_F (ColumnFilters, FunnelZoneOpensThePopupWithoutSorting)
{
    // Tempo spans x 300..344: the funnel is x 326..338, ends included.
    struct Case { int x; bool opens; };
    // The pairs 325/326 and 338/339 straddle the two ends. Measured from the right edge of Tempo
    // at 344, the funnel runs from 18 px to 6 px inside it.
    for (const auto c : { Case { 325, false }, Case { 326, true }, Case { 338, true }, Case { 339, false } })
    {
        launched.reset();
        // Sorting by Name first makes an unwanted sort visible: a click that sorted by Tempo would
        // change the id from 3 to 5.
        header.setSortColumnId (3, true);
        header.mouseDown (quillo::test::mouseEventAt (header, { (float) c.x, 11.0f }));
        header.mouseUp (quillo::test::mouseEventFrom (header, { (float) c.x, 11.0f }, { (float) c.x, 11.0f }));
        EXPECT_EQ (launched != nullptr, c.opens) << c.x;
        EXPECT_FALSE (header.suppressNextDragAndUp);
        if (c.opens)
        {
            EXPECT_NE (dynamic_cast<TempoFilterPopupContent*> (launched.get()), nullptr);
            EXPECT_EQ (header.getSortColumnId(), 3) << "a funnel click does not sort";
            // The popup is anchored to the last 20 px of the column at full height, here local x
            // 324..344, in screen coordinates.
            const auto cell = header.localAreaToGlobal (juce::Rectangle<int> (300, 0, 44, 22));
            EXPECT_EQ (anchor, juce::Rectangle<int> (cell.getRight() - 20, cell.getY(), 20, 22));
        }
    }

    launched.reset();
    header.setPopupMenuActive (false); // no menu window in this test
    header.mouseDown (quillo::test::mouseEventAt (header, { 330.0f, 11.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (launched, nullptr) << "a popup-menu click goes to the column menu";
    EXPECT_EQ (header.columnAtX (-1), 0);
    EXPECT_EQ (header.columnAtX (404), 0);
    EXPECT_EQ (header.columnAtX (300), 5);
}

TEST_F (ColumnFilters, MenuItemsAndFilterableColumns)
{
    int all = 0, column = 0;
    header.onAutoSizeAll = [&] { ++all; };
    header.onAutoSizeColumn = [&] (int id) { column = id; };
    juce::PopupMenu menu;
    header.addMenuItems (menu, 0);
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().itemID, FilterableBrowseHeader::autoSizeColumnItem);
    EXPECT_FALSE (it.getItem().isEnabled) << "opened on no column";
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().itemID, 260269892);
    // The item id picks the action and the second argument is the column the menu was opened on.
    // Resizing all works with column 0, while the single-column item passes 11 through.
    header.reactToMenuItem (260269892, 0);
    header.reactToMenuItem (260269891, 11);
    EXPECT_EQ (all, 1);
    EXPECT_EQ (column, 11);
    // A column id used as an item id toggles that column: item 11 hides Genre although the menu
    // was opened on column 5.
    header.reactToMenuItem (11, 5);
    EXPECT_FALSE (header.isColumnVisible (11));

    std::vector<int> filterable;
    for (int id = 0; id < 20; ++id)
        if (FilterableBrowseHeader::isFilterable (id))
            filterable.push_back (id);
    EXPECT_EQ (filterable, (std::vector<int> { 4, 5, 6, 7, 8, 11, 12, 18 }));
}

TEST_F (ColumnFilters, ApplyStoresRefreshesAndRecords)
{
    control->showColumnFilterPopup (11, {});
    auto* genre = dynamic_cast<GenreFilterPopupContent*> (launched.get());
    ASSERT_NE (genre, nullptr);
    // The names come from a std::set, so the buttons follow its order: House at 0, Jazz at 1.
    genre->optionButtons[1]->onClick(); // Jazz
    EXPECT_TRUE (live.genre.genres.empty()) << "nothing changes before Apply";
    genre->applyButton.onClick();
    EXPECT_EQ (live.genre.genres, (std::set<juce::String> { "Jazz" }));
    EXPECT_EQ (lookAndFeel.filteredColumnIds, (std::set<int> { 11 }));
    EXPECT_EQ (ColumnFilterState::fromVar (stored()).genre.genres, live.genre.genres);
    ASSERT_EQ (chips.chips.size(), 1u);
    EXPECT_EQ (refreshes, 1);

    {
        // Changes the source without going through the control, so neither a refresh nor an event
        // is counted for this step.
        auto filters = live;
        filters.rating.ratings = { 5 };
        source.setColumnFilters (filters);
    }
    control->applyColumnFilterChange(); // unchanged filters commit again
    // Kind 5 is the rating filter. Genre is still active afterwards, so this removal is recorded
    // as an apply, not a clear.
    control->removeFilterKind (5);
    EXPECT_TRUE (live.rating.ratings.empty());
    EXPECT_EQ (live.genre.genres.size(), 1u);
    control->clearAll();
    EXPECT_TRUE (lookAndFeel.filteredColumnIds.empty());
    EXPECT_FALSE (ColumnFilterState::fromVar (stored()).hasActiveFilters());
    // In order: the popup's Apply, the repeated commit, the rating removal and clearAll. Each of
    // the four also refreshed the files once.
    EXPECT_EQ (events.names.joinIntoString (" "), "columnfilter.apply columnfilter.apply columnfilter.apply columnfilter.clear");
    EXPECT_EQ (refreshes, 4);

    // Below with max 0 is no filter: the funnel stays grey.
    {
        auto filters = live;
        filters.tempo.type = NumberFilterState::belowType;
        source.setColumnFilters (filters);
    }
    control->updateFilterFunnelState();
    EXPECT_TRUE (lookAndFeel.filteredColumnIds.empty());
}

TEST_F (ColumnFilters, RemovingAChipResetsOnlyItsOwnFilter)
{
    // Every filter is active, and the number filters also hold values their type does not use,
    // such as tempo min 80 beside exact 120, so a reset that misses a field shows up.
    ColumnFilterState all;
    all.key.roots = { 1 };
    all.key.mode = 2;
    all.tempo.type = NumberFilterState::exactType;
    all.tempo.min = 80;
    all.tempo.max = 140;
    all.tempo.exact = 120;
    all.duration.type = DurationFilterState::aboveType;
    all.duration.minBars = 4.0;
    all.duration.maxBars = 8.0;
    all.genre.genres = { "House" };
    all.type.types = { "bass" };
    all.rating.ratings = { 3 };
    all.timeSignature.signatures = { "4/4" };
    all.tracks.type = NumberFilterState::aboveType;
    all.tracks.min = 2;
    all.tracks.max = 6;
    all.tracks.exact = 3;
    const std::set<int> every { 4, 5, 6, 7, 8, 11, 12, 18 };
    ASSERT_TRUE (chips.onRemoveFilter);

    // Kind, the column whose funnel goes grey.
    struct Case { int kind, column; };
    for (const auto c : { Case { 0, 4 }, Case { 1, 5 }, Case { 2, 6 }, Case { 3, 11 }, Case { 4, 7 }, Case { 5, 8 }, Case { 6, 18 }, Case { 7, 12 } })
    {
        source.setColumnFilters (all);
        chips.onRemoveFilter (c.kind);
        auto expected = every;
        expected.erase (c.column);
        EXPECT_EQ (lookAndFeel.filteredColumnIds, expected) << c.kind;
        EXPECT_EQ (ColumnFilterControl::activeFunnelColumns (ColumnFilterState::fromVar (stored())), expected) << c.kind;
    }
    source.setColumnFilters (all);
    chips.onRemoveFilter (0);
    EXPECT_EQ (live.key.mode, 0);
    chips.onRemoveFilter (1);
    EXPECT_EQ (live.tempo.type + live.tempo.min + live.tempo.max + live.tempo.exact, 0);
    chips.onRemoveFilter (2);
    EXPECT_EQ (live.duration.type, 0);
    EXPECT_EQ (live.duration.maxBars, 0.0);
    chips.onRemoveFilter (7);
    EXPECT_EQ (live.tracks.type + live.tracks.min + live.tracks.max + live.tracks.exact, 0);

    // Another kind changes nothing, yet commits.
    refreshes = 0;
    source.setColumnFilters (all);
    chips.onRemoveFilter (8);
    EXPECT_EQ (lookAndFeel.filteredColumnIds, every);
    EXPECT_EQ (refreshes, 1);

    // The last filter's chip records a clear.
    events.names.clear();
    events.messages.clear();
    ColumnFilterState ratingOnly;
    // A chosen rating of 0 counts as an active filter: the third event below is an apply because
    // this choice is still there.
    ratingOnly.rating.ratings = { 0 };
    source.setColumnFilters (ratingOnly);
    chips.onRemoveFilter (5);
    chips.onClearAll();
    source.setColumnFilters (ratingOnly);
    chips.onRemoveFilter (8);
    EXPECT_EQ (events.names.joinIntoString (" "), "columnfilter.clear columnfilter.clear columnfilter.apply");
    EXPECT_EQ (events.messages.joinIntoString ("|"), "Cleared column filters|Cleared column filters|Applied column filter");
}

TEST_F (ColumnFilters, PopupsOfAClosedWindowChangeNothing)
{
    control->showColumnFilterPopup (3, {});
    EXPECT_EQ (launched, nullptr) << "not a filterable column";
    control->showColumnFilterPopup (4, {});
    auto* key = dynamic_cast<KeyFilterPopupContent*> (launched.get());
    ASSERT_NE (key, nullptr);
    key->rootButtons[0]->onClick();
    // The flag flips while the popup is still open, so Apply and Clear must both look at it when
    // pressed, not when the popup was made.
    destroyed->store (true);
    key->applyButton.onClick();
    key->clearButton.onClick();
    EXPECT_TRUE (live.key.roots.empty());
    EXPECT_EQ (refreshes, 0);
    EXPECT_TRUE (events.names.isEmpty());
}

TEST_F (ColumnFilters, RestoreShowsStoredFiltersWithoutACommit)
{
    ColumnFilterState saved;
    saved.genre.genres = { "House" };
    settings.updateObject ([&] (juce::DynamicObject& o) { o.setProperty ("browseColumnFilters", saved.toVar()); });
    control->restore();
    EXPECT_EQ (live.genre.genres, saved.genre.genres);
    EXPECT_EQ (lookAndFeel.filteredColumnIds, (std::set<int> { 11 }));
    EXPECT_EQ (chips.chips.size(), 1u);
    // restore() has already filled the set; emptying it here proves that a second update arrives
    // later through the message loop.
    lookAndFeel.filteredColumnIds.clear();
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! lookAndFeel.filteredColumnIds.empty(); }, quillo::test::failureDeadline))
        << "the deferred funnel update";
    EXPECT_EQ (refreshes, 0);
    EXPECT_TRUE (events.names.isEmpty());
}

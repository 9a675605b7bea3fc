/*
 * Builds the rows of the collections list, paints them, and turns clicks and header drags into
 * commands and hook calls. rebuildEntries fills entries from groupOrder, the expanded flags in the
 * shared SidebarState and the library hooks; painting, hit tests and clicks then look rows up by
 * index in that vector. After a rebuild, afterRowsChanged must run so that selectedRow and the
 * list box match the new rows. Headers can be clicked and dragged but do not keep the selection:
 * restoreSelectedRow puts it back on the last collection row, with selection callbacks suppressed.
 */
#include "ui/sidebar/CollectionsListModel.h"

#include "app/text/CaseMapping.h"

#include "ui/browse/BrowseQueryBuilding.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/sidebar/SourceTitles.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
namespace
{
// Written by getDragSourceDescription and checked by moveGroup, which cuts at the first colon, so
// the prefix must hold just this one, at its end.
constexpr const char* groupPrefix = "CollGroup:";
} // namespace

CollectionsListModel::CollectionsListModel (SidebarState& s, WindowCommands& c, Hooks h) : state (s), commands (c), hooks (std::move (h)) {}

// These words are not translated: groupOrderText writes them, and parseGroupOrder and moveGroup
// compare against them. If one changes, order text written earlier no longer matches it and that
// group drops to its default place.
const char* CollectionsListModel::groupName (Group g)
{
    switch (g)
    {
        case Group::Key: return "key";
        case Group::Tempo: return "tempo";
        case Group::Genre: return "genre";
        case Group::Flexible: return "flexible";
    }
    return "key";
}

std::vector<CollectionsListModel::Group> CollectionsListModel::defaultGroupOrder()
{
    return { Group::Key, Group::Tempo, Group::Genre, Group::Flexible };
}

// The result holds each group exactly once, whatever the text. "genre,foo,key,genre" gives genre,
// key, then tempo and flexible from the second loop; an empty text gives the default order.
std::vector<CollectionsListModel::Group> CollectionsListModel::parseGroupOrder (const juce::String& text)
{
    std::vector<Group> order;
    const auto add = [&order] (Group g)
    {
        if (std::find (order.begin(), order.end(), g) == order.end())
            order.push_back (g);
    };
    // Tokens are trimmed, so "key, tempo" works, but the comparison is case-sensitive.
    for (auto token : juce::StringArray::fromTokens (text, ",", {}))
        for (const auto g : defaultGroupOrder())
            if (token.trim() == groupName (g))
                add (g);
    for (const auto g : defaultGroupOrder())
        add (g);
    return order;
}

juce::String CollectionsListModel::groupOrderText (const std::vector<Group>& order)
{
    juce::StringArray names;
    for (const auto g : order)
        names.add (groupName (g));
    return names.joinIntoString (",");
}

bool CollectionsListModel::isGroupExpanded (Group g) const
{
    switch (g)
    {
        case Group::Key: return state.keyExpanded;
        case Group::Tempo: return state.tempoExpanded;
        case Group::Genre: return state.genreExpanded;
        case Group::Flexible: return state.flexibleExpanded;
    }
    return false;
}

// Group::Key is only a filler here, so code that looks at an entry's group has to check its type
// first, as headerRowOf does.
void CollectionsListModel::addStatic (const juce::String& label, ActiveCollection::Kind kind)
{
    entries.push_back ({ EntryType::Static, label, ActiveCollection { kind, {}, 0 }, Group::Key, {}, 0 });
}

void CollectionsListModel::addHeader (const juce::String& label, Group group)
{
    entries.push_back ({ EntryType::Header, label, ActiveCollection {}, group, {}, 0 });
}

void CollectionsListModel::addBucket (const juce::String& label, const ActiveCollection& collection, Group group, EntryType type)
{
    entries.push_back ({ type, label, collection, group, {}, 0 });
}

// Replaces all entries, so references and row numbers taken before are no longer valid. It touches
// neither the list box nor selectedRow; afterRowsChanged does that.
void CollectionsListModel::rebuildEntries()
{
    entries.clear();
    addStatic (TRANS ("All Files"), ActiveCollection::Kind::All);
    addStatic (TRANS ("Favorites"), ActiveCollection::Kind::Favorites);
    addStatic (TRANS ("Recent"), ActiveCollection::Kind::Recent);
    addStatic (TRANS ("Unrated"), ActiveCollection::Kind::Unrated);

    for (const auto g : groupOrder)
    {
        const bool open = isGroupExpanded (g);
        switch (g)
        {
            case Group::Key:
                addHeader (TRANS ("By Key"), g);
                // The root name is both the label and the collection's parameter, so it stays
                // untranslated.
                if (open)
                    for (const char* root : { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" })
                        addBucket (root, { ActiveCollection::Kind::Key, root, 0 }, g, EntryType::Bucket);
                break;
            case Group::Tempo:
                addHeader (TRANS ("By Tempo"), g);
                if (open)
                    for (int i = 0; i < 3; ++i)
                        addBucket (TRANS (kTempoBuckets[i].label), { ActiveCollection::Kind::Tempo, {}, i }, g, EntryType::Bucket);
                break;
            case Group::Genre:
                addHeader (TRANS ("By Genre"), g);
                if (open && hooks.library.enabledGenreNames)
                    for (const auto& name : hooks.library.enabledGenreNames())
                        addBucket (name, { ActiveCollection::Kind::Genre, name, 0 }, g, EntryType::Bucket);
                break;
            case Group::Flexible:
                addHeader (TRANS ("Smart Collections"), g);
                if (open && hooks.library.enabledSmartCollections)
                    for (const auto& c : hooks.library.enabledSmartCollections())
                    {
                        // The id is the parameter, so two smart collections with the same name
                        // remain distinct rows.
                        addBucket (c.name, { ActiveCollection::Kind::Flexible, c.id, 0 }, g, EntryType::Bucket);
                        // addBucket leaves icon and colour empty; they are filled in on the entry
                        // just pushed, so nothing may be added in between.
                        entries.back().icon = c.icon;
                        entries.back().colour = c.colour;
                    }
                break;
        }
    }
}

// Compares cache keys and skips headers, which carry a default collection that is not theirs.
// Gives -1 when the collection's group is collapsed, because its row does not exist then.
int CollectionsListModel::rowForCollection (const ActiveCollection& collection) const
{
    const auto key = SourceTitles::collectionCacheKey (collection);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].type != EntryType::Header && SourceTitles::collectionCacheKey (entries[i].collection) == key)
            return (int) i;
    return -1;
}

int CollectionsListModel::nonHeaderRowCount() const
{
    return (int) std::count_if (entries.begin(), entries.end(), [] (const Entry& e) { return e.type != EntryType::Header; });
}

// Counts the unbroken run of static rows at the top, so it relies on rebuildEntries adding them
// before the first header.
int CollectionsListModel::staticRowCount() const
{
    int n = 0;
    while (n < (int) entries.size() && entries[(size_t) n].type == EntryType::Static)
        ++n;
    return n;
}

int CollectionsListModel::headerRowOf (Group g) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].type == EntryType::Header && entries[i].group == g)
            return (int) i;
    return -1;
}

void CollectionsListModel::afterRowsChanged (bool animateSummary)
{
    // Row numbers shift when a group opens, closes or moves, so the selected row is found again
    // from the collection. It becomes -1 when that row is hidden.
    selectedRow = rowForCollection (state.primaryActiveCollection());
    if (listBox != nullptr)
    {
        // The list box has to read the new row count before it repaints.
        listBox->updateContent();
        listBox->repaint();
    }
    if (hooks.rowsShown)
        hooks.rowsShown (nonHeaderRowCount(), animateSummary);
}

void CollectionsListModel::toggleGroup (Group g)
{
    // Indexed by the enum's value, so the order here must be that of Group.
    bool* flags[] = { &state.keyExpanded, &state.tempoExpanded, &state.genreExpanded, &state.flexibleExpanded };
    auto& flag = *flags[(int) g];
    flag = ! flag;
    // Runs after the flip but before the rebuild: the hook sees the new flag while entries still
    // holds the old rows.
    if (hooks.groupToggled)
        hooks.groupToggled (g, flag);
    rebuildEntries();
    afterRowsChanged (true);
}

// Changes groupOrder only; the rows keep their old order until rebuildEntries runs. The index
// counts positions before the dragged group is taken out. With key, tempo, genre, flexible,
// dropping key at 3 gives from 0 and to 2, hence tempo, genre, key, flexible.
bool CollectionsListModel::moveGroup (const juce::String& description, int insertionIndex)
{
    if (! description.startsWith (groupPrefix))
        return false;
    const auto name = description.fromFirstOccurrenceOf (":", false, false);
    auto found = groupOrder.end();
    for (auto it = groupOrder.begin(); it != groupOrder.end(); ++it)
        if (name == groupName (*it))
            found = it;
    if (found == groupOrder.end())
        return false;

    const int from = (int) (found - groupOrder.begin());
    int to = juce::jlimit (0, (int) groupOrder.size(), insertionIndex);
    if (to > from)
        --to; // the group's own slot goes first
    // Both edges of the group's own slot end here: for the group at 1, index 1 stays 1 and index 2
    // is lowered to 1.
    if (to == from)
        return true;
    // Copied first, since erase invalidates the iterator.
    const auto g = *found;
    groupOrder.erase (found);
    groupOrder.insert (groupOrder.begin() + to, g);
    return true;
}

int CollectionsListModel::getNumRows()
{
    return (int) entries.size();
}

bool CollectionsListModel::isActive (const ActiveCollection& collection) const
{
    const auto key = SourceTitles::collectionCacheKey (collection);
    return std::any_of (state.activeCollections.begin(), state.activeCollections.end(),
                        [&key] (const ActiveCollection& c) { return SourceTitles::collectionCacheKey (c) == key; });
}

// The numbers must match where paintListBoxItem draws the pills: 30 by 16, centred in height. In a
// row 200 wide and 24 high, "maj" covers x 127 to 156 and "min" 161 to 190, both at y 4 to 19; the
// 4 pixels between them belong to neither.
int CollectionsListModel::pillAt (juce::Point<int> p, int w, int h)
{
    const int m = (h - 16) / 2;
    if (p.y < m || p.y >= m + 16)
        return 0;
    if (p.x >= w - 73 && p.x < w - 43)
        return 1;
    if (p.x >= w - 39 && p.x < w - 9)
        return 2;
    return 0;
}

int CollectionsListModel::headerPillAt (Group group, juce::Point<int> p, int w, int h) const
{
    if (group == Group::Key)
        return pillAt (p, w, h);
    // The pill reacts only while it is also painted; otherwise the click falls through to toggling
    // the group.
    if (group == Group::Genre && genresPillShown && genresPillBounds (w, h).contains (p))
        return 3;
    return 0;
}

// Used for both painting and hit testing, so the two agree. The width follows the translated text
// plus 8 pixels on each side, and the right edge stays 9 pixels from the row's end.
juce::Rectangle<int> CollectionsListModel::genresPillBounds (int w, int h)
{
    const int width = (int) std::ceil (uiFont (11.0f).getStringWidthFloat (TRANS ("Genres"))) + 16;
    return { w - 9 - width, (h - 16) / 2, width, 16 };
}

void CollectionsListModel::paintKeyModePill (juce::Graphics& g, juce::Point<int> tl, const juce::String& text, bool on, bool hovered) const
{
    paintHeaderPill (g, { tl.x, tl.y, 30, 16 }, text, on, hovered);
}

void CollectionsListModel::paintHeaderPill (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool on, bool hovered)
{
    const float x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth();
    const juce::uint32 top = on ? (hovered ? 0xffffad4a : 0xffffa12e) : (hovered ? 0xff4c4c4c : 0xff2c2c2c);
    const juce::uint32 bottom = on ? (hovered ? 0xffff9b23 : 0xffff8c00) : (hovered ? 0xff404040 : 0xff262626);
    g.setGradientFill (juce::ColourGradient (juce::Colour (top), x, y, juce::Colour (bottom), x, y + 16.0f, false));
    g.fillRoundedRectangle (x, y, w, 16.0f, 8.0f);
    g.setColour (juce::Colour (on ? 0xffa85c00 : 0xff1c1c1c));
    // The half-pixel inset puts the one-pixel outline on whole pixels inside the filled shape.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, 15.0f, 8.0f, 1.0f);
    g.setColour (juce::Colour (on ? 0xff241200 : 0xffcccccc));
    g.setFont (uiFont (11.0f, on ? juce::Font::bold : juce::Font::plain));
    g.drawText (text, area, juce::Justification::centred, false);
}

void CollectionsListModel::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool rowIsSelected)
{
    // A ListBox may ask for rows past the last one to fill its visible height.
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;
    const auto& e = entries[(size_t) row];
    const bool header = e.type == EntryType::Header;
    const bool active = ! header && isActive (e.collection);

    if (header)
        g.fillAll (juce::Colour (0xd9141414));
    else if (active && ! SourceTitles::sameCollection (e.collection, state.primaryActiveCollection()))
    {
        g.fillAll (juce::Colour (0x24ff8c00));
        g.setColour (juce::Colour (0x47ff8c00));
        g.fillRect (0, 0, 2, h);
    }
    g.setColour (juce::Colour (0x06ffffff));
    g.fillRect (0, h - 1, w, 1);

    int x = 9, W = juce::jmax (w - 18, 0);
    if (header)
    {
        if (e.group == Group::Key)
        {
            paintKeyModePill (g, { w - 73, (h - 16) / 2 }, "maj", state.keyShowMajor, hoveredPill == 1);
            paintKeyModePill (g, { w - 39, (h - 16) / 2 }, "min", state.keyShowMinor, hoveredPill == 2);
            // Keeps the title 4 pixels clear of the "maj" pill. At width 200, x is 9 and W is 114,
            // so the text ends at 123 and the pill starts at 127. Below a width of 86, W is 0 and
            // x moves left.
            x = juce::jmin (w, 86) - 77;
            W = juce::jmax (w, 86) - 86;
        }
        else if (e.group == Group::Genre && genresPillShown)
        {
            const auto pill = genresPillBounds (w, h);
            paintHeaderPill (g, pill, TRANS ("Genres"), false, hoveredPill == 3);
            W = juce::jmax (0, pill.getX() - 4 - x);
        }
        g.setFont (leftSectionTitleFont().withHeight (10.0f));
        g.setColour (juce::Colour (0xff8a8a8a));
        const int C = juce::jmin (W, 14);
        g.drawText (isGroupExpanded (e.group) ? "v" : ">", x, 0, C, h, juce::Justification::centredLeft, true);
        g.drawText (quillo::text::toUpperCase (e.label), x + C, 0, W - C, h, juce::Justification::centredLeft, true);
        return;
    }

    // From here on, each part takes its width from W through jmin, so x and W stay consistent and
    // W does not go negative in a narrow row.
    if (e.type == EntryType::Bucket)
    {
        const int indent = juce::jmin (W, 14);
        x += indent;
        W -= indent;
    }

    if (e.type == EntryType::Bucket && e.group == Group::Flexible)
    {
        const int S = juce::jmin (W, 16);
        const bool hovered = state.hoveredCollectionRow == row;
        const int D = hovered ? 18 : 16;
        // The hovered box is 2 pixels larger and starts 1 pixel earlier, while the disc's inset
        // grows from 2 to 3. The disc therefore stays put and only the glow appears.
        const int x0 = x - ((D - S) / 2), y0 = (h - D) / 2;
        const auto disc = hovered ? juce::Rectangle<float> ((float) x0 + 3, (float) y0 + 3, 12, 12)
                                  : juce::Rectangle<float> ((float) x0 + 2, (float) y0 + 2, 12, 12);
        const juce::Colour colour (e.colour);
        if (hovered)
        {
            juce::Path p;
            p.addEllipse (disc);
            juce::DropShadow (colour.withAlpha ((juce::uint8) 0x8c), 8, {}).drawForPath (g, p);
        }
        g.setColour (colour);
        g.fillEllipse (disc);
        // Looks at the strongest channel alone: from 217 of 255 upwards the icon is black, below
        // that white.
        const float brightest = juce::jmax (colour.getRed(), colour.getGreen(), colour.getBlue()) / 255.0f;
        g.setColour (brightest > 0.85f ? juce::Colours::black : juce::Colours::white);
        g.setFont (uiFont (11.0f));
        g.drawText (e.icon, disc, juce::Justification::centred, true);
        const int step = S + juce::jmin (W - S, 4);
        x += step;
        W -= step;
    }

    const bool bold = active || rowIsSelected;
    if (state.collectionCountsOn)
    {
        // A collection without a cached count shows dots until one is stored.
        const auto found = state.collectionCountCache.find (SourceTitles::collectionCacheKey (e.collection));
        const auto text = found != state.collectionCountCache.end() ? juce::String (found->second) : juce::String ("...");
        const int K = juce::jmin (W, 46);
        // The counts are library-wide, so they dim while folders narrow the list.
        const double F = state.activeFolderSelection.isEmpty() ? 1.0 : 0.45;
        const int base = bold ? 255 : 199;
        // With folders selected, the alpha drops from 255 to 115 for a bold row and from 199 to 90
        // for a plain one.
        const auto alpha = (juce::uint8) juce::jmin (255, (int) std::lround (base * F));
        // These colours are written without an alpha byte and would be fully transparent without
        // withAlpha.
        g.setColour (juce::Colour (bold ? 0xffb45au : 0x8a8a8au).withAlpha (alpha));
        g.setFont (leftMonoFont (10.5f));
        g.drawText (text, x + W - K, 0, K, h, juce::Justification::centredRight, false);
        W -= K;
    }
    g.setFont (leftMonoFont (12.0f, bold ? juce::Font::bold : juce::Font::plain));
    g.setColour (juce::Colour (bold ? 0xffe8e8e8 : 0xe6e8e8e8));
    g.drawText (e.label, x, 0, W, h, juce::Justification::centredLeft, true);
}

// Handles a click in order: the row menu, a header's pills, the header itself, then a collection
// row, whose activation goes out as a command.
void CollectionsListModel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;
    // A copy, because toggleGroup rebuilds entries and would leave a reference dangling.
    const auto e = entries[(size_t) row];
    if (event.mods.isPopupMenu())
    {
        if (hooks.editing.showContextMenu)
            hooks.editing.showContextMenu (row, event);
        return;
    }
    if (e.type == EntryType::Header)
    {
        if (event.eventComponent != nullptr)
        {
            const auto* rowComp = event.eventComponent;
            // The position is relative to the component that got the event, so the pill test uses
            // that component's size rather than the list's.
            const int pill = headerPillAt (e.group, event.getPosition(), rowComp->getWidth(), rowComp->getHeight());
            if (pill == 3)
            {
                if (hooks.editing.showGenreEditor)
                    hooks.editing.showGenreEditor ({});
                // The click can leave the header highlighted, so the highlight goes back to the
                // collection row.
                restoreSelectedRow();
                return;
            }
            if (pill != 0)
            {
                if (hooks.toggleKeyMode)
                    hooks.toggleKeyMode (pill == 1);
                restoreSelectedRow();
                return;
            }
        }
        toggleGroup (e.group);
        // Has to follow toggleGroup, which works out selectedRow anew for the changed rows.
        restoreSelectedRow();
        return;
    }
    // Cleared before the command runs, so that no pin counts as active when the collection is
    // activated.
    state.activePinKey = {};
    commands.perform (command::ActivateCollection { e.collection, event.mods.isCommandDown() });
    selectedRow = row;
}

// Only genre and smart collection rows open an editor. The parameter is the one rebuildEntries
// stored: the id for a smart collection, the name for a genre.
void CollectionsListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;
    const auto& e = entries[(size_t) row];
    if (e.type != EntryType::Bucket)
        return;
    if (e.collection.kind == ActiveCollection::Kind::Flexible && hooks.editing.showSmartCollectionEditor)
        hooks.editing.showSmartCollectionEditor (e.collection.param);
    else if (e.collection.kind == ActiveCollection::Kind::Genre && hooks.editing.showGenreEditor)
        hooks.editing.showGenreEditor (e.collection.param);
}

// Sends the selection back when it lands on a header, for instance by keyboard. The suppress flag
// stops the selection change made by restoreSelectedRow from coming back in here.
void CollectionsListModel::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected < 0 || state.suppressSelectionCallbacks || ! juce::isPositiveAndBelow (lastRowSelected, (int) entries.size()))
        return;
    if (entries[(size_t) lastRowSelected].type == EntryType::Header)
        restoreSelectedRow();
}

// An empty var tells the ListBox not to start a drag, so only a single header row can be dragged.
// The tempo header gives "CollGroup:tempo", which moveGroup reads back.
juce::var CollectionsListModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.size() != 1 || ! juce::isPositiveAndBelow (rows[0], (int) entries.size()))
        return {};
    const auto& e = entries[(size_t) rows[0]];
    if (e.type != EntryType::Header)
        return {};
    return juce::String (groupPrefix) + groupName (e.group);
}

void CollectionsListModel::selectSilently (int row)
{
    if (listBox == nullptr)
        return;
    // Must stay in scope across the calls below, as the ListBox reports a selection change from
    // within them.
    const ScopedRaise quiet (state.suppressSelectionCallbacks);
    if (row < 0)
        listBox->deselectAllRows();
    else
        listBox->selectRow (row, true, true);
}

void CollectionsListModel::restoreSelectedRow()
{
    // selectedRow can be -1, or can point at another kind of row after a rebuild; then nothing is
    // selected.
    const bool valid = juce::isPositiveAndBelow (selectedRow, (int) entries.size())
                       && entries[(size_t) selectedRow].type != EntryType::Header;
    selectSilently (valid ? selectedRow : -1);
    // Without a count, only the highlights are refreshed.
    if (hooks.rowsShown)
        hooks.rowsShown (std::nullopt, false);
}
} // namespace quillo::ui

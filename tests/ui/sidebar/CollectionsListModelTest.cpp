/*
 * Tests the collections list through its model alone: the rows it builds, the order of its groups,
 * what a row paints and what can be dragged. A fixture holds the sidebar state and supplies genres
 * and smart collections through hooks. Tests change that state and then rebuild, look up or paint
 * rows. Painting goes into an image, where single pixels or the strongest alpha in an area stand
 * for what a user would see.
 */
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/SourceTitles.h"
#include "ui/session/WindowCommands.h"

#include <gtest/gtest.h>

using quillo::ui::ActiveCollection;
using quillo::ui::CollectionsListModel;
using quillo::ui::SidebarState;
using Group = CollectionsListModel::Group;
using EntryType = CollectionsListModel::EntryType;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
struct ModelFixture
{
    ModelFixture()
    {
        // The hooks must be in place before rebuildEntries, which takes the genre and smart
        // collection rows from them.
        auto& hooks = model.hooks;
        hooks.library.enabledGenreNames = [] { return juce::StringArray ({ "House", "Techno" }); };
        hooks.library.enabledSmartCollections = []
        {
            FlexibleCollection pads ("c1", "Pads", "P");
            pads.colour = 0xff3366ff;
            return std::vector<FlexibleCollection> { pads };
        };
        model.rebuildEntries();
    }

    // Paints one row into a fresh image. With a transparent background the alpha that is left
    // comes from the row alone, which is what maxAlphaIn relies on.
    juce::Image paintRow (int row, int w = 200, int h = 21, bool selected = false, juce::Colour background = juce::Colour (0xff242424))
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (background);
        model.paintListBoxItem (row, g, w, h, selected);
        return image;
    }

    static int maxAlphaIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    }

    // The order of these members matters: state is built from active and folders, and model from
    // state and commands, so each must be declared before its user. Tests change active and
    // folders directly and the model sees it.
    std::vector<ActiveCollection> active;
    FolderSelection folders;
    SidebarState state { active, folders };
    quillo::ui::WindowCommands commands;
    CollectionsListModel model { state, commands, {} };
};

// Blending rounds, so each colour channel may be off by 2. Alpha is not compared.
void expectNear (juce::Colour actual, juce::Colour expected)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << actual.toString() << " vs " << expected.toString();
}
} // namespace

TEST (CollectionsListModel, RowsFollowTheGroupsAndTheirFlags)
{
    ModelFixture f;
    // Four fixed rows and four collapsed group headers.
    ASSERT_EQ (f.model.getNumRows(), 8);
    const char* labels[] = { "All Files", "Favorites", "Recent", "Unrated", "By Key", "By Tempo", "By Genre", "Smart Collections" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (f.model.entries[(size_t) i].label, labels[i]);

    f.state.keyShowMinor = true; // the key mode is not part of the rows
    // toggleGroup rebuilds the rows itself. The twelve keys follow the header in row 4, so they
    // fill rows 5 to 16 and 8 rows become 20.
    f.model.toggleGroup (Group::Key);
    ASSERT_EQ (f.model.getNumRows(), 20);
    EXPECT_EQ (f.model.entries[5].label, "C");
    EXPECT_EQ (f.model.entries[6].collection, (ActiveCollection { Kind::Key, "C#", 0 }));
    EXPECT_EQ (f.model.entries[16].label, "B");

    // Flags set directly, unlike a toggle, show up only after rebuildEntries. The new order gives
    // Flexible header 4, Pads 5, Genre header 6, House 7, Techno 8, Tempo header 9, its three
    // ranges 10 to 12, and the collapsed Key header last.
    f.state.keyExpanded = false;
    f.state.genreExpanded = f.state.flexibleExpanded = f.state.tempoExpanded = true;
    f.model.groupOrder = { Group::Flexible, Group::Genre, Group::Tempo, Group::Key };
    f.model.rebuildEntries();
    EXPECT_EQ (f.model.entries[5].collection, (ActiveCollection { Kind::Flexible, "c1", 0 }));
    EXPECT_EQ (f.model.entries[5].icon, "P");
    EXPECT_EQ (f.model.entries[7].collection, (ActiveCollection { Kind::Genre, "House", 0 }));
    EXPECT_EQ (f.model.entries[10].label, "Slow BPM (60-100)");
    EXPECT_EQ (f.model.entries.back().type, EntryType::Header);
    EXPECT_EQ (f.model.nonHeaderRowCount(), 4 + 1 + 2 + 3);

    EXPECT_EQ (f.model.rowForCollection ({ Kind::Genre, "HOUSE" }), 7) << "genre names match without case";
    EXPECT_EQ (f.model.rowForCollection ({}), 0);
    // The key group is collapsed, so its collections have no row to find.
    EXPECT_EQ (f.model.rowForCollection ({ Kind::Key, "C" }), -1);
}

TEST (CollectionsListModel, GroupOrderTextAndDrops)
{
    // Stored text is read leniently: spaces and case are ignored, unknown and repeated names are
    // dropped, and missing groups follow in default order. "genre, tempo,bogus,genre" keeps genre
    // and tempo, then gains key and flexible.
    const struct
    {
        const char* stored;
        const char* order;
    } cases[] = {
        { "genre, tempo,bogus,genre", "genre,tempo,key,flexible" },
        { "", "key,tempo,genre,flexible" },
        { "Key,FLEXIBLE", "key,tempo,genre,flexible" },
        { "flexible,key,tempo,genre", "flexible,key,tempo,genre" },
        { ",,,", "key,tempo,genre,flexible" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CollectionsListModel::groupOrderText (CollectionsListModel::parseGroupOrder (c.stored)), c.order) << c.stored;

    ModelFixture f;
    // Starts from the default order each time, so no case depends on the one before.
    const auto orderAfter = [&f] (const char* description, int index, bool moved)
    {
        f.model.groupOrder = CollectionsListModel::defaultGroupOrder();
        EXPECT_EQ (f.model.moveGroup (description, index), moved) << description << " to " << index;
        return CollectionsListModel::groupOrderText (f.model.groupOrder);
    };
    EXPECT_EQ (orderAfter ("CollGroup:genre", 0, true), "genre,key,tempo,flexible");
    // The index is a gap counted before the group is taken out: 4 is the end of the list, and
    // larger values such as 99 count as the end. By the same rule gaps 1 and 2 both leave tempo
    // where it is.
    EXPECT_EQ (orderAfter ("CollGroup:key", 4, true), "tempo,genre,flexible,key");
    EXPECT_EQ (orderAfter ("CollGroup:key", 99, true), "tempo,genre,flexible,key");
    // A drop on its own place still counts: the order is written and the list rebuilt as it is.
    EXPECT_EQ (orderAfter ("CollGroup:tempo", 1, true), "key,tempo,genre,flexible") << "its own place";
    EXPECT_EQ (orderAfter ("CollGroup:tempo", 2, true), "key,tempo,genre,flexible") << "just below its own header";
    // Drag descriptions are matched exactly, unlike the stored text: a capital letter or another
    // prefix is refused and the order stays as it was.
    EXPECT_EQ (orderAfter ("CollGroup:Tempo", 0, false), "key,tempo,genre,flexible");
    EXPECT_EQ (orderAfter ("Group:tempo", 0, false), "key,tempo,genre,flexible");
}

TEST (CollectionsListModel, SecondaryActiveRowIsFilledAndBarred)
{
    ModelFixture f;
    const auto bg = juce::Colour (0xff242424);
    // The first active collection is the primary one and gets no fill here; those after it are
    // painted as secondary.
    f.active = { { Kind::Favorites, {}, 0 }, { Kind::Recent, {}, 0 } };
    const auto primary = f.paintRow (1), secondary = f.paintRow (2);
    expectNear (primary.getPixelAt (40, 2), bg);
    expectNear (secondary.getPixelAt (40, 2), bg.overlaidWith (juce::Colour (0x24ff8c00)));
    // The bar lies over the fill, so its colour is blended twice. It covers x 1 but no longer x 2.
    expectNear (secondary.getPixelAt (1, 2), bg.overlaidWith (juce::Colour (0x24ff8c00)).overlaidWith (juce::Colour (0x47ff8c00)));
    expectNear (secondary.getPixelAt (2, 2), bg.overlaidWith (juce::Colour (0x24ff8c00)));
    expectNear (f.paintRow (4).getPixelAt (40, 2), bg.overlaidWith (juce::Colour (0xd9141414))); // a header
}

TEST (CollectionsListModel, CountsDimWhileFoldersNarrowTheList)
{
    ModelFixture f;
    f.state.collectionCountsOn = true;
    f.state.collectionCountCache["static:favorites"] = 1234;
    const juce::Rectangle<int> countArea (200 - 9 - 46, 0, 46, 21);
    const auto alphaOf = [&f, countArea] (int row) { return ModelFixture::maxAlphaIn (f.paintRow (row, 200, 21, false, juce::Colours::transparentBlack), countArea); };
    // Glyph edges never reach the text's own alpha, so the rows are compared with each other.
    const double plain = alphaOf (1);
    EXPECT_GT (plain, 160);
    // The upper bound also serves the last comparison: below 200, a fully opaque 255 is more than
    // 1.2 times the plain value.
    EXPECT_LT (plain, 200);
    f.folders.addRoot (5);
    EXPECT_NEAR (alphaOf (1) / plain, 0.45, 0.04);
    // Recent has no cached count, so dots are painted in its slot, and they must dim like a
    // number.
    EXPECT_NEAR (alphaOf (2) / plain, 0.45, 0.06) << "a missing count shows dots";
    f.folders = {};
    f.active = { { Kind::Favorites, {}, 0 } };
    EXPECT_GT (alphaOf (1), plain * 1.2) << "an active row's count is fully opaque";

    const auto header = f.paintRow (5);
    f.state.collectionCountsOn = false;
    const auto headerWithoutCounts = f.paintRow (5);
    for (int x = 0; x < 200; x += 3)
        EXPECT_EQ (header.getPixelAt (x, 10), headerWithoutCounts.getPixelAt (x, 10)) << "headers show no count, x " << x;
}

// A count keeps a slot of 46 pixels at the row's right, however short it is: a long name
// ends where the slot begins.
TEST (CollectionsListModel, ACountKeepsItsWholeSlot)
{
    ModelFixture f;
    const juce::String name ("House Garage Deep Soulful Vocal Classics");
    f.model.hooks.library.enabledGenreNames = [name] { return juce::StringArray ({ name }); };
    f.state.genreExpanded = true;
    f.model.rebuildEntries();
    int row = -1;
    for (int i = 0; i < (int) f.model.entries.size(); ++i)
        if (f.model.entries[(size_t) i].label == name)
            row = i;
    ASSERT_GE (row, 0);
    f.state.collectionCountsOn = true;
    // Uses the shared key function, since the cache is looked up by key. A single digit leaves
    // most of the slot empty.
    f.state.collectionCountCache[quillo::ui::SourceTitles::collectionCacheKey (f.model.entries[(size_t) row].collection)] = 7;

    // A bucket row of 200 pixels: content from 9 + 14 to 200 - 9, the count's slot its last 46.
    const int slotX = 200 - 9 - 46;
    const auto image = f.paintRow (row, 200, 21, false, juce::Colours::transparentBlack);
    EXPECT_GT (ModelFixture::maxAlphaIn (image, { 30, 0, slotX - 40, 21 }), 100) << "the name";
    // The row's own faint fill shows in its right margin; the slot's free part holds no more.
    const int fill = ModelFixture::maxAlphaIn (image, { 200 - 8, 0, 8, 21 });
    // Covers x 145 to 170. A name running into the slot, or a count not set to the right, would
    // raise the alpha above the plain fill.
    EXPECT_EQ (ModelFixture::maxAlphaIn (image, { slotX, 0, 26, 21 }), fill) << "the slot's free part holds neither name nor count";
    EXPECT_GT (ModelFixture::maxAlphaIn (image, { 200 - 9 - 12, 0, 12, 21 }), 100) << "the count at the right";
}

TEST (CollectionsListModel, KeyHeaderPillsKeepToTheRightEdge)
{
    ModelFixture f;
    f.state.keyShowMajor = true;
    // Two widths show that the pills are placed from the right edge: the lit one is sampled at x
    // 130 in the wide row and at x 10 in the narrow one.
    for (int w : { 200, 80 })
    {
        const auto image = f.paintRow (4, w);
        expectNear (image.getPixelAt (w - 73 + 3, 10), juce::Colour (0xffff9617)); // mid-gradient of the lit pill
        const auto off = image.getPixelAt (w - 39 + 3, 10);
        EXPECT_LT (off.getRed(), 0x40) << "the minor pill is off";
    }
    // 1 is the major pill, 2 the minor one and 0 neither. At width 200, x 190 still hits the minor
    // pill and 191 does not.
    EXPECT_EQ (CollectionsListModel::pillAt ({ 200 - 73, 2 }, 200, 21), 1);
    EXPECT_EQ (CollectionsListModel::pillAt ({ 200 - 44, 10 }, 200, 21), 1);
    EXPECT_EQ (CollectionsListModel::pillAt ({ 200 - 42, 10 }, 200, 21), 0) << "between the pills";
    EXPECT_EQ (CollectionsListModel::pillAt ({ 200 - 10, 10 }, 200, 21), 2);
    EXPECT_EQ (CollectionsListModel::pillAt ({ 200 - 9, 10 }, 200, 21), 0);
    EXPECT_EQ (CollectionsListModel::pillAt ({ 200 - 20, 18 }, 200, 21), 0) << "below the pill band";
}

TEST (CollectionsListModel, OnlyGroupHeadersDrag)
{
    ModelFixture f;
    const auto describe = [&f] (int row)
    {
        juce::SparseSet<int> rows;
        // The range excludes its end, so exactly one row is selected.
        rows.addRange ({ row, row + 1 });
        return f.model.getDragSourceDescription (rows).toString();
    };
    // The same text that moveGroup accepts, so a dragged header can be dropped as it is. Other
    // rows give an empty description, which keeps them from being dragged.
    EXPECT_EQ (describe (4), "CollGroup:key");
    EXPECT_EQ (describe (7), "CollGroup:flexible");
    EXPECT_EQ (describe (0), "");
    // Opening the tempo group puts its first range in row 6, where the genre header was.
    f.model.toggleGroup (Group::Tempo);
    EXPECT_EQ (describe (6), "") << "a tempo bucket";
}

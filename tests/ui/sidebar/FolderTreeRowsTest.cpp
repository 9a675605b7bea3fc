/*
 * Paints sidebar folder rows into off-screen images and checks single pixels, recorded bounds and
 * drag results. Apart from the pure check of reorderedIds, a test builds a RowsFixture, sets plain
 * fields on its watched node or on the shared context, then calls paint or one of the node's
 * handlers and looks at what came out. The context supplies the count caches, the network check
 * and the callbacks, and the node consults them during that call, so state must be set first and a
 * later change shows after another paint. One test goes further and saves a new folder order in a
 * real library database.
 */
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"

#include "app/settings/QuilloSettings.h"
#include "library/db/WatchedFolderRows.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WindowContextRig.h"
#include "ui/session/LibraryPort.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>

using quillo::ui::FolderTreeContext;
using quillo::ui::FolderTreeNode;
using quillo::ui::QuilloFolderTree;

namespace
{
const juce::Colour bg (0xff242424);

// Compares red, green and blue with a slack of 3 steps each, which absorbs rounding when
// translucent colours are blended. Alpha is left out of the comparison.
void expectNear (juce::Colour actual, juce::Colour expected, const juce::String& what)
{
    const auto close = [] (int a, int b) { return std::abs (a - b) <= 3; };
    EXPECT_TRUE (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
                 && close (actual.getBlue(), expected.getBlue()))
        << what << ": " << actual.toDisplayString (true) << " expected " << expected.toDisplayString (true);
}

// A tree with one watched row and one subfolder row under its hidden root.
struct RowsFixture
{
    // The raw pointers are kept before release() gives the nodes away: the root owns its
    // sub-items, but a JUCE tree does not own its root. Tests that need a subfolder row set
    // isSubfolder on this same node.
    RowsFixture()
    {
        auto r = std::make_unique<FolderTreeNode> (context);
        rootNode = r.get();
        auto w = std::make_unique<FolderTreeNode> (context);
        w->path = folder;
        w->folderId = 7;
        w->displayName = "Beats";
        watched = w.get();
        rootNode->addSubItem (w.release());
        tree.setRootItem (r.release());
        tree.setRootItemVisible (false);
        context.folders.isNetworkPath = [] (const juce::String&) { return false; };
    }
    // Deletes the root and, with it, the rows below. It runs in the destructor body, while the
    // tree and the context that the nodes were built with still exist.
    ~RowsFixture() { tree.deleteRootItem(); }

    // Calls paintItem directly on a filled image, so translucent fills blend against a known
    // background and the result can be computed with overlaidWith.
    juce::Image paint (FolderTreeNode& node, int w = 200, int h = 21)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (bg);
        node.paintItem (g, w, h);
        return image;
    }

    // True at the first pixel that is neither the plain background nor the background under a very
    // faint white wash, so such a wash does not count as text. The comparison is exact, unlike
    // expectNear. Right and bottom edges are exclusive.
    static bool anyInkIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) != bg && image.getPixelAt (x, y) != bg.overlaidWith (juce::Colour (0x06ffffff)))
                    return true;
        return false;
    }

    juce::File folder = quillo::test::freshFolder ("tree-rows");
    // Must stay above context, which is initialised from it; members are initialised in the order
    // they are declared.
    bool suppress = false;
    FolderTreeContext context { suppress };
    QuilloFolderTree tree;
    FolderTreeNode* rootNode = nullptr;
    FolderTreeNode* watched = nullptr;
};
} // namespace

TEST (FolderTreeRows, GlyphFillAndBadgeColoursPerState)
{
    // The glyph's left edge covers pixel (11, 11); (5, 10) lies left of it, in the row fill only;
    // (137, 4) is inside the drop badge of a 200 wide row and above its text.
    struct Case
    {
        // Colours are ARGB with their real alpha. A rowFill of 0 is fully transparent and leaves
        // the background as it is; a badge of 0 skips the badge check.
        const char* name;
        bool selected, generations, online, dropTarget, move;
        juce::uint32 glyph, rowFill, badge;
    };
    // The table fixes which state wins: selection beats the generations colour, and being offline
    // beats selection, giving the plain grey at a lower alpha. A move differs from a copy in its
    // row fill and badge, while the glyph stays the same.
    const Case cases[] = {
        { "plain", false, false, true, false, false, 0xb88a8a8a, 0, 0 },
        { "selected", true, false, true, false, false, 0xffff8c00, 0, 0 },
        { "generations", false, true, true, false, false, 0xff3d85c6, 0, 0 },
        { "generations selected", true, true, true, false, false, 0xffff8c00, 0, 0 },
        { "offline selected", true, false, false, false, false, 0x738a8a8a, 0, 0 },
        { "copy target", false, false, true, true, false, 0xb88a8a8a, 0x1aff8c00, 0x29ff8c00 },
        { "move target", false, false, true, true, true, 0xb88a8a8a, 0x24e6a03c, 0x29e6a03c },
    };
    for (const auto& c : cases)
    {
        // A new fixture for each case, so no selection or drop state carries over from the one
        // before.
        RowsFixture f;
        f.watched->setSelected (c.selected, true, juce::dontSendNotification);
        f.watched->isGenerationsFolder = c.generations;
        f.watched->isOnline = c.online;
        f.tree.midiDragActive = c.dropTarget;
        f.tree.dropTargetFolder = c.dropTarget ? f.folder : juce::File();
        f.tree.dropIsMove = c.move;
        const auto image = f.paint (*f.watched);
        // Expected colours are stacked in paint order: the fill over the background, then glyph or
        // badge over that. For "copy target", alpha 0x1a is 26/255, about 0.10, so red goes from
        // 36 to about 58, green from 36 to about 47 and blue from 36 to about 32.
        const auto row = bg.overlaidWith (juce::Colour (c.rowFill));
        expectNear (image.getPixelAt (11, 11), row.overlaidWith (juce::Colour (c.glyph)), juce::String (c.name) + " glyph");
        expectNear (image.getPixelAt (5, 10), row, juce::String (c.name) + " row fill");
        if (c.badge != 0)
            expectNear (image.getPixelAt (137, 4), row.overlaidWith (juce::Colour (c.badge)), juce::String (c.name) + " badge");
        // Of these cases, "offline selected" alone must leave non-empty bounds, as it is the one
        // row that is neither online nor a drop target.
        EXPECT_EQ (f.watched->missingChipBounds.isEmpty(), c.online || c.dropTarget) << c.name;
    }
}

TEST (FolderTreeRows, VolumeMarkOnEveryRowOnAVolume)
{
    // (23, 3) lies in the mark's cut-out above the folder glyph; (20, 8) on the plug's left edge.
    struct Case
    {
        const char* path;
        bool network, subfolder, online, mark, amber;
    };
    const Case cases[] = {
        { "/Volumes/Macintosh HD/Loops", false, false, true, true, true }, // the start-up disk too
        { "/Volumes/Archive/Loops", false, false, true, true, true },
        { "/Volumes/Archive/Loops", false, false, false, true, false },    // offline: grey
        { "/Volumes/Archive/Loops/Kicks", false, true, false, true, true }, // subfolders: always amber
        { "", true, false, true, true, true },                              // a mount this system calls external
        { "", false, false, true, false, false },
    };
    for (const auto& c : cases)
    {
        RowsFixture f;
        // An empty path keeps the fixture's own folder, so in those two cases the network check
        // alone decides whether the mark appears.
        if (juce::String (c.path).isNotEmpty())
            f.watched->path = juce::File (c.path);
        f.watched->isSubfolder = c.subfolder ? 1 : 0;
        f.watched->isOnline = c.online;
        // The flag is copied into the lambda, so the hook stored in the context does not depend on
        // the loop variable.
        f.context.folders.isNetworkPath = [network = c.network] (const juce::String&) { return network; };
        const auto image = f.paint (*f.watched);
        const juce::String what = juce::String (c.path) + (c.online ? " online" : " offline");
        if (! c.mark)
        {
            expectNear (image.getPixelAt (23, 3), bg, what + " no cut-out");
            continue;
        }
        expectNear (image.getPixelAt (23, 3), juce::Colour (0xff141414), what + " cut-out");
        // Amber is told from grey by how far red exceeds blue, not by an exact colour, since this
        // pixel lies on an edge. For example, (230, 160, 60) gives 170 and passes as amber, while
        // a neutral grey gives 0.
        const auto plug = image.getPixelAt (20, 8);
        if (c.amber)
            EXPECT_GT ((int) plug.getRed() - (int) plug.getBlue(), 100) << what << ": " << plug.toDisplayString (true);
        else
            EXPECT_LT (std::abs ((int) plug.getRed() - (int) plug.getBlue()), 12) << what << ": " << plug.toDisplayString (true);
    }
}

TEST (FolderTreeRows, OfflineRowShowsMissingInsteadOfCount)
{
    RowsFixture f;
    // Counts are keyed by the full path. The entry stays in place for the whole test, so the count
    // that disappears below does so because of isOnline, not because of a missing value.
    f.context.folderCountCache[f.folder.getFullPathName()] = 12;
    const auto online = f.paint (*f.watched);
    EXPECT_TRUE (RowsFixture::anyInkIn (online, { 150, 0, 41, 21 })) << "the count";

    f.watched->isOnline = false;
    const auto offline = f.paint (*f.watched);
    // Painting is what records these bounds, so they have to be read after the paint call.
    const auto chip = f.watched->missingChipBounds;
    ASSERT_FALSE (chip.isEmpty());
    EXPECT_EQ (chip.getRight(), 191) << "the badge ends at the right margin";
    EXPECT_EQ (chip.getHeight(), 21);
    expectNear (offline.getPixelAt (chip.getX() + 3, 10), juce::Colour (0xff242424), "badge fill");
    // The scan covers x from 100 up to three pixels before the badge, which keeps the badge's own
    // edge out of it.
    EXPECT_FALSE (RowsFixture::anyInkIn (offline, { 100, 0, chip.getX() - 102, 21 })) << "no count beside the badge";

    // Changing the flag does not touch the recorded bounds; the repaint does. The image itself is
    // not needed here.
    f.watched->isOnline = true;
    f.paint (*f.watched);
    EXPECT_TRUE (f.watched->missingChipBounds.isEmpty()) << "cleared once the folder is back";
}

TEST (FolderTreeRows, CountTextCachedPendingOrOff)
{
    RowsFixture f;
    // Covers x from 135 to 190, ending at the same right margin of 9 pixels as the badge in a row
    // 200 wide.
    const juce::Rectangle<int> countArea (135, 0, 56, 21);
    EXPECT_FALSE (RowsFixture::anyInkIn (f.paint (*f.watched), countArea)) << "no entry, nothing pending";
    f.context.pendingFolderCounts[f.folder.getFullPathName()] = 1;
    EXPECT_TRUE (RowsFixture::anyInkIn (f.paint (*f.watched), countArea)) << "pending shows ...";
    // The pending entry is still set at this point, so a cached value and a pending one exist side
    // by side.
    f.context.folderCountCache[f.folder.getFullPathName()] = 0;
    const auto zero = f.paint (*f.watched);
    EXPECT_TRUE (RowsFixture::anyInkIn (zero, countArea)) << "0 is shown";
    // Both entries remain in the context, so the switch alone has to hide the text.
    f.context.subfolderCountsOn = false;
    EXPECT_FALSE (RowsFixture::anyInkIn (f.paint (*f.watched), countArea)) << "counts off";
}

TEST (FolderTreeRows, DragDescriptions)
{
    RowsFixture f;
    // A watched folder travels as a string holding its id, a subfolder as an object holding its
    // path. Drop code can tell the two apart by that form. A void description means the row cannot
    // be dragged.
    EXPECT_EQ (f.watched->getDragSourceDescription().toString(), "WatchedFolder:7");
    EXPECT_TRUE (f.rootNode->getDragSourceDescription().isVoid());
    f.watched->isSubfolder = 1;
    const auto d = f.watched->getDragSourceDescription();
    EXPECT_EQ (d.getProperty ("folderPath", {}).toString(), f.folder.getFullPathName());
    f.watched->isSubfolder = 0;
    // An id of 0 stands for no stored folder, so there is nothing a drop could refer to.
    f.watched->folderId = 0;
    EXPECT_TRUE (f.watched->getDragSourceDescription().isVoid());
}

TEST (FolderTreeRows, ReorderOfWatchedFolders)
{
    // Rows A=1, B=2, C=3; the insert index counts the root's rows before the marker.
    struct Case
    {
        juce::int64 dragged;
        int insertIndex;
        std::vector<juce::int64> expected;
    };
    // The index counts the dragged row as well, so taking that row out shifts the target when it
    // sat before the marker. Dragging 1 to index 2: removing 1 leaves {2, 3}, the target becomes
    // 1, and the result is {2, 1, 3}. At index 1 the target becomes 0, which is where the row
    // already was.
    const Case cases[] = {
        { 1, 2, { 2, 1, 3 } },  // A below B
        { 1, 0, { 1, 2, 3 } },  // A above A
        { 1, 1, { 1, 2, 3 } },  // A just below A
        { 3, 0, { 3, 1, 2 } },  // C above A
        { 1, -1, { 1, 2, 3 } }, // negative index: to the front
        { 2, 99, { 1, 3, 2 } }, // past the end
        { 9, 0, { 1, 2, 3 } },  // not a row
    };
    for (const auto& c : cases)
        EXPECT_EQ (FolderTreeNode::reorderedIds ({ 1, 2, 3 }, c.dragged, c.insertIndex), c.expected) << c.dragged << " at " << c.insertIndex;
    EXPECT_EQ (FolderTreeNode::reorderedIds ({ 1, 0, 2 }, 2, 0), (std::vector<juce::int64> { 2, 1 })) << "rows without an id are skipped";
}

TEST (FolderTreeRows, ReorderDropWritesOnlyAChange)
{
    // Three watched folders in the processor's own library, one row each.
    QuilloSettings settings (quillo::test::freshFolder ("rows-reorder-data"));
    quillo::test::WindowContextRig rig { settings };
    auto& library = rig.session->library();
    QuilloDatabase db;
    ASSERT_TRUE (db.open (rig.processor->getDatabaseFile()));
    // The library opens asynchronously, so messages are pumped until it reports open, for at most
    // 20 seconds.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return library.isLibraryOpen(); }, std::chrono::seconds (20)));
    const auto base = quillo::test::freshFolder ("rows-reorder");
    const juce::int64 first = quillo::test::addFolder (db, base.getChildFile ("Beats").getFullPathName());
    const juce::int64 second = quillo::test::addFolder (db, base.getChildFile ("Bass").getFullPathName());
    const juce::int64 third = quillo::test::addFolder (db, base.getChildFile ("Keys").getFullPathName());
    // Reads the order back from the database through the test's own connection, so it shows what
    // was stored and not what the rows display.
    const auto order = [&db]
    {
        std::vector<juce::int64> ids;
        for (const auto& folder : WatchedFolderRows::getWatchedFolders (db, false))
            ids.push_back (folder.id);
        return ids;
    };
    ASSERT_EQ (order(), (std::vector<juce::int64> { first, second, third }));

    RowsFixture f;
    // The fixture is declared after the rig and so destroyed before it, which keeps this pointer
    // valid for as long as the rows exist.
    f.context.library = &library;
    f.watched->folderId = first;
    for (juce::int64 id : { second, third })
    {
        auto n = std::make_unique<FolderTreeNode> (f.context);
        n->folderId = id;
        f.rootNode->addSubItem (n.release());
    }
    int refreshes = 0;
    // Counts forced refreshes alone; an unforced one would leave the number unchanged.
    f.context.refreshFolders = [&] (bool force) { refreshes += force ? 1 : 0; };
    juce::Component source;
    // Calls itemDropped even when the root has shown no interest, so the handler itself has to
    // turn unsuitable descriptions away.
    const auto drop = [&] (const juce::var& d, int index)
    {
        const juce::DragAndDropTarget::SourceDetails details (d, &source, {});
        EXPECT_EQ (f.rootNode->isInterestedInDragSource (details), d.toString().startsWith ("WatchedFolder:"));
        f.rootNode->itemDropped (details, index);
    };
    // Index 1 is just below the first row itself, so the order comes out unchanged and must not be
    // written. The next two drops carry no usable id: one has text after the prefix, the other is
    // a subfolder's object.
    drop ("WatchedFolder:" + juce::String (first), 1);
    drop ("WatchedFolder:x", 0);
    auto* o = new juce::DynamicObject();
    o->setProperty ("folderPath", f.folder.getFullPathName());
    // The var takes a counted reference to the object, which is then freed with the last var that
    // holds it.
    drop (juce::var (o), 0);
    EXPECT_EQ (refreshes, 0) << "nothing written";
    EXPECT_EQ (order(), (std::vector<juce::int64> { first, second, third }));
    EXPECT_FALSE (f.watched->isInterestedInDragSource ({ "WatchedFolder:" + juce::String (second), &source, {} })) << "only the root takes the reorder";
    drop ("WatchedFolder:" + juce::String (third), 0);
    // Read directly after the drop with no messages pumped, so the new order must be stored by the
    // time itemDropped returns.
    EXPECT_EQ (order(), (std::vector<juce::int64> { third, first, second }));
    EXPECT_EQ (refreshes, 1);
}

TEST (FolderTreeRows, DoubleClickProbesOnlyNetworkWatchedFolders)
{
    RowsFixture f;
    std::vector<std::tuple<juce::String, juce::int64, bool>> probes;
    f.context.startNetworkFolderProbe = [&] (const juce::String& p, juce::int64 id, bool reconnect) { probes.emplace_back (p, id, reconnect); };
    juce::Component c;
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                              juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 2, false);
    f.watched->itemDoubleClicked (e);
    EXPECT_TRUE (probes.empty()) << "a local folder";
    f.context.folders.isNetworkPath = [] (const juce::String&) { return true; };
    f.watched->itemDoubleClicked (e);
    ASSERT_EQ (probes.size(), 1u);
    EXPECT_EQ (probes[0], std::make_tuple (f.folder.getFullPathName(), (juce::int64) 7, false));
    // A JUCE tree item that may have children toggles its openness on a double click by default,
    // so this shows that the default does not run.
    EXPECT_FALSE (f.watched->isOpen()) << "a double click opens nothing";
    // The network hook still answers true, so the subfolder flag alone stops the second probe.
    f.watched->isSubfolder = 1;
    f.watched->itemDoubleClicked (e);
    EXPECT_EQ (probes.size(), 1u) << "a subfolder is not probed";
}

TEST (FolderTreeRows, AShortCountLeavesTheNameItsRoom)
{
    // A subfolder row of a narrow sidebar: the name fits beside its count and is drawn
    // as it is in a wide row, pixel for pixel, with no ellipsis.
    RowsFixture f;
    f.watched->displayName = "Folk Lieder";
    f.context.folderCountCache[f.folder.getFullPathName()] = 3;
    const int nameX = 32;
    // Rounded up so that a partly covered last column counts as part of the name.
    const int nameWidth = (int) std::ceil (quillo::ui::leftMonoFont (12.0f).getStringWidthFloat ("Folk Lieder"));
    const auto narrow = f.paint (*f.watched, 140);
    // At 400 pixels the count sits far to the right, so this image serves as the reference for an
    // uncut name.
    const auto wide = f.paint (*f.watched, 400);
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = nameX; x < nameX + nameWidth + 2; ++x)
            differing += narrow.getPixelAt (x, y) != wide.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "the name is cut in a row of 140 pixels";
    // Looks from just after the name to the right margin at 140 - 9 = 131. With a name 75 pixels
    // wide, that would be x from 109 to 130.
    EXPECT_TRUE (RowsFixture::anyInkIn (narrow, { nameX + nameWidth + 2, 0, 140 - 9 - nameX - nameWidth - 2, 21 })) << "the count";
}

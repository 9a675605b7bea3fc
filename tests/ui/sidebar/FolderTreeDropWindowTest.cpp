/*
 * Checks how a shown folder tree answers drags: which drops become an import or a folder copy,
 * when Shift turns a copy into a move, and what the tree shows meanwhile. Each test builds a
 * fixture whose hooks record what the tree hands out, then calls the drag callbacks directly with
 * chosen coordinates, so no real drag or key press is needed. Drags of external files go straight
 * to the file callbacks, while the tests announce a drag from inside the app with
 * beginInternalDragFeedback first. A drop ends the feedback, so state is read before and after it.
 */
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using quillo::test::TestWindow;
using quillo::ui::FolderTreeContext;
using quillo::ui::FolderTreeNode;
using quillo::ui::QuilloFolderTree;

namespace
{
// Keeps the four arguments of one onImportMidiFiles call, so a test can check afterwards how often
// the tree asked for an import and with what.
struct Import
{
    juce::StringArray paths;
    juce::Array<juce::int64> ids;
    juce::File target;
    bool move = false;
};

// Two watched rows over real folders (21 pixels each) in a shown tree.
struct DropFixture
{
    DropFixture()
    {
        a.createDirectory();
        b.createDirectory();
        auto root = std::make_unique<FolderTreeNode> (context);
        for (auto [folder, id] : { std::pair { a, (juce::int64) 1 }, std::pair { b, (juce::int64) 2 } })
        {
            auto n = std::make_unique<FolderTreeNode> (context);
            n->path = folder;
            n->folderId = id;
            // The parent item takes ownership of its sub-items. The tree does not own its root in
            // the same way, which is why the destructor deletes that one explicitly.
            root->addSubItem (n.release());
        }
        tree.setRootItem (root.release());
        tree.setRootItemVisible (false);
        tree.setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff242424));
        // Evaluated anew at each call, so a test can press or let go of Shift between two steps
        // just by setting the flag.
        tree.realtimeModifiers = [this] { return shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(); };
        tree.getWatchedRoots = [this] { ++rootReads; return juce::Array<juce::File> { base }; };
        tree.onImportMidiFiles = [this] (const juce::StringArray& p, const juce::Array<juce::int64>& ids, const juce::File& t, bool m)
        { imports.push_back ({ p, ids, t, m }); };
        tree.onCopyFolderIntoFolder = [this] (const juce::File& s, const juce::File& t) { copies.emplace_back (s, t); };
        window = std::make_unique<TestWindow> (tree, 240, 200);
        quillo::test::drainQueuedMessages();
    }
    ~DropFixture()
    {
        // The window shows the tree, so it goes first. The rows follow while the context they were
        // built with is still alive.
        window.reset();
        tree.deleteRootItem();
    }

    // With x fixed at 50, y alone picks the row: 0 to 20 is A, 21 to 41 is B, and from 42 down is
    // empty space.
    juce::DragAndDropTarget::SourceDetails details (const juce::var& d, int y) { return { d, &tree, { 50, y } }; }

    static juce::var libraryDrag (const juce::StringArray& paths, const juce::Array<juce::var>& ids)
    {
        auto* o = new juce::DynamicObject();
        juce::Array<juce::var> p;
        for (const auto& s : paths)
            p.add (s);
        o->setProperty ("paths", p);
        // Ids belong to paths by position, and the list may be shorter than the paths.
        o->setProperty ("dbIds", ids);
        return juce::var (o);
    }

    // The order of the members matters: the subfolders are built from base, the context from the
    // suppress flag, and the window from the tree.
    juce::File base = quillo::test::freshFolder ("tree-drop");
    juce::File a = base.getChildFile ("A"), b = base.getChildFile ("B");
    bool suppress = false, shift = false;
    int rootReads = 0;
    FolderTreeContext context { suppress };
    QuilloFolderTree tree;
    std::unique_ptr<TestWindow> window;
    std::vector<Import> imports;
    std::vector<std::pair<juce::File, juce::File>> copies;
};
} // namespace

TEST (FolderTreeDropWindow, MoveOnlyWithShiftAndEveryFileInsideTheLibrary)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    DropFixture f;
    const auto inside = f.a.getChildFile ("x.mid").getFullPathName();
    const auto outside = quillo::test::freshFolder ("tree-drop-out").getChildFile ("y.mid").getFullPathName();
    // Starts with the same characters as the library folder but lies beside it, so a plain text
    // prefix test would wrongly count it as inside.
    const auto lookalike = f.base.getFullPathName() + "-other/z.mid";
    struct Case
    {
        bool shift;
        juce::StringArray paths;
        bool move;
    };
    // Without Shift nothing moves. With it, one path outside the library turns the whole drop into
    // a copy, the library folder itself counts as inside, a relative path does not, and an empty
    // list passes because no path fails.
    const Case cases[] = {
        { false, { inside }, false },
        { true, { inside }, true },
        { true, { inside, outside }, false },
        { true, { lookalike }, false },
        { true, { f.base.getFullPathName() }, true },
        { true, {}, true },
        { true, { "relative/x.mid" }, false },
    };
    for (const auto& c : cases)
    {
        f.shift = c.shift;
        EXPECT_EQ (f.tree.shouldMoveDroppedFiles (c.paths), c.move) << c.paths.joinIntoString (",") << " shift " << (int) c.shift;
    }
    EXPECT_EQ (f.rootReads, 1) << "the roots are read once per drag";
    f.tree.fileDragExit ({});
    f.shift = true;
    // The answer is ignored here; the call is made only because it needs the roots and so has to
    // read them again.
    f.tree.shouldMoveDroppedFiles ({ inside });
    EXPECT_EQ (f.rootReads, 2) << "a reset drops the cached roots";
}

TEST (FolderTreeDropWindow, ExternalFilesImportOnlyMidiOntoAnExistingFolder)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    DropFixture f;
    const auto src = quillo::test::freshFolder ("tree-drop-src");
    // Three of the four names are MIDI files; the mixed case of B.MID and c.Kar shows that the
    // extension is matched without regard to case.
    const juce::StringArray files { src.getChildFile ("a.mid").getFullPathName(), src.getChildFile ("notes.txt").getFullPathName(),
                                    src.getChildFile ("B.MID").getFullPathName(), src.getChildFile ("c.Kar").getFullPathName() };
    EXPECT_TRUE (f.tree.isInterestedInFileDrag (files));
    EXPECT_FALSE (f.tree.isInterestedInFileDrag ({ src.getFullPathName() })) << "folders go on to the window";

    f.tree.fileDragEnter (files, 50, 30);
    EXPECT_TRUE (f.tree.midiDragActive);
    EXPECT_EQ (f.tree.dropTargetFolder, f.b) << "the second row";
    EXPECT_FALSE (f.tree.dropIsMove);
    f.tree.fileDragMove (files, 50, 190);
    EXPECT_EQ (f.tree.dropTargetFolder, juce::File()) << "below the last row";

    // The target is worked out from the drop position: y 190 is below both rows, while y 5 below
    // falls on the first one.
    f.tree.filesDropped (files, 50, 190);
    EXPECT_TRUE (f.imports.empty()) << "empty space takes nothing";
    f.tree.filesDropped (files, 50, 5);
    ASSERT_EQ (f.imports.size(), 1u);
    EXPECT_EQ (f.imports[0].paths, (juce::StringArray { files[0], files[2], files[3] }));
    EXPECT_TRUE (f.imports[0].ids.isEmpty());
    EXPECT_EQ (f.imports[0].target, f.a);
    EXPECT_FALSE (f.tree.midiDragActive) << "the drop resets the feedback";

    // The row stays in the tree although its folder is gone, so the refusal has to come from
    // looking at the disk at the time of the drop.
    f.a.deleteRecursively();
    f.tree.filesDropped (files, 50, 5);
    EXPECT_EQ (f.imports.size(), 1u) << "an offline folder takes nothing";
}

TEST (FolderTreeDropWindow, PlainFilesShowTheRefusalOverlay)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    DropFixture f;
    const juce::StringArray files { f.base.getChildFile ("readme.txt").getFullPathName() };
    f.tree.fileDragEnter (files, 10, 10);
    EXPECT_TRUE (f.tree.dropOverlay.isVisible());
    EXPECT_FALSE (f.tree.dropOverlay.accepted);
    EXPECT_EQ (f.tree.dropOverlay.text, "Files not accepted, only folders");
    EXPECT_EQ (f.tree.dropOverlay.getBounds(), f.tree.getLocalBounds());
    EXPECT_FALSE (f.tree.midiDragActive);
    f.tree.filesDropped (files, 10, 10);
    EXPECT_FALSE (f.tree.dropOverlay.isVisible());
    EXPECT_TRUE (f.imports.empty());
}

TEST (FolderTreeDropWindow, LibraryDragsCarryTheirIdsAndMissingOnesAreMinusOne)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    DropFixture f;
    // Four paths with three ids. Leaving out b.txt must also leave out its id 12, so c.midi keeps
    // 13 instead of sliding to 12, and d.kar, which has no id at its position, gets -1.
    const auto d = DropFixture::libraryDrag ({ "/lib/a.mid", "/lib/b.txt", "/lib/c.midi", "/lib/d.kar" }, { 11, 12, 13 });
    f.tree.beginInternalDragFeedback (d);
    EXPECT_TRUE (f.tree.isTrackingInternalDrag());
    EXPECT_EQ (f.tree.draggedMidiPaths.size(), 3);
    f.tree.itemDragMove (f.details (d, 30));
    EXPECT_EQ (f.tree.dropTargetFolder, f.b);
    f.tree.itemDropped (f.details (d, 30));
    ASSERT_EQ (f.imports.size(), 1u);
    EXPECT_EQ (f.imports[0].paths, (juce::StringArray { "/lib/a.mid", "/lib/c.midi", "/lib/d.kar" }));
    EXPECT_EQ (f.imports[0].ids, (juce::Array<juce::int64> { 11, 13, -1 }));
    EXPECT_EQ (f.imports[0].target, f.b);
    EXPECT_FALSE (f.tree.isTrackingInternalDrag());
    EXPECT_FALSE (f.tree.midiDragActive);
    f.tree.endMidiDragFeedback(); // a second end changes nothing
    EXPECT_TRUE (f.tree.draggedMidiPaths.isEmpty());
}

TEST (FolderTreeDropWindow, FoldersCopyIntoOtherFoldersButNotIntoThemselves)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    DropFixture f;
    const auto inner = f.a.getChildFile ("inner");
    struct Case
    {
        juce::File source, target;
        bool ok;
    };
    // The check works on paths alone, as inner is never created on disk. A folder may go to its
    // own parent, but not onto itself or below itself, and an empty source or target is refused.
    const Case cases[] = {
        { inner, f.a, true }, { f.a, f.b, true }, { f.a, f.a, false }, { f.a, inner, false }, { f.a, {}, false }, { {}, f.b, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (QuilloFolderTree::canTakeDraggedFolder (c.source, c.target), c.ok) << c.source.getFullPathName() << " -> " << c.target.getFullPathName();

    auto* o = new juce::DynamicObject();
    o->setProperty ("folderPath", f.a.getFullPathName());
    const juce::var d (o);
    // Shift stays down for the whole test, so the copy below shows that a folder drag ignores it.
    f.shift = true;
    f.tree.beginInternalDragFeedback (d);
    f.tree.itemDropped (f.details (d, 5));
    EXPECT_TRUE (f.copies.empty()) << "onto itself";
    // The refused drop ended the first drag, so the same folder has to be announced again.
    f.tree.beginInternalDragFeedback (d);
    // Called by hand so that the test need not wait for the timer; dropIsMove is read after it
    // because Shift is held at that moment.
    f.tree.timerCallback();
    EXPECT_FALSE (f.tree.dropIsMove) << "a folder drag always copies";
    f.tree.itemDropped (f.details (d, 30));
    ASSERT_EQ (f.copies.size(), 1u);
    EXPECT_EQ (f.copies[0], std::make_pair (f.a, f.b));
    EXPECT_FALSE (f.tree.isTrackingInternalDrag());
}

TEST (FolderTreeDropWindow, TheHintBoxShowsBelowFewRowsAndHidesDuringADrag)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    DropFixture f;
    f.tree.repaint();
    quillo::test::drainQueuedMessages();
    // The box spans x 8 .. 232 from y 42 + 8; its dashed outline crosses x 120 at y 50.
    const auto hasOutline = [&]
    {
        const auto shot = f.window->snapshot();
        for (int y = 48; y <= 52; ++y)
            for (int x = 100; x < 140; ++x)
                if (shot.getPixelAt (x, y).getRed() > 0x30)
                    return true;
        return false;
    };
    EXPECT_TRUE (hasOutline());
    // At y 190 the pointer is over no row, so it is the drag itself that hides the box, not a row
    // being targeted.
    f.tree.fileDragEnter ({ f.base.getChildFile ("x.mid").getFullPathName() }, 10, 190);
    quillo::test::drainQueuedMessages();
    EXPECT_FALSE (hasOutline()) << "hidden during a drag";
}

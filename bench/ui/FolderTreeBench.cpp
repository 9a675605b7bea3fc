// Message-thread time of the sidebar's folder tree: an in-place refresh after a
// library change with 20 watched folders and 200 open subfolder rows, and opening a
// folder of 1,000 subfolders (goal: under 16 ms each).
#include "bench/BenchRuns.h"
#include "bench/master/BenchDoruvuFiles.h"
#include "app/settings/QuilloSettings.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "tests/support/WindowContextRig.h"
#include "ui/session/WindowModel.h"
#include "ui/sidebar/FolderTreeRefresh.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using quillo::ui::ActiveCollection;
using quillo::ui::FolderTreeNode;
using quillo::ui::FolderTreeRefresh;

// Declared first in each benchmark, so the folder is deleted only after everything that uses it
// has been destroyed.
struct TempFolder
{
    juce::File folder = quillo::bench::scratchFolder ("quillo-folder-tree");
    ~TempFolder() { folder.deleteRecursively(); }
};

// Each subfolder gets one .mid file, so none of them is empty. The file holds just the four header
// letters and is not a complete MIDI file.
void makeFolders (const juce::File& parent, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const auto sub = parent.getChildFile ("Folder " + juce::String (i));
        sub.createDirectory();
        sub.getChildFile ("x.mid").replaceWithText ("MThd");
    }
}

void BM_FolderTreeInPlaceRefresh (benchmark::State& state)
{
    TempFolder temp;
    quillo::bench::makeBenchDataHome();
    QuilloSettings settings (temp.folder.getChildFile ("data"));
    // The tree reads the watched folders through the window's library port.
    quillo::test::WindowContextRig rig { settings };
    QuilloDatabase db;
    db.open (rig.processor->getDatabaseFile());
    // 20 roots with 10 subfolders each; they have to be in the library before the first refresh
    // below reads the watched folders.
    for (int r = 0; r < 20; ++r)
    {
        const auto root = temp.folder.getChildFile ("Root " + juce::String (r));
        root.createDirectory();
        makeFolders (root, 10);
        WatchedFolderRows::upsertWatchedFolder (db, root.getFullPathName(), "Root " + juce::String (r), false);
    }
    juce::TreeView tree;
    bool suppress = false;
    FolderTreeRefresh refresh (tree, rig.context, rig.context.model.browseSource(), suppress, {});
    refresh.refreshFolders (false);
    int open = 0;
    for (int i = 0; i < refresh.rootNode()->getNumSubItems(); ++i)
    {
        auto* row = refresh.rootNode()->childNode (i);
        row->setOpen (true);
        // Counted after the row is opened, so the openRows counter shows whether the expected 20 x
        // 10 = 200 rows were really there.
        open += row->getNumSubItems();
    }
    for (auto _ : state)
        refresh.refreshFolders (false);
    state.counters["openRows"] = open;
    // The tree does not own its root item, and refresh, declared later, is destroyed before the
    // tree; detaching here keeps the tree from holding a dangling root.
    tree.setRootItem (nullptr);
}
BENCHMARK (BM_FolderTreeInPlaceRefresh)->Unit (benchmark::kMillisecond);

// The argument sets showEmptyFolders: the benchmark runs once with it on (1) and once with it off
// (0). Only setOpen is timed.
void BM_FolderTreeOpenThousandSubfolders (benchmark::State& state)
{
    TempFolder temp;
    makeFolders (temp.folder, 1000);
    bool suppress = false;
    quillo::ui::FolderTreeContext context (suppress);
    context.showEmptyFolders = state.range (0) != 0;
    juce::TreeView tree;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A fresh node each round, as one opened before could already have its children.
        auto row = std::make_unique<FolderTreeNode> (context);
        row->path = temp.folder;
        row->folderId = 1;
        tree.setRootItem (row.get());
        state.ResumeTiming();
        row->setOpen (true);
        state.PauseTiming();
        // Detached before the row is freed, because the tree keeps only a plain pointer to it.
        tree.setRootItem (nullptr);
        row.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FolderTreeOpenThousandSubfolders)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
} // namespace

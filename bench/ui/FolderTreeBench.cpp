// Message-thread time of the sidebar's folder tree: an in-place refresh after a
// library change with 20 watched folders and 200 open subfolder rows, and opening a
// folder of 1,000 subfolders (goal: under 16 ms each).
#include "bench/BenchRuns.h"
#include "app/settings/QuilloSettings.h"
#include "library/db/QuilloDatabase.h"
#include "ui/sidebar/FolderTreeRefresh.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using quillo::ui::ActiveCollection;
using quillo::ui::FolderTreeNode;
using quillo::ui::FolderTreeRefresh;

struct TempFolder
{
    juce::File folder = quillo::bench::scratchFolder ("quillo-folder-tree");
    ~TempFolder() { folder.deleteRecursively(); }
};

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
    QuilloDatabase db;
    db.open (temp.folder.getChildFile ("lib").getChildFile ("Quillo_Library.db"));
    for (int r = 0; r < 20; ++r)
    {
        const auto root = temp.folder.getChildFile ("Root " + juce::String (r));
        root.createDirectory();
        makeFolders (root, 10);
        db.upsertWatchedFolder (root.getFullPathName(), "Root " + juce::String (r), false);
    }
    QuilloSettings settings (temp.folder.getChildFile ("data"));
    juce::TreeView tree;
    std::vector<ActiveCollection> collections;
    FolderSelection folders;
    bool suppress = false;
    FolderTreeRefresh::Hooks hooks;
    hooks.library.getWatchedFolders = [&db] { return db.getWatchedFolders (true); };
    FolderTreeRefresh refresh (tree, settings, collections, folders, suppress, std::move (hooks));
    refresh.context.folders.hasFilesUnderPath = [&db] (const juce::String& p) { return db.hasFilesUnderPath (p); };
    refresh.refreshFolders (false);
    int open = 0;
    for (int i = 0; i < refresh.rootNode()->getNumSubItems(); ++i)
    {
        auto* row = refresh.rootNode()->childNode (i);
        row->setOpen (true);
        open += row->getNumSubItems();
    }
    for (auto _ : state)
        refresh.refreshFolders (false);
    state.counters["openRows"] = open;
    tree.setRootItem (nullptr);
}
BENCHMARK (BM_FolderTreeInPlaceRefresh)->Unit (benchmark::kMillisecond);

void BM_FolderTreeOpenThousandSubfolders (benchmark::State& state)
{
    TempFolder temp;
    makeFolders (temp.folder, 1000);
    bool suppress = false;
    quillo::ui::FolderTreeContext context (suppress);
    context.showEmptyFolders = state.range (0) != 0;
    context.folders.hasFilesUnderPath = [] (const juce::String&) { return false; };
    juce::TreeView tree;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto row = std::make_unique<FolderTreeNode> (context);
        row->path = temp.folder;
        row->folderId = 1;
        tree.setRootItem (row.get());
        state.ResumeTiming();
        row->setOpen (true);
        state.PauseTiming();
        tree.setRootItem (nullptr);
        row.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FolderTreeOpenThousandSubfolders)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
} // namespace

#include "ui/sidebar/FolderTreeNode.h"

#include "app/log/QuilloLog.h"
#include "app/platform/DirectoryReader.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
juce::String trimTrailingSlashes (juce::String s)
{
    while (s.endsWithChar ('/'))
        s = s.dropLastCharacters (1);
    return s;
}

bool pathMatchesDrumSubfolder (const juce::String& path, const juce::StringArray& drumPaths)
{
    for (const auto& d : drumPaths)
        if (path == d || path.startsWith (d + "/"))
            return true;
    return false;
}

bool isMidiName (const juce::String& name)
{
    return name.endsWithIgnoreCase (".mid") || name.endsWithIgnoreCase (".midi") || name.endsWithIgnoreCase (".kar");
}

// A folder's entries with names the framework can hold; links followed, hidden ones included.
struct Listing
{
    juce::Array<juce::File> folders;
    bool hasMidiFile = false;
};

Listing listFolder (const juce::File& folder, bool stopAtFirstHit)
{
    Listing out;
    const auto parent = folder.getFullPathName();
    bool opened = false;
    for (const auto& entry : quillo::platform::readFolder (parent.toStdString(), &opened))
    {
        if (! juce::CharPointer_UTF8::isValidString (entry.name.data(), (int) entry.name.size()))
        {
            QuilloLog::write ("ui-folder: entry with a name that is not valid UTF-8 left out in '" + parent + "'");
            continue;
        }
        const auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());
        if (entry.statusKnown && entry.isDirectory)
            out.folders.add (folder.getChildFile (name));
        else if (isMidiName (name))
            out.hasMidiFile = true;
        if (stopAtFirstHit && (out.hasMidiFile || ! out.folders.isEmpty()))
            break;
    }
    return out;
}

template <typename Map>
void eraseSameOrBelow (Map& map, const juce::String& base);

void sortByName (juce::Array<juce::File>& folders)
{
    std::stable_sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });
}
} // namespace

namespace
{
template <typename Map>
void eraseSameOrBelow (Map& map, const juce::String& base)
{
    for (auto it = map.begin(); it != map.end();)
        it = FolderCountCachePolicy::isSameOrBelow (it->first, base) ? map.erase (it) : std::next (it);
}
} // namespace

bool FolderCountCachePolicy::isSameOrBelow (const juce::String& path, const juce::String& base)
{
    const auto p = trimTrailingSlashes (path), b = trimTrailingSlashes (base);
    return p == b || path.startsWith (b + "/");
}

//==============================================================================
FolderTreeNode::FolderTreeNode (FolderTreeContext& context) : editor (context) {}

FolderTreeNode::~FolderTreeNode() = default;

bool FolderTreeNode::isNetworkNode() const
{
    const auto p = path.getFullPathName();
    return p.isNotEmpty() && editor.isNetworkPath && editor.isNetworkPath (p);
}

FolderTreeNode* FolderTreeNode::childNode (int index) const
{
    return dynamic_cast<FolderTreeNode*> (getSubItem (index));
}

bool FolderTreeNode::mightContainSubItems()
{
    if (isSubfolder == 0)
        return true;
    if (childrenChecked && hasChildFolders)
        return true;
    if (isNetworkNode())
        return true;
    if (! childrenChecked)
    {
        hasChildFolders = ! listFolder (path, false).folders.isEmpty();
        childrenChecked = true;
    }
    return hasChildFolders;
}

void FolderTreeNode::itemOpennessChanged (bool isNowOpen)
{
    const auto name = path.getFileName();
    QuilloLog::write ("ui-folder: " + juce::String (isNowOpen ? "expand" : "collapse") + " item='" + name + "'");
    const FolderOpTiming record (editor.currentFolderOpTiming, isNowOpen ? "expand" : "collapse", name);

    if (isNowOpen)
    {
        if (! childrenLoaded)
            loadSubItems();
        else if (! editor.folderTreeRebuilding && syncSubItems() && editor.scheduleFolderTreeSelectionUpdate)
            editor.scheduleFolderTreeSelectionUpdate (false);
    }
    if (editor.folderTreeRebuilding || editor.editorGoneFlag->load() || path.getFullPathName().isEmpty())
        return;
    if (editor.recordOpenness)
        editor.recordOpenness (path.getFullPathName(), isNowOpen);
}

void FolderTreeNode::loadSubItems()
{
    if (childrenLoaded)
        return;
    {
        const FolderOpTiming::Step step (timing(), &FolderOpTiming::exists);
        if (path.getFullPathName().isEmpty() || ! path.isDirectory())
        {
            childrenLoaded = true;
            return;
        }
    }
    bool network = false;
    {
        const FolderOpTiming::Step step (timing(), &FolderOpTiming::probe);
        network = isNetworkNode();
    }
    if (network)
        childrenChecked = true;

    const auto visible = collectVisibleSubdirs (network, {});
    juce::StringArray drumPaths;
    if (folderId >= 1 && editor.drumSubfolderPaths)
    {
        const FolderOpTiming::Step step (timing(), &FolderOpTiming::drumdb);
        drumPaths = editor.drumSubfolderPaths (folderId);
    }
    juce::StringArray toCount;
    for (const auto& f : visible)
        addSubItem (makeChild (f, drumPaths, toCount).release());
    if (network && ! visible.isEmpty())
        hasChildFolders = true;
    if (! toCount.isEmpty() && editor.enqueueFolderCounts)
        editor.enqueueFolderCounts (toCount);
    childrenLoaded = true;
}

juce::Array<juce::File> FolderTreeNode::collectVisibleSubdirs (bool network, const juce::StringArray& keepPaths)
{
    juce::Array<juce::File> subdirs;
    {
        const FolderOpTiming::Step step (timing(), &FolderOpTiming::list);
        subdirs = listFolder (path, false).folders;
    }
    sortByName (subdirs);
    if (network)
        parkedNetworkChildren.clear();

    juce::Array<juce::File> shown;
    for (const auto& sub : subdirs)
    {
        const auto full = sub.getFullPathName();
        if (editor.isExcludedSubfolder && editor.isExcludedSubfolder (folderId, full))
            continue;
        if (sub.getFileName().startsWithChar ('.'))
            continue;
        if (editor.showEmptyFolders || keepPaths.contains (full))
        {
            shown.add (sub);
            continue;
        }
        const FolderOpTiming::Step step (timing(), &FolderOpTiming::emptyprobe);
        if (editor.hasFilesUnderPath && editor.hasFilesUnderPath (full))
            shown.add (sub);
        else if (network)
            parkedNetworkChildren.add (full);
        else if (const auto inside = listFolder (sub, true); inside.hasMidiFile || ! inside.folders.isEmpty())
            shown.add (sub);
    }
    return shown;
}

std::unique_ptr<FolderTreeNode> FolderTreeNode::makeChild (const juce::File& folder, const juce::StringArray& drumPaths,
                                                           juce::StringArray& pathsToCount)
{
    auto child = std::make_unique<FolderTreeNode> (editor);
    child->isSubfolder = 1;
    child->path = folder;
    child->folderId = folderId;
    child->displayName = folder.getFileName();
    child->isOnline = true;
    const auto full = folder.getFullPathName();
    child->isDrum = isDrum || pathMatchesDrumSubfolder (full, drumPaths);
    if (editor.subfolderCountsOn && editor.folderCountCache.count (full) == 0 && editor.pendingFolderCounts.count (full) == 0)
        pathsToCount.add (full);
    return child;
}

juce::StringArray FolderTreeNode::drumPathsForInsertion() const
{
    if (folderId <= 0 || ! editor.drumSubfolderPaths)
        return {};
    const FolderOpTiming::Step step (timing(), &FolderOpTiming::drumdb);
    return editor.drumSubfolderPaths (folderId);
}

bool FolderTreeNode::syncSubItems()
{
    const bool network = isNetworkNode();
    if (! childrenLoaded || (network && parkedNetworkChildren.isEmpty()) || (path.getFullPathName().isEmpty() && folderId <= 0))
        return false;

    juce::StringArray current;
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* c = childNode (i))
            current.add (c->path.getFullPathName());

    juce::Array<juce::File> wanted;
    if (network)
    {
        for (const auto& p : current)
            wanted.add (juce::File (p));
        bool any = false;
        for (int i = parkedNetworkChildren.size(); --i >= 0;)
        {
            const auto parked = parkedNetworkChildren[i];
            if (editor.hasFilesUnderPath && editor.hasFilesUnderPath (parked))
            {
                wanted.add (juce::File (parked));
                parkedNetworkChildren.remove (i);
                any = true;
            }
        }
        if (! any)
            return false;
        sortByName (wanted);
    }
    else
    {
        wanted = collectVisibleSubdirs (false, current);
    }

    juce::StringArray wantedPaths;
    for (const auto& f : wanted)
        wantedPaths.add (f.getFullPathName());

    bool removedSelection = false;
    int removed = 0, added = 0;
    for (int i = getNumSubItems(); --i >= 0;)
    {
        auto* c = childNode (i);
        if (c == nullptr || wantedPaths.contains (c->path.getFullPathName()))
            continue;
        if (! removedSelection)
            removedSelection = containsSelection (*c);
        const auto gone = c->path.getFullPathName();
        eraseSameOrBelow (editor.folderCountCache, gone);
        eraseSameOrBelow (editor.pendingFolderCounts, gone);
        removeSubItem (i, true);
        ++removed;
    }

    juce::StringArray toCount;
    bool drumRead = false;
    juce::StringArray drumPaths;
    for (int i = 0; i < wanted.size(); ++i)
    {
        auto* c = childNode (i);
        if (c != nullptr && c->path.getFullPathName().equalsIgnoreCase (wantedPaths[i]))
            continue;
        if (! drumRead)
        {
            drumPaths = drumPathsForInsertion();
            drumRead = true;
        }
        addSubItem (makeChild (wanted[i], drumPaths, toCount).release(), i);
        ++added;
    }

    if (added > 0 || removed > 0)
    {
        childrenChecked = true;
        hasChildFolders = getNumSubItems() > 0;
        if (! toCount.isEmpty() && editor.enqueueFolderCounts)
            editor.enqueueFolderCounts (toCount);
        QuilloLog::write ("ui-folder: sync '" + path.getFileName() + "' +" + juce::String (added) + " -" + juce::String (removed));
    }
    return removedSelection;
}

bool FolderTreeNode::syncOpenRows (FolderTreeNode& node)
{
    if (! node.isOpen())
        return false;
    bool any = node.syncSubItems();
    for (int i = 0; i < node.getNumSubItems(); ++i)
        if (auto* c = node.childNode (i))
            any = syncOpenRows (*c) || any;
    return any;
}

void FolderTreeNode::refreshDrumStateRecursive (bool parentIsDrum, const juce::StringArray& drumPaths)
{
    const bool drum = parentIsDrum || pathMatchesDrumSubfolder (path.getFullPathName(), drumPaths);
    if (drum != isDrum)
    {
        isDrum = drum;
        repaintItem();
    }
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* c = childNode (i))
            c->refreshDrumStateRecursive (drum, drumPaths);
}

bool FolderTreeNode::containsSelection (juce::TreeViewItem& item)
{
    if (item.isSelected())
        return true;
    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (containsSelection (*item.getSubItem (i)))
            return true;
    return false;
}

void FolderTreeNode::collectVisibleChildPaths (FolderTreeNode& node, juce::StringArray& out)
{
    if (! node.isOpen())
        return;
    for (int i = 0; i < node.getNumSubItems(); ++i)
        if (auto* c = node.childNode (i))
        {
            out.add (c->path.getFullPathName());
            collectVisibleChildPaths (*c, out);
        }
}

void FolderTreeNode::paintItem (juce::Graphics& g, int width, int height)
{
    // The plain row; badges, counts and drum marks are painted by the row painter.
    g.setColour (juce::Colour (isSelected() ? 0xffe8e8e8 : 0xe6e8e8e8));
    g.setFont (leftMonoFont (12.0f, isSelected() ? juce::Font::bold : juce::Font::plain));
    g.drawText (displayName, 4, 0, juce::jmax (0, width - 8), height, juce::Justification::centredLeft, true);
}

void FolderTreeNode::itemSelectionChanged (bool)
{
    if (editor.suppressSelectionCallbacks || editor.folderTreeRebuilding || ! editor.scheduleFolderTreeSelectionUpdate)
        return;
    // Ctrl (the command key here) adds to the collections instead of replacing them.
    editor.scheduleFolderTreeSelectionUpdate (juce::ModifierKeys::currentModifiers.isCommandDown());
}
} // namespace quillo::ui

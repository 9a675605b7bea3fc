/*
 * Loads, updates, paints and drags the folder tree's rows, one node per folder. A row reads its
 * subfolders from disk when it first opens, in loadSubItems; later syncSubItems adds and removes
 * rows to match, keeping the others with their open state and selection. The nodes share a
 * FolderTreeContext with the library, the count caches and the window's callbacks, and new rows
 * without a known count are queued through it. Network folders are spared disk reads: subfolders
 * without files known to the library are parked and shown once it knows some. The node without a
 * parent holds the watched folders and takes the drops that reorder them.
 */
#include "ui/sidebar/FolderTreeNode.h"

#include "app/log/QuilloLog.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "app/text/Utf8Text.h"
#include "ui/session/LibraryPort.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/SidebarWidgets.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
namespace
{
// "/a/b//" becomes "/a/b", and "/" becomes the empty text, which isSameOrBelow relies on.
juce::String trimTrailingSlashes (juce::String s)
{
    while (s.endsWithChar ('/'))
        s = s.dropLastCharacters (1);
    return s;
}

// True for a drum folder itself and for what lies below it. The slash keeps "/M/Drums2" apart from
// "/M/Drums".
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

// With stopAtFirstHit the visit ends at the first subfolder or MIDI file, which is enough to know
// that a folder is not empty. The lists are then incomplete, so callers that need the subfolders
// pass false.
Listing listFolder (const juce::File& folder, bool stopAtFirstHit)
{
    Listing out;
    const auto parent = folder.getFullPathName();
    bool opened = false;
    quillo::platform::visitFolder (parent.toStdString(), [&] (const quillo::platform::FolderEntry& entry)
    {
        // A JUCE string must hold valid UTF-8. Such an entry is logged and skipped, and returning
        // true lets the visit go on.
        if (! juce::CharPointer_UTF8::isValidString (entry.name.data(), (int) entry.name.size()))
        {
            QuilloLog::write ("ui-folder: entry with a name that is not valid UTF-8 left out in '" + parent
                              + "': " + quillo::text::escapeInvalidUtf8 (entry.name));
            return true;
        }
        const auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());
        // The directory test comes first, so a folder named "x.mid" counts as a folder. An entry
        // of unknown status is judged by its name alone.
        if (entry.statusKnown && entry.isDirectory)
            out.folders.add (quillo::platform::fileBelow (folder, name));
        else if (isMidiName (name))
            out.hasMidiFile = true;
        return ! (stopAtFirstHit && (out.hasMidiFile || ! out.folders.isEmpty()));
    }, &opened);
    return out;
}

template <typename Map>
void eraseSameOrBelow (Map& map, const juce::String& base);

void sortByName (juce::Array<juce::File>& folders)
{
    // Each name taken once: a thousand subfolders would cut each path apart ~20,000 times.
    std::vector<std::pair<juce::String, juce::File>> named;
    named.reserve ((size_t) folders.size());
    for (const auto& f : folders)
        named.emplace_back (f.getFileName(), f);
    // Case is ignored; names that differ only in case keep the order of the listing, thanks to the
    // stable sort.
    std::stable_sort (named.begin(), named.end(), [] (const auto& a, const auto& b) { return a.first.compareIgnoreCase (b.first) < 0; });
    folders.clearQuick();
    for (auto& n : named)
        folders.add (std::move (n.second));
}
} // namespace

namespace
{
template <typename Map>
void eraseSameOrBelow (Map& map, const juce::String& base)
{
    // erase hands back the next iterator, so the loop must not advance again after removing an
    // entry.
    for (auto it = map.begin(); it != map.end();)
        it = FolderCountCachePolicy::isSameOrBelow (it->first, base) ? map.erase (it) : std::next (it);
}
} // namespace

// Trailing slashes do not matter for equality, and "/a/bc" is not below "/a/b". A base of "/"
// trims to nothing, so the prefix is "/" and absolute paths count as below it.
bool FolderCountCachePolicy::isSameOrBelow (const juce::String& path, const juce::String& base)
{
    const auto p = trimTrailingSlashes (path), b = trimTrailingSlashes (base);
    return p == b || path.startsWith (b + "/");
}

// Without a library the calls here answer "no files", "no drum folders" and "not excluded", and
// reordering does nothing.
bool FolderTreeContext::hasFilesUnderPath (const juce::String& folderPath) const
{
    return library != nullptr && library->hasFilesUnderPath (folderPath);
}

juce::StringArray FolderTreeContext::drumSubfolderPaths (juce::int64 folderId) const
{
    return library != nullptr ? library->getDrumSubfolderPathsForFolder (folderId) : juce::StringArray();
}

bool FolderTreeContext::isExcludedSubfolder (juce::int64 folderId, const juce::String& path) const
{
    // Matches the exact path. Folders deeper down need no entry of their own, as
    // collectVisibleSubdirs leaves out the excluded folder above them.
    return library != nullptr && library->getExcludedSubfolders (folderId).count (path) > 0;
}

void FolderTreeContext::reorderWatchedFolders (const std::vector<juce::int64>& folderIds) const
{
    if (library != nullptr)
        library->reorderWatchedFolders ({ folderIds.begin(), folderIds.end() });
}

//==============================================================================
FolderTreeNode::FolderTreeNode (FolderTreeContext& context) : editor (context) {}

FolderTreeNode::~FolderTreeNode() = default;

bool FolderTreeNode::isNetworkNode() const
{
    const auto p = path.getFullPathName();
    return p.isNotEmpty() && editor.folders.isNetworkPath && editor.folders.isNetworkPath (p);
}

FolderTreeNode* FolderTreeNode::childNode (int index) const
{
    return dynamic_cast<FolderTreeNode*> (getSubItem (index));
}

// The tree asks this to decide on the chevron, often while laying out or painting, so the disk is
// read at most once here. Watched folders and network folders answer true without a listing.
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
        // The listing must not stop at the first hit: that could be a MIDI file, met before a
        // subfolder.
        hasChildFolders = ! listFolder (path, false).folders.isEmpty();
        childrenChecked = true;
    }
    return hasChildFolders;
}

// The first opening loads the children, later ones bring them up to date. A rebuild skips the
// update but still loads rows that have no children yet.
void FolderTreeNode::itemOpennessChanged (bool isNowOpen)
{
    const auto name = path.getFileName();
    QuilloLog::write ("ui-folder: " + juce::String (isNowOpen ? "expand" : "collapse") + " item='" + name + "'");
    const FolderOpTiming record (editor.currentFolderOpTiming, isNowOpen ? "expand" : "collapse", name);

    if (isNowOpen)
    {
        // If the update removed a selected row, the selection is worked out again; false means it
        // replaces the collections instead of adding to them.
        if (! childrenLoaded)
            loadSubItems();
        else if (! editor.folderTreeRebuilding && syncSubItems() && editor.scheduleFolderTreeSelectionUpdate)
            editor.scheduleFolderTreeSelectionUpdate (false);
    }
    // Rows opened or closed by a rebuild are not the user's choice and must not be recorded as
    // such. A row without a path has no key to record under.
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
        // A folder that is gone still counts as loaded, with no children; its next opening goes
        // through syncSubItems.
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
    // Rows outside the watched folders carry no id to look drum folders up by.
    if (folderId >= 1)
    {
        const FolderOpTiming::Step step (timing(), &FolderOpTiming::drumdb);
        drumPaths = editor.drumSubfolderPaths (folderId);
    }
    juce::StringArray toCount;
    // The tree item takes ownership of the child, hence the release.
    for (const auto& f : visible)
        addSubItem (makeChild (f, drumPaths, toCount).release());
    if (network && ! visible.isEmpty())
        hasChildFolders = true;
    // Queued in one batch after the loop, not row by row.
    if (! toCount.isEmpty() && editor.enqueueFolderCounts)
        editor.enqueueFolderCounts (toCount);
    childrenLoaded = true;
}

// Lists the subfolders that deserve a row, sorted by name. keepPaths are rows already on show:
// they stay without a new probe, so a folder that has become empty does not vanish during an
// update. On a network, undecided subfolders go to parkedNetworkChildren.
juce::Array<juce::File> FolderTreeNode::collectVisibleSubdirs (bool network, const juce::StringArray& keepPaths)
{
    juce::Array<juce::File> subdirs;
    {
        const FolderOpTiming::Step step (timing(), &FolderOpTiming::list);
        subdirs = listFolder (path, false).folders;
    }
    sortByName (subdirs);
    // The list is rebuilt from this listing, so old entries must not linger.
    if (network)
        parkedNetworkChildren.clear();

    juce::Array<juce::File> shown;
    for (const auto& sub : subdirs)
    {
        const auto full = sub.getFullPathName();
        // Exclusion and the leading dot are tested before keepPaths, so a row that has been
        // excluded since is dropped by the next update.
        if (editor.isExcludedSubfolder (folderId, full))
            continue;
        if (sub.getFileName().startsWithChar ('.'))
            continue;
        if (editor.showEmptyFolders || keepPaths.contains (full))
        {
            shown.add (sub);
            continue;
        }
        const FolderOpTiming::Step step (timing(), &FolderOpTiming::emptyprobe);
        // Cheapest answer first: the library, then parking for a network folder, and a look on the
        // disk only for local ones. There a MIDI file or a further subfolder is enough.
        if (editor.hasFilesUnderPath (full))
            shown.add (sub);
        else if (network)
            parkedNetworkChildren.add (full);
        else if (const auto inside = listFolder (sub, true); inside.hasMidiFile || ! inside.folders.isEmpty())
            shown.add (sub);
    }
    return shown;
}

// Builds a row that is not yet in the tree; the caller attaches it. The child takes over the
// watched folder's id, so exclusions and drum folders can be looked up at each depth, and a drum
// parent makes it drum too.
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
    // A path already counted or waiting is not asked for again.
    if (editor.subfolderCountsOn && editor.folderCountCache.count (full) == 0 && editor.pendingFolderCounts.count (full) == 0)
        pathsToCount.add (full);
    return child;
}

juce::StringArray FolderTreeNode::drumPathsForInsertion() const
{
    if (folderId <= 0)
        return {};
    const FolderOpTiming::Step step (timing(), &FolderOpTiming::drumdb);
    return editor.drumSubfolderPaths (folderId);
}

// Brings loaded children into line with the disk, or with the library for a network folder. The
// result does not say whether rows changed: it is true when a removed row held the selection, so
// the caller knows to refresh it.
bool FolderTreeNode::syncSubItems()
{
    const bool network = isNetworkNode();
    // Children not loaded yet are left to loadSubItems. A network folder with nothing parked has
    // nothing to gain, so it is left alone.
    if (! childrenLoaded || (network && parkedNetworkChildren.isEmpty()) || (path.getFullPathName().isEmpty() && folderId <= 0))
        return false;

    juce::StringArray current;
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* c = childNode (i))
            current.add (c->path.getFullPathName());

    juce::Array<juce::File> wanted;
    // A network folder is not listed again. Its present rows all stay, and parked ones join when
    // the library has files below them.
    if (network)
    {
        for (const auto& p : current)
            wanted.add (juce::File (p));
        bool any = false;
        // Runs backwards because an entry is removed inside the loop.
        for (int i = parkedNetworkChildren.size(); --i >= 0;)
        {
            const auto parked = parkedNetworkChildren[i];
            if (editor.hasFilesUnderPath (parked))
            {
                wanted.add (juce::File (parked));
                parkedNetworkChildren.remove (i);
                any = true;
            }
        }
        if (! any)
            return false;
        // Parked folders were appended at the end; the merge below needs them in name order.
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
    // Removals come first, so the merge below meets only rows that stay. Running backwards keeps
    // the remaining indices valid.
    for (int i = getNumSubItems(); --i >= 0;)
    {
        auto* c = childNode (i);
        if (c == nullptr || wantedPaths.contains (c->path.getFullPathName()))
            continue;
        // Must be asked before removeSubItem deletes the row and what lies below it.
        if (! removedSelection)
            removedSelection = containsSelection (*c);
        const auto gone = c->path.getFullPathName();
        // Both count maps forget the folder and its subfolders. Otherwise makeChild would take a
        // stale entry as counted or pending if the folder came back.
        eraseSameOrBelow (editor.folderCountCache, gone);
        eraseSameOrBelow (editor.pendingFolderCounts, gone);
        removeSubItem (i, true);
        ++removed;
    }

    juce::StringArray toCount;
    bool drumRead = false;
    juce::StringArray drumPaths;
    // Merges by position: row i should be wanted[i], and if it is not, the missing row goes in at
    // i. Rows {A, C} with wanted {A, B, C} match at 0, get B at 1, and find C at 2. This holds as
    // long as rows and wanted follow the same order.
    for (int i = 0; i < wanted.size(); ++i)
    {
        auto* c = childNode (i);
        if (c != nullptr && c->path.getFullPathName().equalsIgnoreCase (wantedPaths[i]))
            continue;
        // The drum folders are read once, and not at all when no row is inserted.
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
        // Keeps the chevron in step with the rows now present.
        hasChildFolders = getNumSubItems() > 0;
        if (! toCount.isEmpty() && editor.enqueueFolderCounts)
            editor.enqueueFolderCounts (toCount);
        QuilloLog::write ("ui-folder: sync '" + path.getFileName() + "' +" + juce::String (added) + " -" + juce::String (removed));
    }
    return removedSelection;
}

// Adds a single row at its place by name without listing the folder. False means a row with that
// path, ignoring case, is already there.
bool FolderTreeNode::insertChildFolder (const juce::File& folder)
{
    const auto full = folder.getFullPathName();
    int at = getNumSubItems();
    for (int i = getNumSubItems(); --i >= 0;)
        if (auto* c = childNode (i))
        {
            if (c->path.getFullPathName().equalsIgnoreCase (full))
                return false;
            // Going from the last row up, the final match is the first row that sorts after the
            // new one. For B among {A, C, D}, at goes from 3 to 2 to 1.
            if (folder.getFileName().compareIgnoreCase (c->path.getFileName()) < 0)
                at = i;
        }
    juce::StringArray toCount;
    auto child = makeChild (folder, drumPathsForInsertion(), toCount);
    // Counts as loaded without children, so its first opening goes through syncSubItems and not
    // loadSubItems.
    child->childrenLoaded = true;
    addSubItem (child.release(), at);
    childrenChecked = true;
    hasChildFolders = true;
    if (! toCount.isEmpty() && editor.enqueueFolderCounts)
        editor.enqueueFolderCounts (toCount);
    QuilloLog::write ("ui-folder: inserted revealed '" + folder.getFileName() + "' into '" + path.getFileName() + "'");
    return true;
}

// Updates the open rows from this node down. Closed rows are skipped with everything below them,
// as opening one brings it up to date.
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

// Walks the loaded children, open or closed, since a closed row is not painted afresh from the
// library when it opens. Rows whose state did not change are not repainted.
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

// Also finds a selected row hidden below a closed one.
bool FolderTreeNode::containsSelection (juce::TreeViewItem& item)
{
    if (item.isSelected())
        return true;
    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (containsSelection (*item.getSubItem (i)))
            return true;
    return false;
}

// Gives the paths from top to bottom as they stand on screen, without the node's own.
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

// Lays the row out from left to right: icon, gap, name, then one slot on the right for the drop
// badge, the Missing badge or the count. It also records missingChipBounds, which clicks and hover
// are tested against later.
void FolderTreeNode::paintItem (juce::Graphics& g, int width, int height)
{
    const int W = width, H = height;
    auto* tree = dynamic_cast<QuilloFolderTree*> (getOwnerView());
    const auto pathText = path.getFullPathName();
    // An empty target matches no row, so rows without a path do not light up.
    const bool dropTarget = tree != nullptr && tree->midiDragActive && tree->dropTargetFolder.getFullPathName().isNotEmpty()
                            && tree->dropTargetFolder.getFullPathName() == pathText;
    const bool dropMove = dropTarget && tree->dropIsMove;
    const bool selected = isSelected();
    const bool offlineRoot = ! isSubfolder && ! isOnline;

    // A drop target's tint wins over the highlight of a revealed folder.
    if (dropTarget)
        g.fillAll (juce::Colour (dropMove ? 0x24e6a03c : 0x1aff8c00));
    else if (pathText.isNotEmpty() && pathText == editor.revealedFolderPath)
        g.fillAll (juce::Colour (0x33ff8c00));
    g.setColour (juce::Colour (0x06ffffff));
    g.fillRect (0, H - 1, W, 1);

    // 9 px stay free on both sides. A 200 px row gives inner 182, an icon cell of 18, a gap of 5
    // and 159 px for name and slot, with the name starting at 32.
    const int inner = juce::jmax (0, W - 18);
    const int iconCell = juce::jmin (inner, 18);
    const float ix = (float) ((iconCell - 15) / 2) + 9.5f;
    const float iy = (float) ((H - 12) / 2) + 0.5f;
    const int gap = juce::jmin (inner - iconCell, 5);
    const int rest = inner - iconCell - gap;
    const int nameX = iconCell + 9 + gap;

    // The first match decides: a missing watched folder stays dim even when it is selected.
    const juce::Colour glyph (offlineRoot ? 0x738a8a8a : selected ? 0xffff8c00 : isGenerationsFolder ? 0xff3d85c6 : 0xb88a8a8a);
    const auto at = [ix, iy] (float x, float y) { return juce::Point<float> (ix + x, iy + y); };
    const juce::PathStrokeType roundStroke (1.35f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    {
        juce::Path folder;
        folder.startNewSubPath (at (1.0f, 3.5f));
        for (auto pt : { at (5.0f, 3.5f), at (6.8f, 1.5f), at (13.0f, 1.5f), at (13.0f, 10.0f), at (1.0f, 10.0f) })
            folder.lineTo (pt);
        folder.closeSubPath();
        g.setColour (glyph);
        g.strokePath (folder, roundStroke);
    }
    // Every volume carries the plug, the start-up disk included; only other volumes are probed.
    if (pathText.startsWith ("/Volumes/") || isNetworkNode())
    {
        // A dark disc covers the folder's outline, so the plug drawn on it stays readable; the
        // drum below does the same.
        g.setColour (juce::Colour (0xff141414));
        g.fillEllipse (juce::Rectangle<float> (9.2f, 9.2f).withCentre (at (12.3f, 2.4f)));
        g.setColour (juce::Colour (isSubfolder || isOnline ? 0xffd4a017 : 0x738a8a8a));
        g.drawRoundedRectangle (ix + 9.9f, iy + 1.6f, 4.8f, 3.6f, 0.6f, 1.0f);
        g.drawLine ({ at (11.2f, 1.4f), at (11.2f, -0.4f) }, 1.0f);
        g.drawLine ({ at (13.4f, 1.4f), at (13.4f, -0.4f) }, 1.0f);
    }
    if (isDrum)
    {
        g.setColour (juce::Colour (0xff141414));
        g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (at (3.3f, 9.5f)));
        juce::Path body;
        body.startNewSubPath (at (-0.1f, 7.9f));
        body.lineTo (at (-0.1f, 11.1f));
        body.cubicTo (at (-0.1f, 13.1f), at (6.7f, 13.1f), at (6.7f, 11.1f));
        body.lineTo (at (6.7f, 7.9f));
        // The fill uses a closed copy. The open path is stroked at the end, so no straight line
        // crosses the drum's head.
        auto closed = body;
        closed.closeSubPath();
        g.setColour (juce::Colour (0xffcc3333));
        g.fillPath (closed);
        const juce::Rectangle<float> head (ix - 0.1f, iy + 6.4f, 6.8f, 3.0f);
        g.setColour (juce::Colour (0xffe86060));
        g.fillEllipse (head);
        g.setColour (juce::Colour (0xff7a1f1f));
        g.drawEllipse (head, 0.6f);
        g.strokePath (body, juce::PathStrokeType (0.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    int nameWidth = rest;
    // Cleared on each paint, so a badge that is no longer drawn cannot be hit.
    missingChipBounds = {};
    if (offlineRoot && ! dropTarget)
    {
        const auto font = leftMonoFont (10.5f);
        const auto text = TRANS ("Missing");
        // Leaves at least 24 px for the name. Text 44 px wide wants 60: with 159 px to share it
        // gets them, with 70 it gets 46, and with 24 or less there is no badge.
        const int b = juce::jmin ((int) std::ceil (font.getStringWidthFloat (text)) + 16, rest - 24);
        if (b > 0)
        {
            // The area that reacts spans the whole row height, though the pill is 15 px high.
            missingChipBounds = { inner - b + 9, 0, b, H };
            const bool hovered = folderId >= 1 && tree != nullptr && tree->hoveredMissingChipId == folderId;
            const juce::Rectangle<float> pill ((float) (inner - b + 9), (float) (H - 15) / 2.0f, (float) b, 15.0f);
            g.setColour (juce::Colour (hovered ? 0xff373737 : 0xff242424));
            g.fillRoundedRectangle (pill, 7.5f);
            g.setColour (juce::Colour (hovered ? 0xf23a3a3a : 0xb83a3a3a));
            g.drawRoundedRectangle (pill, 7.5f, 1.0f);
            g.setFont (font);
            g.setColour (juce::Colour (hovered ? 0xd98a8a8a : 0x998a8a8a));
            g.drawText (text, missingChipBounds, juce::Justification::centred, false);
        }
        // Too narrow for the badge: the name keeps the whole width.
        nameWidth = rest - juce::jmax (0, b);
    }
    else
    {
        juce::String count;
        if (! dropTarget && editor.subfolderCountsOn)
        {
            // A known count wins over a pending one. A path in neither map shows no text.
            if (const auto it = editor.folderCountCache.find (pathText); it != editor.folderCountCache.end())
                count = juce::String (it->second);
            else if (editor.pendingFolderCounts.count (pathText) > 0)
                count = "...";
        }
        // The drop badge keeps its slot; a count takes what its text needs, the name the rest.
        const int r = dropTarget ? juce::jmin (rest, 56) : countSlotWidth (count, rest);
        const juce::Rectangle<int> right (inner - r + 9, 0, juce::jmax (0, r), H);
        nameWidth = rest - r;
        if (dropTarget)
        {
            const juce::Colour badge (dropMove ? 0xffe6a03c : 0xffff8c00);
            g.setColour (badge.withAlpha ((juce::uint8) 0x29));
            g.fillRoundedRectangle ((float) right.getX() + 1.0f, 3.0f, (float) juce::jmax (0, right.getWidth() - 2), (float) juce::jmax (0, H - 6), 3.0f);
            g.setColour (badge);
            g.setFont (leftMonoFont (10.0f));
            g.drawText (dropMove ? TRANS ("Move") : TRANS ("Copy"), right.getX() + 3, 0, juce::jmax (0, right.getWidth() - 6), H,
                        juce::Justification::centredRight, false);
        }
        else if (count.isNotEmpty())
        {
            g.setFont (leftMonoFont (10.5f));
            g.setColour (juce::Colour (selected ? 0xffffb45a : 0xc78a8a8a));
            g.drawText (count, right, juce::Justification::centredRight, false);
        }
    }

    const auto name = displayName.isNotEmpty() ? displayName : path.getFileName();
    g.setFont (leftMonoFont (12.0f, selected ? juce::Font::bold : juce::Font::plain));
    g.setColour (juce::Colour (selected || dropTarget ? 0xffe8e8e8 : 0xe6e8e8e8));
    g.drawText (name, nameX, 0, juce::jmax (0, nameWidth), H, juce::Justification::centredLeft, true);

    // Drawn last, so the frame lies over the icon, the text and the badge.
    if (dropTarget)
    {
        g.setColour (juce::Colour (0xa6ff8c00));
        g.drawRect (juce::Rectangle<float> (2.0f, 1.0f, (float) juce::jmax (0, W - 4), (float) juce::jmax (0, H - 2)), 1.0f);
    }
}

void FolderTreeNode::itemSelectionChanged (bool isNowSelected)
{
    // Selections made by code or during a rebuild must not change the collections.
    if (editor.suppressSelectionCallbacks || editor.folderTreeRebuilding)
        return;
    QuilloLog::write ("ui-folder: " + juce::String (isNowSelected ? "select" : "deselect") + " item='" + path.getFileName() + "'");
    if (! editor.scheduleFolderTreeSelectionUpdate)
        return;
    // Ctrl (the command key here) adds to the collections instead of replacing them.
    editor.scheduleFolderTreeSelectionUpdate (juce::ModifierKeys::currentModifiers.isCommandDown());
}

bool FolderTreeNode::canBeSelected() const
{
    // The tree selects a row on any press before the row hears of the click; the
    // selection would become the tab's browse source and replace what it shows.
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto* view = getOwnerView();
    const auto* under = mouse.getComponentUnderMouse();
    // Limited to a pointer over this tree, so a popup click elsewhere does not block a selection
    // here.
    const bool popupPressHere = mouse.getCurrentModifiers().isPopupMenu() && view != nullptr && under != nullptr
                                && (under == view || view->isParentOf (under));
    return ! popupPressHere;
}

juce::String FolderTreeNode::getTooltip()
{
    if (auto* tree = dynamic_cast<QuilloFolderTree*> (getOwnerView()))
    {
        // A tooltip request brings no position, so the pointer is taken from the screen into the
        // tree and then into the row's own coordinates.
        const auto mouse = tree->getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt());
        if (isOnMissingBadge (mouse - tree->rowOrigin (*this)))
            return TRANS ("Find this folder again");
    }
    return path.getFullPathName();
}

void FolderTreeNode::itemClicked (const juce::MouseEvent& e)
{
    if (editor.rowClicked)
        editor.rowClicked (*this, e);
}

// Takes a point in the row's own coordinates, as paintItem stored them. The state is tested too,
// because the bounds date from the last paint and the folder may be back online since.
bool FolderTreeNode::isOnMissingBadge (juce::Point<int> rowPoint) const
{
    return ! isSubfolder && ! isOnline && folderId >= 1 && missingChipBounds.getWidth() >= 1 && missingChipBounds.getHeight() >= 1
           && missingChipBounds.contains (rowPoint);
}

void FolderTreeNode::itemDoubleClicked (const juce::MouseEvent&)
{
    // A network watched folder is probed; no row opens or closes on a double click.
    if (! isSubfolder && folderId != 0 && isNetworkNode() && editor.startNetworkFolderProbe)
        editor.startNetworkFolderProbe (path.getFullPathName(), folderId, false);
}

// The type of description decides who handles the drop: a subfolder gives an object that
// folderFromDescription reads, a watched folder gives text such as "WatchedFolder:12" for
// itemDropped. An empty value means the row cannot be dragged.
juce::var FolderTreeNode::getDragSourceDescription()
{
    if (getParentItem() == nullptr)
        return {};
    if (isSubfolder)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("folderPath", path.getFullPathName());
        // The var counts references to the object and frees it with the last one.
        return juce::var (o);
    }
    if (folderId >= 1)
        return "WatchedFolder:" + juce::String (folderId);
    return {};
}

bool FolderTreeNode::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    // Only the node without a parent accepts, so insert positions refer to the list of watched
    // folders.
    return getParentItem() == nullptr && details.description.isString() && details.description.toString().startsWith ("WatchedFolder:");
}

// Works out the new order of the watched folders. insertIndex counts all rows, including those
// without a real id, so it is first turned into a position among the real ids. Rows {0, 5, 7, 9}
// with 5 dropped at 3: the ids are {5, 7, 9}, two of them lie before the drop, one less for 5
// itself, giving {7, 5, 9}.
std::vector<juce::int64> FolderTreeNode::reorderedIds (const std::vector<juce::int64>& rowIds, juce::int64 draggedId, int insertIndex)
{
    std::vector<juce::int64> order;
    for (auto id : rowIds)
        if (id > 0)
            order.push_back (id);
    const auto found = std::find (order.begin(), order.end(), draggedId);
    // An id that is not among the rows leaves the order as it is.
    if (draggedId < 0 || found == order.end())
        return order;
    const int p = (int) (found - order.begin());
    int t = 0;
    if (insertIndex >= 0)
    {
        const int e = juce::jmin (insertIndex, (int) rowIds.size());
        for (int i = 0; i < e; ++i)
            if (rowIds[(size_t) i] > 0)
                ++t;
        t = juce::jmin (t, (int) order.size());
    }
    // Taking the dragged id out moves what follows it one place forward.
    if (t > p)
        --t;
    if (t != p)
    {
        order.erase (order.begin() + p);
        order.insert (order.begin() + t, draggedId);
    }
    return order;
}

void FolderTreeNode::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex)
{
    const auto text = details.description.toString();
    if (getParentItem() != nullptr || ! details.description.isString() || ! text.startsWith ("WatchedFolder:"))
        return;
    // Text without a number reads as 0, which matches no row, so the order stays unchanged.
    const auto draggedId = text.fromFirstOccurrenceOf (":", false, false).getLargeIntValue();
    if (draggedId < 0)
        return;
    std::vector<juce::int64> rowIds, current;
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        const auto* c = childNode (i);
        // A row that is no folder node still gets a 0, so the indices keep matching insertIndex.
        rowIds.push_back (c != nullptr ? c->folderId : 0);
        if (c != nullptr && c->folderId > 0)
            current.push_back (c->folderId);
    }
    const auto order = reorderedIds (rowIds, draggedId, insertIndex);
    // Dropping a folder back in its place writes nothing and refreshes nothing.
    if (order == current || editor.library == nullptr)
        return;
    // Stored before the refresh is asked for, so that the library already holds the new order by
    // then.
    editor.reorderWatchedFolders (order);
    if (editor.refreshFolders)
        editor.refreshFolders (true);
}
} // namespace quillo::ui

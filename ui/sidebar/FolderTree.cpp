/*
 * Takes drags over the folder rows and hands the resulting work to the window's callbacks. File
 * drags from outside and component drags from inside meet in shared state: midiDragActive,
 * dropTargetFolder and dropIsMove, which the rows read while painting. Moves update that state,
 * and a drop works out its target again from the drop position instead of using the highlighted
 * folder. Internal MIDI and folder drags are followed by a timer from beginInternalDragFeedback
 * until endMidiDragFeedback. A drop with neither MIDI paths nor a folder path goes on to
 * juce::TreeView, which handles the reordering of rows.
 */
#include "ui/sidebar/FolderTree.h"

#include "app/log/QuilloLog.h"
#include "app/paths/BulkExportPaths.h"
#include "ui/sidebar/FolderDropClassifier.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
namespace
{
// About 30 ticks a second.
constexpr int feedbackTimerMs = 33;

// An empty File stands for "no folder" throughout this class, so it is ruled out before the disk
// is asked.
bool existingDirectory (const juce::File& f)
{
    return f.getFullPathName().isNotEmpty() && f.isDirectory();
}

bool liesInRoot (const juce::String& path, const juce::Array<juce::File>& roots)
{
    for (const auto& root : roots)
    {
        const auto r = root.getFullPathName();
        // The added slash keeps siblings out: root "/M/A" takes "/M/A/x.mid" but not
        // "/M/AB/x.mid".
        if (path == r || path.startsWith (r + "/"))
            return true;
    }
    return false;
}
} // namespace

QuilloFolderTree::QuilloFolderTree() : juce::TreeView ("Folders")
{
    // Added without being shown; fileDragEnter makes it visible for files that are not MIDI.
    addChildComponent (dropOverlay);
    addMouseListener (&missingChipHover, true);
}

QuilloFolderTree::~QuilloFolderTree()
{
    // The listener is a member and dies before the Component base, which would otherwise keep a
    // pointer to it.
    removeMouseListener (&missingChipHover);
    stopTimer();
}

juce::String QuilloFolderTree::describeFiles (const juce::StringArray& files)
{
    return "files=" + juce::String (files.size()) + " payload=" + files.joinIntoString (" | ");
}

juce::File QuilloFolderTree::folderAtY (int y) const
{
    // Below the rows getItemAt gives null, and the cast fails for other item types; both end in
    // the empty File.
    if (auto* node = dynamic_cast<FolderTreeNode*> (getItemAt (y)))
        return node->path;
    return {};
}

juce::Point<int> QuilloFolderTree::rowOrigin (juce::TreeViewItem& item) const
{
    auto* view = getViewport();
    const auto scroll = view != nullptr ? view->getViewPosition() : juce::Point<int>();
    // Item positions count from the top of the scrolled content: a row at y 240 with the view
    // scrolled by 100 starts at y 140 in the tree.
    return item.getItemPosition (false).getPosition() - scroll;
}

void QuilloFolderTree::updateMissingChipHover (juce::Point<int> position)
{
    // 0 means no badge is hovered. It cannot clash with a row, as isOnMissingBadge requires a
    // folderId of at least 1.
    juce::int64 hovered = 0;
    if (auto* node = dynamic_cast<FolderTreeNode*> (getItemAt (position.y)))
        if (node->isOnMissingBadge (position - rowOrigin (*node)))
            hovered = node->folderId;
    if (hovered == hoveredMissingChipId)
        return;
    hoveredMissingChipId = hovered;
    repaint();
}

void QuilloFolderTree::mouseMove (const juce::MouseEvent&)
{
    if (onMouseActivity)
        onMouseActivity();
}

void QuilloFolderTree::mouseExit (const juce::MouseEvent&)
{
    if (onMouseActivity)
        onMouseActivity();
}

void QuilloFolderTree::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The sidebar around the tree scrolls, as for a plain component.
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (p->isEnabled())
        {
            // The event is translated to the parent's coordinates. One parent is enough, since how
            // it travels further is up to that parent.
            p->mouseWheelMove (e.getEventRelativeTo (p), wheel);
            break;
        }
    if (onMouseActivity)
        onMouseActivity();
}

void QuilloFolderTree::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TreeView::backgroundColourId));
    auto* view = getViewport();
    if (midiDragActive || view == nullptr || view->getViewedComponent() == nullptr)
        return;
    // Where the rows end in tree coordinates: content 300 high, scrolled by 50, ends at 250.
    const int contentBottom = view->getViewedComponent()->getHeight() - view->getViewPositionY();
    // The viewport's own size: its view area shrinks to short content.
    const int free = view->getMaximumVisibleHeight() - contentBottom;
    // With 56 px free the box gets 56 - 16 = 40 px, starting 8 px below the rows; from 96 px on it
    // stays at 80.
    if (free < 56)
        return;
    const juce::Rectangle<float> box (8.0f, (float) (contentBottom + 8), (float) juce::jmax (0, view->getMaximumVisibleWidth() - 16),
                                      (float) (juce::jmin (free, 96) - 16));
    juce::Path outline;
    outline.addRoundedRectangle (box, 6.0f);
    juce::Path dashed;
    const float dashes[] = { 6.0f, 4.0f };
    juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillPath (dashed);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (uiFont (13.0f));
    g.drawText (TRANS ("Drop folder(s) here"), box, juce::Justification::centred, true);
}

// Clears what is drawn and the cached roots, so the next drag asks for the watched folders afresh.
// The timer and the dragged paths are left to endMidiDragFeedback.
void QuilloFolderTree::resetFeedback()
{
    dropOverlay.setVisible (false);
    midiDragActive = false;
    dropTargetFolder = juce::File();
    dropIsMove = false;
    cachedWatchedRoots.clear();
    watchedRootsCached = false;
    repaint();
}

// A move needs Shift held and, for a non-empty list, each path inside a watched folder; one path
// outside turns the whole drop into a copy. Shift is read live because it can change during the
// drag.
bool QuilloFolderTree::shouldMoveDroppedFiles (const juce::StringArray& paths)
{
    if (! realtimeModifiers().isShiftDown() || ! getWatchedRoots)
        return false;
    // This runs on drag moves and timer ticks, so the roots are fetched once and kept until
    // resetFeedback.
    if (! watchedRootsCached)
    {
        cachedWatchedRoots = getWatchedRoots();
        watchedRootsCached = true;
    }
    if (paths.isEmpty())
        return true;
    if (cachedWatchedRoots.isEmpty())
        return false;
    for (const auto& p : paths)
    {
        // A relative text is no file on this machine; it cannot lie in a root.
        if (! juce::File::isAbsolutePath (p) || ! liesInRoot (juce::File (p).getFullPathName(), cachedWatchedRoots))
            return false;
    }
    return true;
}

// The timer and itemDropped share this test, so a folder drop that would be refused is not
// highlighted as a target during tracking either.
bool QuilloFolderTree::canTakeDraggedFolder (const juce::File& source, const juce::File& target)
{
    return source.getFullPathName().isNotEmpty() && target.getFullPathName().isNotEmpty()
           && ! BulkExportPaths::isSameOrInside (source, target);
}

void QuilloFolderTree::setDropTargetFolder (const juce::File& folder)
{
    // Comparing the path text first spares the disk check while the pointer rests on the same row.
    // MIDI drops test the directory again themselves.
    if (folder.getFullPathName() == dropTargetFolder.getFullPathName())
        return;
    const auto effective = existingDirectory (folder) ? folder : juce::File();
    if (effective != dropTargetFolder)
    {
        dropTargetFolder = effective;
        repaint();
    }
}

bool QuilloFolderTree::descriptionHasMidiPaths (const juce::var& description)
{
    return ! midiPathsFromDescription (description).isEmpty();
}

juce::StringArray QuilloFolderTree::midiPathsFromDescription (const juce::var& description)
{
    juce::StringArray out;
    if (! description.isObject())
        return out;
    // A missing property, or one that is not an array, gives null and so an empty list.
    if (auto* paths = description.getProperty ("paths", {}).getArray())
        for (const auto& p : *paths)
            if (FolderDropClassifier::isMidiPath (p.toString()))
                out.add (p.toString());
    return out;
}

juce::File QuilloFolderTree::folderFromDescription (const juce::var& description)
{
    if (! description.isObject())
        return {};
    const auto text = description.getProperty ("folderPath", {}).toString();
    // juce::File expects an absolute path, so other text counts as no folder.
    if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
        return {};
    return juce::File (text);
}

bool QuilloFolderTree::isInterestedInFileDrag (const juce::StringArray& files)
{
    QuilloLog::write ("[FolderDrop] offered files=" + juce::String (files.size()) + " first=" + (files.isEmpty() ? juce::String ("<none>") : files[0]));
    // When the tree declines a payload with a directory in it, JUCE offers the drag to the
    // components around the tree.
    return ! FolderDropClassifier::payloadHasDirectory (files);
}

void QuilloFolderTree::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    QuilloLog::write ("[FolderDrop] enter at (" + juce::String (x) + "," + juce::String (y) + ") " + describeFiles (files));
    // Starts from a clean state, whatever the previous drag left behind.
    resetFeedback();
    if (! FolderDropClassifier::midiPathsAmong (files).isEmpty())
    {
        midiDragActive = true;
        QuilloLog::write ("[FolderDrop] enter classified=midi-files");
        // Runs one move at once, so the target row lights up on entry and not on the first
        // movement.
        fileDragMove (files, x, y);
        return;
    }
    QuilloLog::write ("[FolderDrop] enter classified=non-midi-files");
    const auto verdict = FolderDropClassifier::verdictFor (files, {});
    dropOverlay.setBounds (getLocalBounds());
    dropOverlay.setVerdict (verdict.accepted, verdict.text);
    dropOverlay.setVisible (true);
    // False keeps the keyboard focus where it is.
    dropOverlay.toFront (false);
    dropOverlay.repaint();
}

void QuilloFolderTree::fileDragMove (const juce::StringArray& files, int, int y)
{
    // Files without MIDI among them show the overlay and have no target row.
    if (! midiDragActive)
        return;
    const bool move = shouldMoveDroppedFiles (FolderDropClassifier::midiPathsAmong (files));
    if (move != dropIsMove)
    {
        dropIsMove = move;
        repaint();
    }
    setDropTargetFolder (folderAtY (y));
}

void QuilloFolderTree::fileDragExit (const juce::StringArray& files)
{
    QuilloLog::write ("[FolderDrop] exit files=" + juce::String (files.size()));
    resetFeedback();
}

void QuilloFolderTree::filesDropped (const juce::StringArray& files, int x, int y)
{
    QuilloLog::write ("[FolderDrop] dropped at (" + juce::String (x) + "," + juce::String (y) + ") " + describeFiles (files));
    const auto midi = FolderDropClassifier::midiPathsAmong (files);
    if (! midi.isEmpty())
    {
        // Taken from the drop position, which may differ from the last move.
        const auto target = folderAtY (y);
        const bool ok = existingDirectory (target);
        QuilloLog::write ("[FolderDrop] dropped classified=midi-files accepted=" + juce::String (midi.size())
                          + " target=" + (ok ? target.getFullPathName() : juce::String ("<none>")));
        // Files from outside carry no database ids, hence the empty list. The copy or move choice
        // is made here, before resetFeedback drops the cached roots.
        if (ok && onImportMidiFiles)
            onImportMidiFiles (midi, {}, target, shouldMoveDroppedFiles (midi));
    }
    else
    {
        QuilloLog::write ("[FolderDrop] dropped classified=non-midi-files ignored");
    }
    resetFeedback();
}

bool QuilloFolderTree::isInterestedInDragSource (const SourceDetails& details)
{
    const auto& d = details.description;
    // While the left button is down, MIDI and folder drags are declined, so JUCE sends no drag
    // moves for them and the timer gives the feedback. On release the button reads as up and the
    // drop is accepted.
    if (folderFromDescription (d).getFullPathName().isNotEmpty() || descriptionHasMidiPaths (d))
        return ! realtimeModifiers().isLeftButtonDown();
    return true;
}

void QuilloFolderTree::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void QuilloFolderTree::itemDragMove (const SourceDetails& details)
{
    if (! descriptionHasMidiPaths (details.description))
    {
        juce::TreeView::itemDragMove (details);
        return;
    }
    midiDragActive = true;
    const auto candidate = folderAtY (details.localPosition.y);
    const auto target = existingDirectory (candidate) ? candidate : juce::File();
    const bool move = shouldMoveDroppedFiles (midiPathsFromDescription (details.description));
    // Target and mode are compared together, so one repaint covers a change in both.
    if (target != dropTargetFolder || move != dropIsMove)
    {
        dropTargetFolder = target;
        dropIsMove = move;
        repaint();
    }
    autoScrollAt (details.localPosition);
}

void QuilloFolderTree::itemDragExit (const SourceDetails& details)
{
    if (descriptionHasMidiPaths (details.description))
        resetFeedback();
    else
        juce::TreeView::itemDragExit (details);
}

// Tells three payloads apart: MIDI paths are imported, a folder path is copied, and anything else,
// such as a dragged watched folder, goes to the tree's own handling.
void QuilloFolderTree::itemDropped (const SourceDetails& details)
{
    const auto& d = details.description;
    if (descriptionHasMidiPaths (d))
    {
        const auto target = folderAtY (details.localPosition.y);
        if (existingDirectory (target))
        {
            juce::StringArray paths;
            juce::Array<juce::int64> ids;
            const auto* allPaths = d.getProperty ("paths", {}).getArray();
            const auto* dbIds = d.getProperty ("dbIds", {}).getArray();
            // Paths and ids pair up by index, so both are filtered in one loop. Paths {a.mid,
            // b.txt, c.mid} with ids {5, 6} become {a.mid, c.mid} with {5, -1}, where -1 marks a
            // path without an id.
            for (int i = 0; allPaths != nullptr && i < allPaths->size(); ++i)
            {
                const auto text = (*allPaths)[i].toString();
                if (! FolderDropClassifier::isMidiPath (text))
                    continue;
                paths.add (text);
                ids.add (dbIds != nullptr && i < dbIds->size() ? (juce::int64) (*dbIds)[i] : (juce::int64) -1);
            }
            if (! paths.isEmpty() && onImportMidiFiles)
                onImportMidiFiles (paths, ids, target, shouldMoveDroppedFiles (paths));
        }
        endMidiDragFeedback();
        return;
    }
    const auto source = folderFromDescription (d);
    if (source.getFullPathName().isEmpty())
    {
        juce::TreeView::itemDropped (details);
        return;
    }
    const auto target = folderAtY (details.localPosition.y);
    if (canTakeDraggedFolder (source, target) && onCopyFolderIntoFolder)
        onCopyFolderIntoFolder (source, target);
    endMidiDragFeedback();
}

// MIDI paths win over a folder path. A description with neither starts no timer and leaves the
// state alone.
void QuilloFolderTree::beginInternalDragFeedback (const juce::var& description)
{
    if (descriptionHasMidiPaths (description))
        draggedMidiPaths = midiPathsFromDescription (description);
    else if (const auto folder = folderFromDescription (description); folder.getFullPathName().isNotEmpty())
        draggedFolder = folder;
    else
        return;
    dragFeedbackActive = true;
    // Set for folder drags as well, because rows paint a drop target only while this is on.
    midiDragActive = true;
    startTimer (feedbackTimerMs);
}

void QuilloFolderTree::timerCallback()
{
    const auto p = getLocalPoint (nullptr, mouseScreenPosition().roundToInt());
    // Outside the tree no row is the target, but the timer keeps running, so the highlight returns
    // with the pointer.
    if (p.x < 0 || p.y < 0 || p.x >= getWidth() || p.y >= getHeight())
    {
        setDropTargetFolder ({});
        return;
    }
    const bool folderDrag = draggedFolder.getFullPathName().isNotEmpty();
    // Folders are always copied.
    const bool move = folderDrag ? false : shouldMoveDroppedFiles (draggedMidiPaths);
    if (move != dropIsMove)
    {
        dropIsMove = move;
        repaint();
    }
    auto candidate = folderAtY (p.y);
    // A folder the source cannot go into is treated like empty space.
    if (folderDrag && ! canTakeDraggedFolder (draggedFolder, candidate))
        candidate = juce::File();
    setDropTargetFolder (candidate);
    autoScrollAt (p);
}

void QuilloFolderTree::autoScrollAt (juce::Point<int> position)
{
    if (auto* view = getViewport())
    {
        const auto inView = view->getLocalPoint (this, position);
        // Scrolls when the pointer is within 20 px of an edge, by at most 10 px a call. The timer
        // repeats the call, so the scrolling goes on while the pointer rests there.
        view->autoScroll (inView.x, inView.y, 20, 10);
    }
}

void QuilloFolderTree::endMidiDragFeedback()
{
    // Makes repeated calls harmless: without a tracked drag nothing is reset.
    if (! dragFeedbackActive)
        return;
    dragFeedbackActive = false;
    stopTimer();
    draggedMidiPaths.clear();
    draggedFolder = juce::File();
    resetFeedback();
}
} // namespace quillo::ui

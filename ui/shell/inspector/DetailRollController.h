#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/session/StackCellContext.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "ui/shell/files/ChangedCopies.h"

class DetailPianoRollOverlay;
class MidiStackGridComponent;
class NotePatternCache;
class QuilloSettings;
enum class AuditionLaunchMode : int32_t;

namespace quillo::ui
{
class AuditionPort;
class AuditionView;
class FileSelection;
class FileTableModel;
class GridPort;
class LibraryPort;
class SelectedFileModel;
class ToolSettingsPort;
struct WindowContext;

// The window's detail piano roll: the full-window roll of a library row (the selected
// file), a grid cell or any other file, its configuration and close, previous and next
// file, and what its play, seek, transpose and loop gestures do to the audition.
//
// Threads: message thread. The chain renders of its pictures run on the detail lane;
// a render is dropped on delivery once another has been asked for or the roll is gone.
class DetailRollController
{
public:
    // The roll covers the whole editor; its share of the audition follows the window's view of it.
    DetailRollController (WindowContext& context, const FileSelection& selection, AuditionView& auditionView);
    ~DetailRollController();

    // A second open while one is showing does nothing. It closes through its own modal state.
    void openDetailPianoRollOverlay (const NotePattern& pattern, const juce::File& file, juce::String name, bool isLibraryFile,
                                     ThumbLoopAccessor loopAccessor, std::optional<StackCellContext> stackCell,
                                     bool patternIncludesStoredShift, std::optional<TransformChain> chainOverride);
    // Steps the open roll to the previous (-1) or next (+1) row of the file list.
    void navigateDetailPianoRollOverlay (int delta);
    // A step waiting for its row's plain pattern ends once the cache holds it.
    void completePendingNavigation();
    // Replaces the open roll's pattern with the selected file through the window's chain.
    void refreshDetailOverlayPattern();
    // A grid cell's changed display pattern reaches the roll open on it.
    void refreshStackCellPattern();
    // The open roll's share of the audition refreshes.
    void updateOverlayPlayhead();
    void updateOverlayTempo();
    // The roll's key button mirrors the key shift switch.
    void showKeyShift();
    // A fraction of the selected file's axis snapped to whole beats.
    double snapNormToAxis (double norm) const;
    void closeIfOpen();

    DetailPianoRollOverlay* getDetailOverlay() const noexcept { return detailOverlay.get(); }
    WindowWorkers::Lane& getPool() noexcept { return detailPool; }

private:
    // A step to a row whose plain pattern the cache does not hold yet; -1 each when none.
    struct PendingDetailNavigation
    {
        juce::int64 libraryId = -1;
        int row = -1;
        juce::int64 fromLibraryId = -1;
    };

    bool needsChainRender (int octaveOffset, int semitoneOffset) const;
    void finishNavigation (NotePattern pattern, const juce::String& path, juce::int64 id, bool transformed);
    void close (const juce::String& path, bool plainFile);
    TransformChain previewChain() const;
    void setAuditionLoopFromOverlay();
    void wireAudition (bool isLibraryFile, bool hasStackCell, ThumbLoopAccessor loopAccessor);
    void handleCommands();
    void followAuditionView();
    // The roll on the selected library file shows its loop region as it changes.
    void followSelection();
    void showSelectionLoop (DetailPianoRollOverlay& overlay);
    void showAudition();
    void showPlayhead();

    WindowContext& context;
    const FileSelection& selection;
    AuditionView& auditionView;
    juce::Component& editor;
    AuditionPort& auditionPort;
    GridPort& gridPort;
    LibraryPort& libraryPort;
    ToolSettingsPort& toolSettings;
    QuilloSettings& settings;
    NotePatternCache& patternCache;
    // What a file dragged out of the roll carries.
    ChangedCopies copies;

    // The renders, one job at a time; declared before the roll they render for.
    WindowWorkers::Lane detailPool { context.workers, 1 };
    std::unique_ptr<DetailPianoRollOverlay> detailOverlay;
    std::optional<TransformChain> detailOverlayChain;
    std::optional<StackCellContext> detailOverlayStackCell;
    PendingDetailNavigation pendingDetailNavigation;
    int overlayRenderGeneration = 0;
    std::vector<WindowEventSubscription> subscriptions;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DetailRollController)
    JUCE_DECLARE_NON_COPYABLE (DetailRollController)
};
} // namespace quillo::ui

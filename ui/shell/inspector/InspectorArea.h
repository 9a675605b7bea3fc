#pragma once

#include "core/audition/TransformChain.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/session/WindowEvents.h"
#include "ui/toolkit/HeaderButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class NotePatternCache;
class QuilloSettings;
struct NotePattern;

namespace quillo::ui
{
class FileSelection;
class FileTableModel;
class InspectorActions;
class InspectorPanel;
class LoopRegionStore;
class SelectedFileModel;
class VResizer;
struct WindowContext;

// The window's right side: the stored loops, the inspector panel with its collapse toggle
// and the stored collapsed state, the selected file's model behind the panel and what the
// panel's controls do, the detail roll and the width handle beside the drawer.
//
// Threads: message thread.
class InspectorArea
{
public:
    // Only the stored loops, read from their file; the table models borrow them before the panel is built.
    InspectorArea (QuilloSettings& settings, const juce::File& loopRegionsFile);
    ~InspectorArea();

    // The panel and its toggle join content, collapsed as stored; the panel follows the
    // window's view of the audition. Then the roll.
    void build (WindowContext& context, juce::Component& content, bool collapsed);
    // The width handle the window's layout made for this side.
    void setWidthHandle (std::unique_ptr<VResizer> handle);

    // The selected file's model and the panel's actions, once the drawer is built; the
    // inspector's verbs are handled from here on.
    void join (std::unique_ptr<SelectedFileModel> model, std::unique_ptr<InspectorActions> actions);
    // Makes the selected file's model over the shown list and publishes it in the window's selection.
    void joinSelectedFile();

    // Hands the selected file to the inspector and the tool panels.
    void updateInspector();
    void applySelectedFileLoopChanged (double start, double end);
    void applySelectedFileLoopReset();

    // The panel below the header, as tall as its collapsed state; answers that height.
    int layout (int left, int top, int width, int bodyH);
    // The chevron in the panel's own slot, its tip and its turn.
    void layoutToggle();
    // The width handle on the drawer's left edge, shown while the drawer is open.
    void layoutWidthHandle (int drawerX, int top, int bodyH, bool shown);

    bool isBuilt() const noexcept { return inspector != nullptr; }
    InspectorPanel& getInspector() const noexcept { return *inspector; }
    // Null until joined.
    SelectedFileModel* getSelectedFile() const noexcept { return selectedFile.get(); }
    // The window's selection the inspector shows; once built.
    const FileSelection& getSelection() const noexcept;
    // The inspector's pills, speed, tempo, notes, rating, play, seek, snap and drag callbacks; null until joined.
    InspectorActions* getInspectorActions() const noexcept { return inspectorActions.get(); }
    ChevronToggleButton& getToggle() noexcept { return toggle; }
    bool isCollapsed() const noexcept { return collapsed; }
    LoopRegionStore* getLoopRegionStore() const noexcept { return loopRegionStore.get(); }
    // Null until built.
    DetailRollController* getDetailRoll() const noexcept { return detailRoll.get(); }
    VResizer& getWidthHandle() const noexcept { return *rightResizer; }

    // An area not made yet answers null, as do the parts not there yet.
    static InspectorPanel* inspectorOf (const InspectorArea* area) { return area != nullptr && area->isBuilt() ? &area->getInspector() : nullptr; }

private:
    // The roll covers the whole editor.
    void buildDetailRoll();
    void handleCommands();
    void followAuditionView();
    // Another file selected: the inspector shows it.
    void followSelection();
    void showAuditionState();
    void showPlayhead();
    void showTransforms();

    QuilloSettings& settings;
    WindowContext* context = nullptr;
    // Declared first: it outlives everything that borrows it.
    std::unique_ptr<LoopRegionStore> loopRegionStore;
    bool collapsed = false;
    std::unique_ptr<InspectorPanel> inspector;
    std::unique_ptr<InspectorActions> inspectorActions;
    std::unique_ptr<SelectedFileModel> selectedFile;
    ChevronToggleButton toggle { "Inspector collapse", AnimatedChevron::Up };
    // Declared last: they go before the panel.
    std::unique_ptr<DetailRollController> detailRoll;
    std::unique_ptr<VResizer> rightResizer;
    bool transformsSynced = false;
    // The file the inspector was last handed; -1 before the first.
    juce::int64 shownFileId = -1;
    // Declared after the parts their handlers use.
    std::vector<WindowEventSubscription> subscriptions;

    JUCE_DECLARE_NON_COPYABLE (InspectorArea)
};
} // namespace quillo::ui

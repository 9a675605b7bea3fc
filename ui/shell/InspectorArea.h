#pragma once

#include "core/audition/TransformChain.h"
#include "ui/notes/ThumbLoopAccessor.h"
#include "ui/shell/DetailRollController.h"
#include "ui/toolkit/HeaderButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class NotePatternCache;
class QuilloSettings;
struct NotePattern;

namespace quillo::ui
{
class InspectorActions;
class InspectorPanel;
class LoopRegionStore;
class SelectedFileModel;
class VResizer;

// The window's right side: the stored loops, the inspector panel with its collapse toggle
// and the stored collapsed state, the selected file's model behind the panel and what the
// panel's controls do, the detail roll and the width handle beside the drawer.
//
// Threads: message thread.
class InspectorArea
{
public:
    // What the window answers the inspector; all called on the message thread.
    struct Window
    {
        std::function<juce::int64()> selectedFileId;
        // The panel's pattern in the detail roll.
        std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor)> openDetail;
        // The chain the panel's preview is drawn with.
        std::function<TransformChain()> previewTransform;
        std::function<void (juce::Rectangle<int>)> openMidiLearn;
        std::function<void()> layoutContent;
    };

    // Only the stored loops, read from their file; the table models borrow them before the panel is built.
    InspectorArea (QuilloSettings& settings, const juce::File& loopRegionsFile);
    ~InspectorArea();

    // The panel and its toggle join content, collapsed as stored.
    void build (juce::Component& content, NotePatternCache& patternCache, bool collapsed, Window window);
    // The roll covers the whole editor.
    void buildDetailRoll (juce::Component& editor, AuditionPort& audition, GridPort& grid, LibraryPort& library, ToolSettingsPort& tools,
                          NotePatternCache& patternCache, std::shared_ptr<std::atomic<bool>> closedFlag, DetailRollController::Window roll);
    // The width handle the window's layout made for this side.
    void setWidthHandle (std::unique_ptr<VResizer> handle);

    // The selected file's model and the panel's actions, once the drawer is built.
    void join (std::unique_ptr<SelectedFileModel> model, std::unique_ptr<InspectorActions> actions);

    // Hands the selected file to the inspector and the tool panels.
    void updateInspector();
    void applySelectedFileLoopChanged (double start, double end);
    void applySelectedFileLoopReset();

    bool isBuilt() const noexcept { return inspector != nullptr; }
    InspectorPanel& getInspector() const noexcept { return *inspector; }
    // Null until joined.
    SelectedFileModel* getSelectedFile() const noexcept { return selectedFile.get(); }
    // The inspector's pills, speed, tempo, notes, rating, play, seek, snap and drag callbacks; null until joined.
    InspectorActions* getInspectorActions() const noexcept { return inspectorActions.get(); }
    ChevronToggleButton& getToggle() noexcept { return toggle; }
    bool isCollapsed() const noexcept { return collapsed; }
    LoopRegionStore* getLoopRegionStore() const noexcept { return loopRegionStore.get(); }
    // Null until built.
    DetailRollController* getDetailRoll() const noexcept { return detailRoll.get(); }
    VResizer& getWidthHandle() const noexcept { return *rightResizer; }

private:
    QuilloSettings& settings;
    // Declared first: it outlives everything that borrows it.
    std::unique_ptr<LoopRegionStore> loopRegionStore;
    Window window;
    bool collapsed = false;
    std::unique_ptr<InspectorPanel> inspector;
    std::unique_ptr<InspectorActions> inspectorActions;
    std::unique_ptr<SelectedFileModel> selectedFile;
    ChevronToggleButton toggle { "Inspector collapse", AnimatedChevron::Up };
    // Declared last: they go before the panel.
    std::unique_ptr<DetailRollController> detailRoll;
    std::unique_ptr<VResizer> rightResizer;

    JUCE_DECLARE_NON_COPYABLE (InspectorArea)
};
} // namespace quillo::ui

/*
 * Builds the right-hand side of the window in stages and routes the inspector panel's callbacks to
 * the window or to the selected file's model. Construction makes only the loop store; build makes
 * the panel and its toggle, and join then installs the model and the actions. Build has to come
 * before join, because join writes to the panel. The callbacks capture this object and read its
 * members when they fire, so a change of selection needs no rewiring.
 */
#include "ui/shell/InspectorArea.h"

#include "app/settings/QuilloSettings.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/InspectorActions.h"
#include "ui/shell/VResizer.h"

namespace quillo::ui
{
InspectorArea::InspectorArea (QuilloSettings& s, const juce::File& loopRegionsFile)
    : settings (s), loopRegionStore (std::make_unique<LoopRegionStore> (loopRegionsFile))
{
}

void InspectorArea::build (juce::Component& content, NotePatternCache& patternCache, bool startCollapsed, Window w)
{
    window = std::move (w);
    collapsed = startCollapsed;
    toggle.collapsed = collapsed;
    toggle.chevron.setFlipped (collapsed, false);
    inspector = std::make_unique<InspectorPanel>();
    inspector->setName ("Inspector");
    inspector->patternCache = &patternCache;
    inspector->onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop)
    { window.openDetail (pattern, file, name, std::move (loop)); };
    content.addAndMakeVisible (*inspector);
    content.addAndMakeVisible (toggle);
    // The flag flips first, so the setting and the panel get the new state, and the layout pass
    // runs last, once the panel already has it.
    toggle.onClick = [this]
    {
        collapsed = ! collapsed;
        settings.setValue ("browseInspectorCollapsed", collapsed);
        inspector->setCollapsed (collapsed);
        window.layoutContent();
    };
}

// Defaulted here, where the forward-declared types held by unique_ptr are complete and can be
// deleted.
InspectorArea::~InspectorArea() = default;

void InspectorArea::buildDetailRoll (juce::Component& editor, AuditionPort& audition, GridPort& grid, LibraryPort& library, ToolSettingsPort& tools,
                                     NotePatternCache& patternCache, std::shared_ptr<std::atomic<bool>> closedFlag, DetailRollController::Window roll)
{
    detailRoll = std::make_unique<DetailRollController> (editor, audition, grid, library, tools, settings, patternCache, std::move (closedFlag),
                                                         std::move (roll));
}

void InspectorArea::setWidthHandle (std::unique_ptr<VResizer> handle) { rightResizer = std::move (handle); }

void InspectorArea::join (std::unique_ptr<SelectedFileModel> model, std::unique_ptr<InspectorActions> actions)
{
    selectedFile = std::move (model);
    // The chain is fetched through the window on each call, so the preview is not tied to the tool
    // settings of the moment of joining.
    inspector->transformProvider = [this] { return window.previewTransform(); };
    inspector->revisionProvider = [this] { return selectedFile->displayRevision(); };
    inspector->onLoopChanged = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    inspector->onLoopReset = [this] { applySelectedFileLoopReset(); };
    inspector->onOpenMidiLearn = [this] (juce::Rectangle<int> screenArea) { window.openMidiLearn (screenArea); };
    inspectorActions = std::move (actions);
    // The panel gets its stored collapse through this call: build applied it only to the toggle.
    inspectorActions->wire (collapsed);
}

// These three use the model without a null test, so they may be called only after join. The file
// id is asked for on each call instead of being kept here.
void InspectorArea::updateInspector() { selectedFile->update (window.selectedFileId()); }
void InspectorArea::applySelectedFileLoopChanged (double start, double end) { selectedFile->loopChanged (window.selectedFileId(), start, end); }
void InspectorArea::applySelectedFileLoopReset() { selectedFile->loopReset (window.selectedFileId()); }
} // namespace quillo::ui

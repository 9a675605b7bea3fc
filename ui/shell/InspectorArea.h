#pragma once

#include "core/audition/TransformChain.h"
#include "ui/notes/ThumbLoopAccessor.h"
#include "ui/toolkit/HeaderButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class NotePatternCache;
class QuilloSettings;
struct NotePattern;

namespace quillo::ui
{
class InspectorActions;
class InspectorPanel;
class SelectedFileModel;

// The window's inspector column: the panel, its collapse toggle and the stored collapsed
// state, the selected file's model behind the panel and what the panel's controls do.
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

    // The panel and its toggle join content, collapsed as stored.
    InspectorArea (juce::Component& content, QuilloSettings& settings, NotePatternCache& patternCache, bool collapsed, Window window);
    ~InspectorArea();

    // The selected file's model and the panel's actions, once the drawer is built.
    void join (std::unique_ptr<SelectedFileModel> model, std::unique_ptr<InspectorActions> actions);

    // Hands the selected file to the inspector and the tool panels.
    void updateInspector();
    void applySelectedFileLoopChanged (double start, double end);
    void applySelectedFileLoopReset();

    InspectorPanel& getInspector() const noexcept { return *inspector; }
    // Null until joined.
    SelectedFileModel* getSelectedFile() const noexcept { return selectedFile.get(); }
    // The inspector's pills, speed, tempo, notes, rating, play, seek, snap and drag callbacks; null until joined.
    InspectorActions* getInspectorActions() const noexcept { return inspectorActions.get(); }
    ChevronToggleButton& getToggle() noexcept { return toggle; }
    bool isCollapsed() const noexcept { return collapsed; }

private:
    QuilloSettings& settings;
    Window window;
    bool collapsed = false;
    std::unique_ptr<InspectorPanel> inspector;
    std::unique_ptr<InspectorActions> inspectorActions;
    std::unique_ptr<SelectedFileModel> selectedFile;
    ChevronToggleButton toggle { "Inspector collapse", AnimatedChevron::Up };

    JUCE_DECLARE_NON_COPYABLE (InspectorArea)
};
} // namespace quillo::ui

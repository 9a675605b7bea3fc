#pragma once

#include "app/platform/WindowInputWake.h"
#include "app/settings/QuilloSettings.h"
#include "ui/shell/browse/BrowseTabs.h"
#include "ui/shell/frame/EditorLayout.h"
#include "ui/editor/BrowseEditorNames.h"
#include "ui/editor/EditorSettings.h"
#include "ui/fileops/Receipt.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class NotePatternCache;
class QuilloMasterProcessor;

namespace quillo::ui
{
class InspectorArea;
class ToolDrawer;
class StartupSetup;
class FilesInOut;
class FileEditCards;
class ProcessorCallbacks;
class StatusFooter;
class OverlayHost;
class SessionPoll;
class WindowSession;
class WindowCommands;
struct WindowContext;
struct WindowEvents;
class WindowEventSubscription;
class GalaxyController;
class HeaderController;
class TransportStartStaging;
class SidebarController;
class BrowseController;
class LibraryAudition;
class WindowKeys;
class SettingsHost;
class WindowGeometry;
struct WindowAreas;
} // namespace quillo::ui

// The Doruvu's window: the one editor the host opens for a QuilloMasterProcessor. It
// owns every area of the window, the pools that feed them and the callbacks through
// which the processor reaches it; everything is laid out in logical pixels by one
// pass (layoutContent) and magnified by the UI scale.
//
// Threads: everything here runs on the message thread. Worker jobs on the window's
// pools never touch it; they post results back through WindowWorkers::postIfAlive,
// dropped once closedFlag (the context's lifetime token) is set.
class QuilloBrowseEditor : public QuilloBrowseEditorNames,
                           public juce::AudioProcessorEditor,
                           public juce::DragAndDropContainer,
                           public juce::FileDragAndDropTarget
{
public:
    explicit QuilloBrowseEditor (QuilloMasterProcessor& processor);
    ~QuilloBrowseEditor() override;

    //==== juce::Component and the listeners ====================================
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    // Clicks on what takes no focus never hand the keys to a text field.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    // Folders dragged from the file manager become watched folders (WindowFolderDrop.cpp).
    bool isInterestedInFileDrag (const juce::StringArray& paths) override;
    void fileDragEnter (const juce::StringArray& paths, int x, int y) override;
    void fileDragMove (const juce::StringArray& paths, int x, int y) override;
    void fileDragExit (const juce::StringArray& paths) override;
    void filesDropped (const juce::StringArray& paths, int x, int y) override;
    // A drag of library files leaving the window hands their files to the system.
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&, juce::StringArray& files,
                                               bool& canMoveFiles) override;
    // One tick of the window's poll; the session poll runs it every 20 ms.
    void timerCallback();
    quillo::ui::SessionPoll& getSessionPoll() noexcept { return *sessionPoll; }

    //==== Layout and scale ======================================================
    void applyScale (float scale);
    bool scaleStepFits (float step) const;
    void reconcileLogicalSizeFromCurrentBounds (const juce::String& reason);
    void layoutContent();
    void updateLeftButtons();
    void refreshScaleBox();

    //==== Reports and confirmations ============================================
    quillo::ui::OverlayHost& getOverlays() const noexcept { return *overlays; }
    // A short, translated outcome text; wide takes the banner's whole free width.
    void showReceipt (const juce::String& text, bool wide);
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    quillo::ui::Receipt& getReceipt() noexcept { return receipt; }
    // The file type and text input cards; the file menu's edits are the browse controller's.
    quillo::ui::FileEditCards& getFileEditCards() const noexcept { return *fileEditCards; }

    //==== The right side, the audition and the live window (their controllers in ui/shell) ====
    quillo::ui::ToolDrawer& getToolDrawer() const noexcept;
    quillo::ui::InspectorArea& getInspectorArea() const noexcept { return *inspectorArea; }
    quillo::ui::LibraryAudition& getLibraryAudition() const noexcept { return *libraryAudition; }
    quillo::ui::ProcessorCallbacks& getProcessorCallbacks() const noexcept { return *processorCallbacks; }
    bool isAttentionPulsePending() const noexcept { return attentionPulsePending; }
    // The poll's high-resolution clock in ms; tests replace it.
    std::function<double()> pollClock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    //==== The sidebar (shell/SidebarController) ===================================
    void onLibraryChanged();

    //==== Views (tests, later panels) ===========================================
    float getUiScale() const noexcept;
    juce::Point<int> getLogicalSize() const noexcept;
    bool wasShownOnce() const noexcept;
    std::shared_ptr<std::atomic<bool>> closedFlagShare() const { return closedFlag; }
    juce::Component& getContent() const noexcept;
    Panel& getFooter() const noexcept;

    quillo::ui::HeaderController& getHeader() const noexcept { return *header; }
    quillo::ui::BrowseController& getBrowse() const noexcept { return *browse; }
    quillo::ui::GalaxyController& getGalaxy() const noexcept { return *galaxy; }
    quillo::ui::SettingsHost& getSettingsHost() const noexcept { return *settingsHost; }
    quillo::ui::StartupSetup& getStartupSetup() const noexcept { return *startupSetup; }

    // A panel area by name ("Folders", "Collections", "Inspector", "Files", "Galaxy", "Search", "Pinned", a tool's title), or null.
    juce::Component* findArea (const juce::String& name) const;

    //==== Header, sidebar buttons, keys (shell/HeaderController, shell/SidebarController, shell/WindowKeys) ====
    quillo::ui::SidebarController& getSidebar() const noexcept { return *sidebar; }
    // The verbs the areas ask of one another (tests perform them as an area would).
    quillo::ui::WindowCommands& getWindowCommands() const noexcept { return *commands; }
    juce::TextButton& getScanCancelButton() noexcept;
    quillo::ui::WindowKeys& getKeys() const noexcept { return *keys; }

    //==== Files in and out of the window (shell/FilesInOut) ========================
    void onFolderScanFinished (juce::int64 folderId, bool completed, bool changed);
    bool isLeftSidebarCollapsed() const noexcept { return panels.leftCollapsed; }
    quillo::ui::FilesInOut& getFilesInOut() const noexcept { return *filesInOut; }

private:
    void finishStartup();
    void wireSelectedFile();
    void buildSidebar();
    void buildCentre();
    void buildGalaxy();
    void buildDrawer();
    //===============================================================================
    // The areas the layout places and findArea searches; null until built.
    quillo::ui::WindowAreas areas() const;
    std::unique_ptr<VResizer> makeWidthHandle (int& width, int lo, int hi, std::function<void()> persist);

    // The session whose ports the window's parts reach the processor through (the
    // processor outlives the window), the poll that reads its counters and the events it raises.
    std::unique_ptr<quillo::ui::WindowSession> session;
    std::unique_ptr<quillo::ui::WindowEvents> windowEvents;
    std::unique_ptr<quillo::ui::SessionPoll> sessionPoll;
    std::vector<quillo::ui::WindowEventSubscription> pollSubscriptions;
    // The verbs the areas ask of each other and what every area takes: made before any area.
    std::unique_ptr<quillo::ui::WindowCommands> commands;
    // The note patterns every view that draws files shares; made before the context that lends it.
    std::unique_ptr<NotePatternCache> patternCache;
    std::unique_ptr<quillo::ui::WindowContext> context;
    std::vector<quillo::ui::WindowEventSubscription> commandHandlers;
    void handleWindowCommands();

    // Look and settings.
    quillo::ui::QuilloLookAndFeel lookAndFeel;
    // No click waits in the X library's queue for the pointer to move (one check for every window).
    juce::SharedResourcePointer<quillo::platform::WindowInputWake> inputWake;
    QuilloSettings settings;
    // The settings window and the tooltip window its settings switch.
    std::unique_ptr<quillo::ui::SettingsHost> settingsHost;
    void buildSettingsHost();
    // The logical size, the size outside full screen and how far the window has shown.
    std::unique_ptr<quillo::ui::WindowGeometry> geometry;
    quillo::ui::EditorSettings startSettings;

    // The content.
    std::unique_ptr<ContentComp> content;

    // Header: its controls, output choices, DAW setup callout, scale menu and help layer.
    std::unique_ptr<quillo::ui::HeaderController> header;
    void buildHeaderControls();

    // Sidebar: its controller, then the panels' widths, split and collapse states.
    std::unique_ptr<quillo::ui::SidebarController> sidebar;
    quillo::ui::EditorLayout::PanelSizes panels;

    std::unique_ptr<quillo::ui::GalaxyController> galaxy;

    // The centre: the search row, the browse list, its tabs, the query machinery and what acts on the list's files.
    std::unique_ptr<quillo::ui::BrowseController> browse;
    void buildBrowseController();

    // The closed flag (the context's lifetime token): false until the destructor's first step.
    std::shared_ptr<std::atomic<bool>> closedFlag = std::make_shared<std::atomic<bool>> (false);

    // The first-run setup with the update card and the earlier generation's import.
    std::unique_ptr<quillo::ui::StartupSetup> startupSetup;

    // Right side: the stored loops, the inspector, the detail roll and the width handle.
    std::unique_ptr<quillo::ui::InspectorArea> inspectorArea;

    // The tool drawer with the grid (its tool 0), then the audition.
    std::unique_ptr<quillo::ui::ToolDrawer> drawer;
    std::unique_ptr<quillo::ui::LibraryAudition> libraryAudition;
    void buildLibraryAudition();

    // The window's keys and the last-click tracker.
    std::unique_ptr<quillo::ui::WindowKeys> keys;
    void buildKeys();

    // The modal cards, one slot each.
    std::unique_ptr<quillo::ui::OverlayHost> overlays;
    std::unique_ptr<quillo::ui::FileEditCards> fileEditCards;
    quillo::ui::Receipt receipt;

    // Files in and out of the window.
    void buildFilesInOut();
    std::unique_ptr<quillo::ui::FilesInOut> filesInOut;
    void runFirstRefreshes();
    // The window's own handlers of the poll's events.
    void followPoll();
    // The toggles' one attention pulse, on the window's first showing.
    void startAttentionPulse();
    void buildStatusFooter();
    std::unique_ptr<quillo::ui::ProcessorCallbacks> processorCallbacks;
    std::unique_ptr<quillo::ui::StatusFooter> statusFooter;
    bool attentionPulsePending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloBrowseEditor)
};

namespace quillo::ui
{
// The maker the plug-in entry hands to the processor.
juce::AudioProcessorEditor* createBrowseEditor (QuilloMasterProcessor& processor);
} // namespace quillo::ui

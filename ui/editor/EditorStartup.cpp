#include "ui/editor/BrowseEditor.h"

#include "app/json/FiniteNumber.h"
#include "app/log/ScopedTiming.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/shell/GalaxyCentre.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/SidebarController.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/shell/UiScale.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/session/SessionPoll.h"
#include "ui/setup/StartupSetup.h"
#include "ui/sidebar/FolderTreeRefresh.h"

#include <utility>

// The last construction phases, in their binding order: the processor's callbacks,
// the first refreshes (they need every widget and callback), the timer, the saved
// scale last (the first layout sees the final size), then the continuation.

void QuilloBrowseEditor::finishStartup()
{
    // Callbacks and the footer.
    installProcessorCallbacks();
    footer = std::make_unique<Panel>(); // in the content, so the footer is scaled with everything else
    content->addAndMakeVisible (*footer);
    scanCancelButton.setButtonText (TRANS ("Cancel"));
    content->addChildComponent (scanCancelButton);
    sidebar->buildSectionButtons();
    scanCancelButton.onClick = [this] { cancelLibraryScan(); };
    updateLeftButtons();
    buildLastClickArea();

    runFirstRefreshes();

    // The first poll sees no change: the first refreshes already read this library.
    sessionPoll->start();
    const auto savedScale = settings.getValue ("uiScaleFactor", 1.0);
    const double scale = savedScale.isDouble() || savedScale.isInt() || savedScale.isInt64() ? quillo::json::finiteNumber (savedScale, 1.0) : 1.0;
    const auto step = quillo::ui::Ui::snapScale ((float) juce::jlimit (0.5, 2.0, scale));
    if (! startSettings.windowSizeStored)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        {
            const auto fitted = quillo::ui::Ui::fittedDefaultSize (display->userArea, step);
            logicalW = savedLogicalW = fitted.x;
            logicalH = savedLogicalH = fitted.y;
        }
    applyScale ((float) juce::jlimit (0.5, 2.0, scale));
    attentionPulsePending = ! (bool) settings.getValue ("chevronAttentionPulseSeen", false);
    updateStatusFooter(); // composed before the first paint, so the first poll repaints nothing

    // The start-up continuation runs on a later turn of the message loop.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag]
    {
        if (closed->load() || safe == nullptr)
            return;
        safe->startupSetup->begin (quillo::ui::SetupFlow::readInputs());
    });
}

void QuilloBrowseEditor::runFirstRefreshes()
{
    {
        const QuilloLog::ScopedTiming timing ("editor-ctor refreshFolders");
        refreshFolders (false);
    }
    if (tabsFromSaved)
    {
        // The folder tree exists now, so folder tabs get their names (the active one's by the live title).
        for (auto& tab : tabs)
            tab->title = quillo::ui::BrowseTabs::titleFor (*tab, smartCollections.get(), true, watchedFolderRead());
        if (juce::isPositiveAndBelow (activeTab, (int) tabs.size()))
            restoreLiveFromTab (*tabs[(size_t) activeTab]);
        // The tree's own restore skips restored tabs; the flag keeps it once per window.
        if (! std::exchange (getFolderRefresh().lastFileRestored, true) && ! live.similarityActive)
            if (const auto id = settings.getLastBrowseFileId(); id >= 1)
                live.pendingRevealFileId = id;
    }
    applyTabStateToUi();
    refreshCollectionBuckets();
    refreshPinnedBrowseChips();
    {
        const QuilloLog::ScopedTiming timing ("editor-ctor refreshFiles");
        refreshFiles();
    }
    if (getMidiStackGrid() != nullptr)
        getMidiStackGrid()->refresh();
    {
        const QuilloLog::ScopedTiming timing ("editor-ctor refreshOutputChoices");
        refreshOutputChoices();
    }
    if (centerTab == 1 && galaxy != nullptr)
        galaxy->getGalaxyCentre().loadGalaxyLayout();
    // Exactly "midistack": the settings getter folds case, this rule does not.
    const bool stackFollows = settings.getValue ("autoFollowSource", "browser").toString() == "midistack";
    processorRef.setAutoFollowTarget (stackFollows ? QuilloMasterProcessor::AutoFollowTarget::MidiStack
                                                   : QuilloMasterProcessor::AutoFollowTarget::Browser);
    processorRef.refreshTransportStartArm();
}

/*
 * Builds the inspector side of the window in two stages and keeps it in step with the selection
 * and the audition. build() makes the panel, its collapse toggle and the detail roll and
 * subscribes to audition changes; join() then attaches the selected file's model and the panel's
 * actions and starts following the selection. A new selection reaches the model through
 * updateInspector(), while audition changes go to the panel's play state, playhead and pills. Loop
 * edits, whether from the panel or from a command, reach the model with the selected file's id.
 * build() has to come first, since join() uses the context and panel it sets.
 */
#include "ui/shell/inspector/InspectorArea.h"

#include "app/settings/QuilloSettings.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/inspector/InspectorActions.h"
#include "ui/session/AuditionView.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/FileSelection.h"
#include "ui/session/WindowModel.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/HeaderCommands.h"
#include "ui/session/InspectorCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/AuditionPort.h"

namespace quillo::ui
{
namespace
{
// The auto-play switch and tempo hint as the settings now stand.
void inspectorFollowsSettings (InspectorPanel& inspector, QuilloSettings& settings)
{
    inspector.getAutoPlayToggle().setOn (settings.getAutoPlayEnabled(), false);
    // The hint can change the space the tempo field needs, so a true answer brings a new layout
    // and repaint; an unchanged hint costs nothing.
    if (inspector.setTempoHint (0))
    {
        inspector.applyBpmClearHint();
        inspector.layoutControls();
        inspector.repaint();
    }
}
} // namespace

InspectorArea::InspectorArea (QuilloSettings& s, const juce::File& loopRegionsFile)
    : settings (s), loopRegionStore (std::make_unique<LoopRegionStore> (loopRegionsFile))
{
}

void InspectorArea::build (WindowContext& c, juce::Component& content, bool startCollapsed)
{
    context = &c;
    // The stored loops are published now, with no file model yet; join() publishes both together.
    c.model.selection().showDetails (nullptr, loopRegionStore.get());
    auto& patternCache = c.patterns;
    collapsed = startCollapsed;
    // The toggle starts in the stored state, so the first layoutToggle() finds no difference and
    // does not turn the chevron.
    toggle.collapsed = collapsed;
    toggle.chevron.setFlipped (collapsed, false);
    inspector = std::make_unique<InspectorPanel> (c.workers, c.lifetime);
    inspector->setName ("Inspector");
    inspector->setPatternCache (&patternCache);
    // The roll does not exist yet; the callback looks it up when it fires, by which time the end
    // of build() has made it.
    inspector->onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop)
    { detailRoll->openDetailPianoRollOverlay (pattern, file, name, true, std::move (loop), std::nullopt, true, std::nullopt); };
    content.addAndMakeVisible (*inspector);
    content.addAndMakeVisible (toggle);
    toggle.onClick = [this]
    {
        // The flag is flipped before the event goes out, because layout() and layoutToggle() take
        // the new height and chevron from it.
        collapsed = ! collapsed;
        settings.setValue ("browseInspectorCollapsed", collapsed);
        inspector->setCollapsed (collapsed);
        context->events.layoutChanged.raise (LayoutChange {});
    };
    handleCommands();
    followAuditionView();
    buildDetailRoll();
}

InspectorArea::~InspectorArea()
{
    // An area that was never built has registered nothing, so there is nothing to undo.
    if (context == nullptr)
        return;
    // The handler captures this, and the selection holds bare pointers to the model and the loop
    // store. Both are withdrawn here, before the members they point to are destroyed.
    context->audition.setLoopRegionKeysMovedHandler (nullptr);
    context->model.selection().showDetails (nullptr, nullptr);
}

// The panel's verbs, done from its build on; each does nothing until its part is there.
void InspectorArea::handleCommands()
{
    // The subscriptions are kept in a member, which ties the handlers to this area's lifetime.
    auto& c = context->commands;
    subscriptions.push_back (c.handle<command::InspectorFollowSettings> ([this] (const auto&)
    { inspectorFollowsSettings (*inspector, settings); }));
    subscriptions.push_back (c.handle<command::ReloadLoopRegions> ([this] (const auto&) { loopRegionStore->reload(); }));
    subscriptions.push_back (c.handle<command::ShowRatingInInspector> ([this] (const auto& v)
    {
        // A rating can arrive for a file other than the one shown, so it is applied only when the
        // panel's record has the same id.
        if (inspector->model().hasFile() && inspector->model().getRecord().id == v.fileId)
            inspector->setRating (v.rating);
    }));
    subscriptions.push_back (c.handle<command::ShowCommentInInspector> ([this] (const auto& v)
    {
        // Stricter than the rating: the selection and the panel must both be on this file, so
        // notes for one file never replace the text shown for another.
        if (v.fileId == context->model.selection().fileId() && inspector->model().hasFile() && inspector->model().getRecord().id == v.fileId)
            inspector->setNotesText (v.text);
    }));
}

void InspectorArea::buildDetailRoll()
{
    // Made after followAuditionView() has subscribed, which is why the handler there checks the
    // roll for null.
    detailRoll = std::make_unique<DetailRollController> (*context, context->model.selection(), context->model.audition());
}

void InspectorArea::setWidthHandle (std::unique_ptr<VResizer> handle) { rightResizer = std::move (handle); }

void InspectorArea::joinSelectedFile()
{
    auto& c = *context;
    auto& source = c.model.browseSource();
    auto& commands = c.commands;
    // The model gets its surroundings as references and small callbacks. The shown list and the
    // autoplay setting are asked for at each call rather than copied, so later changes are seen.
    // The loop store is lent as a bare pointer and stays owned here.
    auto model = std::make_unique<SelectedFileModel> (SelectedFileModel::Owner {
        c.audition, c.library, *inspector, c.model.selection(), c.model.audition(), loopRegionStore.get(),
        commands.perform (command::PendingDescriptions {}), [&source] { return source.shownList(); },
        [&events = c.events] { events.listChanged.raise (ListChange { ListChange::What::marks }); }, [&s = c.settings] { return (bool) s.getValue ("autoPlayEnabled", false); }, {} });
    join (std::move (model), std::make_unique<InspectorActions> (c, c.model.selection(), *inspector));
}

// Takes ownership of both parts. The model is stored first, since the selection, the loop
// callbacks and updateInspector() all reach it through the member.
void InspectorArea::join (std::unique_ptr<SelectedFileModel> model, std::unique_ptr<InspectorActions> actions)
{
    selectedFile = std::move (model);
    // Replaces the null model that build() published, with the same loop store.
    context->model.selection().showDetails (selectedFile.get(), loopRegionStore.get());
    inspector->transformProvider = [this] { return context->commands.perform (command::MappedPreviewTransform {}); };
    inspector->revisionProvider = [this] { return context->model.selection().displayRevision(); };
    inspector->onLoopChanged = [this] (double start, double end) { applySelectedFileLoopChanged (start, end); };
    inspector->onLoopReset = [this] { applySelectedFileLoopReset(); };
    inspector->onOpenMidiLearn = [this] (juce::Rectangle<int> screenArea) { context->commands.perform (command::ShowMidiControllerPopover { screenArea }); };
    inspectorActions = std::move (actions);
    // Passes on the current collapsed flag rather than the one from build(), as the toggle may
    // have been clicked in between.
    inspectorActions->wire (collapsed);
    auto& c = context->commands;
    // Starts only now because updateInspector() uses the model without a null check.
    followSelection();
    // The commands end in the same two methods as the panel's own loop callbacks, so a loop edited
    // elsewhere is handled just like one dragged here.
    subscriptions.push_back (c.handle<command::SelectedFileLoopChanged> ([this] (const auto& v) { applySelectedFileLoopChanged (v.start, v.end); }));
    subscriptions.push_back (c.handle<command::SelectedFileLoopReset> ([this] (const auto&) { applySelectedFileLoopReset(); }));
    // A library write moved stored loops to new paths; a call after the window closed finds the flag set.
    context->audition.setLoopRegionKeysMovedHandler ([this, closed = context->lifetime] (const juce::Array<std::pair<juce::String, juce::String>>& moves)
    {
        if (! closed->load())
            selectedFile->loopKeysMoved (moves);
    });
}

// The panel is clipped to the body, but the answer is the full height. Expanded with a bodyH of
// 100, the panel becomes 100 high and 186 is returned.
int InspectorArea::layout (int left, int top, int width, int bodyH)
{
    const int height = collapsed ? 30 : 186;
    inspector->setBounds (left, top, width, juce::jmin (height, bodyH));
    inspector->setVisible (true);
    return height;
}

void InspectorArea::layoutToggle()
{
    // The slot is in the panel's coordinates while the toggle is the panel's sibling in content,
    // so the panel's position is added. A slot centred on (100, 15) in a panel at (600, 40) puts
    // the 18 by 18 toggle at (691, 46). Call it after layout(), which sets that position.
    const auto slot = collapsed ? inspector->computeCollapsedSummaryRects().chevronSlot : inspector->computeExpandedLayout().chevronSlot;
    toggle.setBounds (juce::Rectangle<int> (18, 18).withCentre (slot.getCentre() + inspector->getPosition()));
    toggle.setTooltip (collapsed ? TRANS ("Expand inspector") : TRANS ("Collapse inspector"));
    // The toggle remembers the state it last showed, so the chevron turns once per change and not
    // on every layout pass.
    if (toggle.collapsed != collapsed)
    {
        toggle.collapsed = collapsed;
        toggle.chevron.setFlipped (collapsed, true);
    }
}

void InspectorArea::layoutWidthHandle (int drawerX, int top, int bodyH, bool shown)
{
    rightResizer->setVisible (shown);
    // Six pixels wide and centred on the drawer's edge: with drawerX at 800 it spans 797 to 803.
    // setWidthHandle() must have been called before.
    rightResizer->setBounds (drawerX - 3, top, 6, bodyH);
}

const FileSelection& InspectorArea::getSelection() const noexcept { return context->model.selection(); }

void InspectorArea::updateInspector()
{
    // Recorded before the model updates, so a source change raised during the update finds the
    // file already marked as shown.
    shownFileId = context->model.selection().fileId();
    selectedFile->update (shownFileId);
}

void InspectorArea::followSelection()
{
    subscriptions.push_back (context->model.browseSource().changed.subscribe ([this] (const BrowseSourceChange& change)
    {
        // A source change that leaves the same file selected is skipped, sparing the panel a
        // needless reload.
        if (change.what == BrowseSourceChange::What::selection && context->model.selection().fileId() != shownFileId)
            updateInspector();
    }));
    subscriptions.push_back (context->model.selection().changed.subscribe ([this] (const FileSelectionChange& change)
    {
        // No id check here: a row change updates the panel even when the file id stays the same.
        if (change.what == FileSelectionChange::What::row)
            updateInspector();
    }));
}
void InspectorArea::applySelectedFileLoopChanged (double start, double end)
{
    selectedFile->loopChanged (context->model.selection().fileId(), start, end);
}
void InspectorArea::applySelectedFileLoopReset() { selectedFile->loopReset (context->model.selection().fileId()); }

//==== The inspector's share of the audition =========================================
// Each part is touched only when its value changed.
void InspectorArea::followAuditionView()
{
    // One subscription splits the view's changes three ways, so a moving playhead does not run the
    // tempo and pill work.
    subscriptions.push_back (context->model.audition().changed.subscribe ([this] (const AuditionViewChange& change)
    {
        using What = AuditionViewChange::What;
        // The roll follows the inspector: its tempo after the inspector's pills and range, its key button after the pills.
        if (change.what == What::shown)
        {
            showAuditionState();
            if (detailRoll != nullptr)
                detailRoll->updateOverlayTempo();
        }
        else if (change.what == What::playhead)
            showPlayhead();
        else if (change.what == What::transforms)
        {
            showTransforms();
            if (detailRoll != nullptr)
                detailRoll->showKeyShift();
        }
    }));
}

void InspectorArea::showAuditionState()
{
    const auto& view = context->model.audition();
    const auto selectedId = context->model.selection().fileId();
    // Id 0 is ruled out first, so an empty selection never counts as playing.
    const bool playingHere = selectedId != 0 && view.playsFile (selectedId);
    if (playingHere != inspector->model().isAuditionPlaying())
    {
        inspector->showAuditionPlaying (playingHere);
        // The whole column anew: the play button's label, its hover text, follows its glyph.
        inspector->updateGutterButtons();
        inspector->repaint();
    }
    // Null until join(), and audition changes can arrive before that. The view's tempo is passed
    // on instead of asking the audition again.
    if (inspectorActions != nullptr)
        inspectorActions->syncTempoField (view.tempo());
    // The pills before the range, which reads them.
    context->events.toolSwitchesChanged.raise (ToolSwitchChange {});
    inspector->recomputeRange();
}

void InspectorArea::showPlayhead()
{
    const auto& view = context->model.audition();
    auto& panel = *inspector;
    const auto selectedId = context->model.selection().fileId();
    const auto& state = view.state();
    const bool here = view.playsFile (selectedId);
    auto& thumb = panel.getThumbnail();
    // When another file plays, or none, the playhead gets position -1 and length 0. The model's
    // answer decides whether the thumbnail is repainted.
    if (thumb.getModel().showPlayhead (here ? state.progress : -1.0, here ? state.lengthBeats : 0.0))
        thumb.repaint();
    // A collapsed inspector paints its own play disc, which pulses while it plays or waits.
    if (panel.model().isCollapsed() && panel.model().hasFile() && (panel.model().isAuditionPlaying() || panel.model().isWaitingForLaunch()))
        panel.repaint();
    // Waiting needs a file in the panel as well as in the audition view, so an empty panel never
    // shows the waiting state.
    const bool waiting = view.waitsForFile (selectedId) && panel.model().hasFile();
    // Panel and gutter change together and only on a real change. The check above used the old
    // waiting flag, so a collapsed panel is repainted here once more to show the new one.
    if (waiting != panel.model().isWaitingForLaunch())
    {
        panel.showWaitingForLaunch (waiting);
        thumb.getGutter().setWaiting (waiting);
        if (panel.model().isCollapsed())
            panel.repaint();
    }
}

// The pills that mirror every tool switch.
void InspectorArea::showTransforms()
{
    const auto& shown = context->model.audition().transforms();
    auto& panel = *inspector;
    // The flag forces the first pass through even if the pills already match. After that, four
    // equal switches and an equal badge end the call before any layout.
    if (transformsSynced && panel.getDrumMapToggle().getToggleState() == shown.drumMap && panel.getChordFitToggle().getToggleState() == shown.chordFit
        && panel.getKeyShiftToggle().getToggleState() == shown.keyShift && panel.getGrooveToggle().getToggleState() == shown.groove
        && panel.model().getKeyShiftBadge() == shown.keyShiftBadge)
        return;
    transformsSynced = true;
    panel.getDrumMapToggle().setOn (shown.drumMap, false);
    panel.getChordFitToggle().setOn (shown.chordFit, false);
    panel.getKeyShiftToggle().setOn (shown.keyShift, false);
    panel.getGrooveToggle().setOn (shown.groove, false);
    // Set before the layout below, so the controls are placed with the new badge.
    panel.setKeyShiftBadge (shown.keyShiftBadge);
    panel.layoutControls();
    panel.repaint();
}
} // namespace quillo::ui

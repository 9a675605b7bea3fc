// The inspector's callbacks and its tempo field.
#include "ui/shell/inspector/InspectorActions.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/FileSelection.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/DetailRollCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/toolkit/ToolHelpText.h"

namespace quillo::ui
{
// Binds references and calls nothing on the panel; its callbacks stay unset until wire(). The
// context, selection and panel are borrowed, so they must outlive this object.
InspectorActions::InspectorActions (WindowContext& c, const FileSelection& sel, InspectorPanel& p)
    : context (c), selection (sel), panel (p), audition (c.audition), output (c.output), settings (c.settings)
{
}

// Each callback captures a bare this, so the panel may fire them only while this object lives.
// Most turn a gesture into a command; autoplay, speed and typed tempo go straight to the settings
// or the audition.
void InspectorActions::wire (bool collapsed)
{
    panel.onPlayToggle = [this]
    {
        // Id 0 means no file is selected, and the click is then dropped. The id is read at click
        // time, so the callback follows the selection without being wired again.
        if (selection.fileId() != 0)
            context.commands.perform (command::StartOrStopAudition { selection.fileId() });
    };
    panel.onSeek = [this] (double position)
    {
        if (selection.fileId() != 0)
            context.commands.perform (command::SeekAudition { selection.fileId(), position });
    };
    panel.snapPosition = [this] (double position) { return context.commands.perform (command::SnapToRollBeats { position }); };
    panel.onDragFile = [this]
    {
        // The drag takes the record the panel shows, not the selection's id. The thumbnail goes
        // along as a bare pointer into the panel.
        if (panel.model().hasFile() && panel.model().getRecord().id > 0)
            context.commands.perform (command::StartLibraryFileDrag { panel.model().getRecord().id, panel.model().getRecord().filePath, &panel.getThumbnail() });
    };
    panel.onAutoplayChanged = [this] (bool on) { settings.setAutoPlayEnabled (on); };
    panel.onSpeedChanged = [this] (double factor) { applySpeed (factor); };
    panel.onBpmEdited = [this] (double bpm) { applyBpm (bpm); };
    using Tool = ToolHelpText::Tool;
    // Shared by the four tool pills, which each keep a copy since this local ends with wire().
    // Switching a tool off never reveals its tab.
    const auto revealWhenOn = [this] (bool on, Tool tool)
    {
        if (on && settings.getAutoRevealToolTab())
            context.commands.perform (command::RevealToolTab { (int) tool });
    };
    panel.onDrumMapToggled = [this, revealWhenOn] (bool on)
    {
        // The switch is set before the tab is revealed; the other three pills keep the same order.
        context.commands.perform (command::SetDrumMapEnabled { on });
        revealWhenOn (on, Tool::DrumMap);
    };
    panel.onChordFitToggled = [this, revealWhenOn] (bool on)
    {
        context.commands.perform (command::SetChordFitEnabled { on });
        revealWhenOn (on, Tool::ChordFit);
    };
    panel.onKeyShiftToggled = [this, revealWhenOn] (bool on)
    {
        context.commands.perform (command::SetKeyShiftEnabled { on });
        revealWhenOn (on, Tool::KeyShift);
    };
    panel.onGrooveToggled = [this, revealWhenOn] (bool on)
    {
        context.commands.perform (command::SetGrooveEnabled { on });
        revealWhenOn (on, Tool::Groove);
    };
    panel.onRatingChanged = [this] (juce::int64 fileId, int stars) { context.commands.perform (command::RateFile { fileId, stars }); };
    panel.onNotesChanged = [this] (juce::int64 fileId, const juce::String& text)
    { context.commands.perform (command::DescribeFile { fileId, text.substring (0, InspectorPanel::maxCommentLength) }); };

    panel.getAutoPlayToggle().setOn (settings.getAutoPlayEnabled(), false);
    // Without this first call the field would keep its built state until a tempo edit or an
    // audition change.
    syncTempoField();
    panel.setCollapsed (collapsed);
}

void InspectorActions::applySpeed (double factor)
{
    audition.setAuditionSpeed (factor); // also clears the typed tempo
    // Has to follow the speed change: the sync reads back the effective tempo and the typed one,
    // which setting the speed has just cleared.
    syncTempoField();
    ActivityEvent event;
    event.category = ActivityCategory::Playback;
    event.name = "audition.speed.set";
    event.message = "Set audition speed";
    // Two decimals, so a factor of 1.5 is logged as "1.50".
    event.details.set ("factor", juce::String (factor, 2));
    QuilloActivity::dispatch (event);
}

void InspectorActions::applyBpm (double bpm)
{
    audition.setCustomAuditionBpm (bpm);
    syncTempoField();
}

void InspectorActions::syncTempoField() { syncTempoField (audition.getEffectiveAuditionBpm()); }

// Compares before it sets, so repeated calls with nothing new cost no layout. The caller supplies
// the tempo: the overload above asks the audition, InspectorArea passes the one in its view.
void InspectorActions::syncTempoField (double effectiveBpm)
{
    const bool internalSynth = output.getOutputMode() == OutputPort::Mode::systemSynth;
    bool changed = false;
    if (panel.getBpmField().isEditableOnSingleClick() != internalSynth)
    {
        // Opens on single and double click alike; the last argument keeps typed text when the
        // field loses focus.
        panel.getBpmField().setEditable (internalSynth, internalSynth, false);
        changed = true;
    }
    if (panel.model().isBpmFieldShown() != internalSynth)
    {
        panel.setBpmFieldShown (internalSynth);
        changed = true;
    }
    if (panel.setTempoHint (0))
        changed = true;
    if (changed)
    {
        // The hint is settled before the controls are laid out, and the repaint comes last so it
        // draws the new positions.
        panel.applyBpmClearHint();
        panel.layoutControls();
        panel.repaint();
    }
    // A typed tempo of 0 means none. With 128 typed the field shows as custom on the system synth,
    // but not in another output mode, even though the 128 is still held.
    panel.setCustomActive (internalSynth && audition.getCustomAuditionBpm() > 0.0);
    panel.setEffectiveBpm (effectiveBpm);
}
} // namespace quillo::ui

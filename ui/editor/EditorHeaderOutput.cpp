// The header's output choices and the DAW setup callout.
#include "ui/editor/BrowseEditor.h"

#include "core/audition/TransformChain.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/playback/GridRows.h"
#include "master/processor/MasterProcessor.h"
#include "master/routing/AuditionReceiverLink.h"
#include "master/audition/AuditionController.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/shell/ToolDrawer.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/header/DawSetupState.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/toolkit/HeaderButtons.h"

namespace
{
using quillo::ui::OutputInputs;

// Copies what the header shows into one plain value, so that HeaderOutputBar::refresh() works on
// it without calling the processor. It runs on each slow tick, so it has to stay cheap.
OutputInputs readOutputInputs (QuilloMasterProcessor& processor)
{
    OutputInputs in;
    for (const auto& r : processor.getLiveReceiverChoices())
        in.receivers.push_back (r);
    in.mode = (int) processor.getUnifiedOutputMode();
    {
        // The lock is held just long enough to copy the uuid string.
        const juce::ScopedLock lock (processor.getProcessorLock());
        in.auditionUuid = processor.getAuditionReceiverLink().auditionReceiverUuid;
    }
    auto& audition = processor.getAuditionController();
    in.forcedProgram = audition.auditionGmInstrument;
    in.drums = audition.auditionGmDrums.load();
    const auto state = processor.getAuditionState();
    // The clip's own drum flag and program count only while an audition is active; otherwise both
    // fields keep their defaults.
    if (state.active)
    {
        in.clipDrums = state.autoDrums;
        in.clipProgram = state.autoProgram;
    }
    in.dawSync = processor.isDawSyncEnabled();
    in.autoFollow = processor.isAutoFollowDAWTransport();
    in.followTarget = (int) processor.getAutoFollowTarget();
    in.launchQuantization = (int) processor.getLaunchQuantization();
    auto& engine = processor.getMidiOutputSink().getEngine();
    // Loaded once and used again below, so the status and the presence of a device name come from
    // the same reading.
    in.sinkStatus = engine.deviceState.load();
    in.deviceId = engine.getSelectedId();
    if (in.sinkStatus == 1)
        in.deviceName = engine.getOpenedName();
    return in;
}

// Builds the panel's state from the same inputs as the header, so both describe the output alike,
// and adds the routing, the grid and the four rows' synth flags.
quillo::ui::DawSetupPanel::State buildDawSetupState (QuilloMasterProcessor& processor)
{
    std::array<bool, 4> onSynth {};
    auto& rows = processor.getGridRows();
    {
        // The scope ends before readOutputInputs() is called, so the lock isn't held through the
        // larger reads that follow.
        const juce::ScopedLock lock (processor.getProcessorLock());
        for (size_t i = 0; i < onSynth.size(); ++i)
            onSynth[i] = rows.rowGmMirror[i].load();
    }
    return quillo::ui::dawSetupState (readOutputInputs (processor), processor.getRoutingSnapshot(),
                                      processor.getMidiStackGridSnapshot(), onSynth);
}
} // namespace

// Adds the bar's parts straight to content, not to a component of their own, so layoutHeader() can
// place them in the same coordinates as the other controls.
void QuilloBrowseEditor::buildOutputBar()
{
    outputBar = std::make_unique<quillo::ui::HeaderOutputBar>();
    content->addAndMakeVisible (outputBar->picker);
    content->addAndMakeVisible (outputBar->previewLabel);
    content->addAndMakeVisible (outputBar->statusLabel);
    content->addAndMakeVisible (outputBar->dawSetupButton);
    outputBar->dawSetupButton.onClick = [this] { showDawSetupCallout(); };
}

void QuilloBrowseEditor::refreshOutputChoices()
{
    if (outputBar == nullptr)
        return;
    // refresh() returning false ends the work here. This matters because the poll comes through on
    // each slow tick, and a full layout each time would be wasteful.
    if (! outputBar->refresh (readOutputInputs (processorRef)))
        return;
    pushDawSetupState();
    // The picker's and the caption's widths follow their text, so new choices can move what stands
    // to their right.
    layoutContent();
}

// Sends the running audition again when the new output needs different notes or programs. Callers
// switch the output first, because the mode and instrument are read here.
void QuilloBrowseEditor::republishAuditionForOutputChange()
{
    const auto state = processorRef.getAuditionState();
    // Needs a clip that is playing or active, a library id above 0 and the file list's model;
    // without them there is nothing to send again.
    if (! (state.playing || state.active) || state.dbId <= 0 || liveModel == nullptr)
        return;
    using Mode = QuilloMasterProcessor::UnifiedOutputMode;
    const auto mode = processorRef.getUnifiedOutputMode();
    auto& audition = processorRef.getAuditionController();
    // True when neither a receiver nor the direct output is chosen, the stored instrument is -1
    // and drums are off. So a melodic clip on fixed program 40 returns below, the same clip on
    // automatic goes on, and a drum clip goes on in either case.
    const bool automaticInstrument = mode != Mode::receiver && mode != Mode::direct && audition.auditionGmInstrument < 0
                                     && ! audition.auditionGmDrums.load();
    // A melodic clip on a fixed instrument sounds the same on the new output.
    if (! state.autoDrums && ! automaticInstrument)
        return;
    const auto chain = drumMapOnlyAudition ? drumMapOnlyTransform() : withOctave (activeTransform(), liveModel.get(), state.dbId, 0);
    currentAuditionFileId = state.dbId;
    // The current progress is passed along, limited to 0 to 1, so a reading of 1.02 at the clip's
    // end goes in as 1.
    processorRef.publishLibraryAudition (state.dbId, chain, juce::jlimit (0.0, 1.0, (double) state.progress), true, browserLaunchMode(),
                                         true, false, true);
}

// The callout owns the panel and this window just watches it, so the result is null before the
// first opening and again once the panel is gone.
quillo::ui::DawSetupPanel* QuilloBrowseEditor::getDawSetupPanel() const noexcept
{
    return dynamic_cast<quillo::ui::DawSetupPanel*> (dawSetupPanel.getComponent());
}

// Does nothing while no panel is open, so callers needn't ask first.
void QuilloBrowseEditor::pushDawSetupState()
{
    if (auto* panel = getDawSetupPanel())
        panel->setState (buildDawSetupState (processorRef));
}

// Opens the panel in a callout, one at a time. The panel's callbacks are set before ownership
// passes to the callout, and from then on the window reaches both through the watching members.
void QuilloBrowseEditor::showDawSetupCallout()
{
    using quillo::ui::DawSetupPanel;
    if (dawSetupCallout != nullptr || outputBar == nullptr)
        return;
    // The mirrors are brought up to date before the panel's first state is built from the
    // processor.
    processorRef.refreshDawSyncMirrorsFromSettings();
    // The panel limits itself to the window's height less 56, and never under 450.
    auto panel = std::make_unique<DawSetupPanel> (buildDawSetupState (processorRef), getHeight());
    const int maxHeight = panel->getMaxHeight();

    // Turns an action on the editor into a callback for the panel. Arguments are passed on after
    // the editor; if the window is closed or gone, the call is dropped.
    const auto guarded = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag] (auto action)
    {
        return [safe, closed, action] (auto... args)
        {
            if (closed->load() || safe == nullptr)
                return;
            action (*safe, args...);
        };
    };
    // Runs an action in a later message and tests the window again at that time, since it can
    // close while the message waits.
    const auto later = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag] (std::function<void (QuilloBrowseEditor&)> action)
    {
        juce::MessageManager::callAsync ([safe, closed, action]
        {
            if (! closed->load() && safe != nullptr)
                action (*safe);
        });
    };
    // Captures nothing and takes the editor as an argument, so the callbacks below can copy it
    // freely.
    const auto dismiss = [] (QuilloBrowseEditor& e)
    {
        if (auto* box = e.dawSetupCallout.getComponent())
            box->dismiss();
    };

    // This and the next three callbacks end with refreshTransportStartArm(), because whether a
    // start is armed has to be worked out again from the setting just changed.
    panel->onDawSyncChanged = guarded ([] (QuilloBrowseEditor& e, bool on)
    {
        e.processorRef.setDawSyncEnabled (on);
        e.processorRef.refreshTransportStartArm();
    });
    panel->onTransportFollowChanged = guarded ([] (QuilloBrowseEditor& e, bool on)
    {
        e.processorRef.setAutoFollowDAWTransport (on);
        e.processorRef.refreshTransportStartArm();
    });
    panel->onFollowSideChanged = guarded ([] (QuilloBrowseEditor& e, bool midiStack)
    {
        const juce::String value = midiStack ? "midistack" : "browser";
        // Setting and processor are compared separately, so one that already has the value isn't
        // written again.
        if (e.settings.getAutoFollowSource() != value)
            e.settings.setValue ("autoFollowSource", value);
        const auto target = midiStack ? QuilloMasterProcessor::AutoFollowTarget::MidiStack : QuilloMasterProcessor::AutoFollowTarget::Browser;
        if (e.processorRef.getAutoFollowTarget() != target)
            e.processorRef.setAutoFollowTarget (target);
        e.processorRef.refreshTransportStartArm();
    });
    panel->onLaunchQuantizationChanged = guarded ([] (QuilloBrowseEditor& e, int index)
    {
        // Limited to 0 to 2 before the cast, so an index of 5 becomes 2 and -1 becomes 0, and no
        // other value reaches the enum.
        e.processorRef.setLaunchQuantization ((QuilloMasterProcessor::LaunchQuantization) juce::jlimit (0, 2, index));
        e.processorRef.refreshTransportStartArm();
    });
    panel->onPreviewTargetChosen = guarded ([] (QuilloBrowseEditor& e, DawSetupPanel::PreviewKind kind, const juce::String& uuid)
    {
        using Mode = QuilloMasterProcessor::UnifiedOutputMode;
        juce::String modeText;
        if (kind == DawSetupPanel::PreviewKind::thisTrack)
        {
            e.processorRef.applyUnifiedOutputMode (Mode::direct, true);
            modeText = "direct";
        }
        else if (kind == DawSetupPanel::PreviewKind::internalSynth)
        {
            e.processorRef.applyUnifiedOutputMode (Mode::systemSynth, true);
            modeText = "gm";
        }
        else
        {
            // A receiver without a uuid leaves before anything is changed or announced.
            if (uuid.isEmpty())
                return;
            e.processorRef.setAuditionReceiver (uuid);
            e.processorRef.applyUnifiedOutputMode (Mode::receiver, true);
            modeText = "receiver";
        }
        quillo::ui::HeaderOutputChoices::dispatchOutputModeSet (modeText, uuid);
        e.republishAuditionForOutputChange();
        e.refreshOutputChoices();
        e.updateAuditionUi();
        // refreshOutputChoices() updates the panel only when the header changed, so the state is
        // pushed once more to bring the panel in line after a click that changed nothing.
        e.pushDawSetupState();
    });
    panel->onClose = guarded ([dismiss] (QuilloBrowseEditor& e) { dismiss (e); });
    // The callout is dismissed first and the rows are assigned in a later message, so the grid's
    // work doesn't run inside the panel's own click.
    panel->onAutoAssign = guarded ([dismiss, later] (QuilloBrowseEditor& e)
    {
        dismiss (e);
        later ([] (QuilloBrowseEditor& ed)
        {
            if (ed.getMidiStackGrid() != nullptr)
                ed.getMidiStackGrid()->autoAssignAllRows();
        });
    });
    panel->onOpenMidiStack = guarded ([dismiss, later] (QuilloBrowseEditor& e)
    {
        dismiss (e);
        later ([] (QuilloBrowseEditor& ed)
        {
            ed.drawer->openTool (0);
            ed.layoutContent();
            ed.drawer->repaintTabs();
        });
    });

    // The state is applied before contentHeight() is read, so the height is measured with the
    // current contents.
    panel->applyState();
    panel->setSize (700, juce::jmin (panel->contentHeight(), maxHeight));
    // Kept before std::move() hands the panel over, after which the local pointer is empty.
    dawSetupPanel = panel.get();
    // Converted from screen to window coordinates, because the callout gets this window as its
    // parent and expects the area relative to it.
    const auto anchor = getLocalArea (nullptr, outputBar->dawSetupButton.getScreenBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (panel), anchor, this);
    box.setLookAndFeel (&lookAndFeel);
    // A callout launched this way deletes itself when dismissed. The member then reads null, which
    // lets the next click open a new one.
    dawSetupCallout = &box;
}

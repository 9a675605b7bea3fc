// The header's output choices and the DAW setup callout.
#include "ui/editor/BrowseEditor.h"

#include "master/midiout/MidiOutputSink.h"
#include "master/playback/GridRows.h"
#include "master/processor/MasterProcessor.h"
#include "master/routing/AuditionReceiverLink.h"
#include "master/audition/AuditionController.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/editor/DrawerTabStrip.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/header/DawSetupState.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/toolkit/HeaderButtons.h"

namespace
{
using quillo::ui::OutputInputs;

OutputInputs readOutputInputs (QuilloMasterProcessor& processor)
{
    OutputInputs in;
    for (const auto& r : processor.getLiveReceiverChoices())
        in.receivers.push_back (r);
    in.mode = (int) processor.getUnifiedOutputMode();
    {
        const juce::ScopedLock lock (processor.getProcessorLock());
        in.auditionUuid = processor.getAuditionReceiverLink().auditionReceiverUuid;
    }
    auto& audition = processor.getAuditionController();
    in.forcedProgram = audition.auditionGmInstrument;
    in.drums = audition.auditionGmDrums.load();
    const auto state = processor.getAuditionState();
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
    in.sinkStatus = engine.deviceState.load();
    in.deviceId = engine.getSelectedId();
    if (in.sinkStatus == 1)
        in.deviceName = engine.getOpenedName();
    return in;
}

quillo::ui::DawSetupPanel::State buildDawSetupState (QuilloMasterProcessor& processor)
{
    std::array<bool, 4> onSynth {};
    auto& rows = processor.getGridRows();
    {
        const juce::ScopedLock lock (processor.getProcessorLock());
        for (size_t i = 0; i < onSynth.size(); ++i)
            onSynth[i] = rows.rowGmMirror[i].load();
    }
    return quillo::ui::dawSetupState (readOutputInputs (processor), processor.getRoutingSnapshot(),
                                      processor.getMidiStackGridSnapshot(), onSynth);
}
} // namespace

void QuilloBrowseEditor::buildOutputBar()
{
    outputBar = std::make_unique<quillo::ui::HeaderOutputBar>();
    content->addAndMakeVisible (outputBar->picker);
    content->addAndMakeVisible (outputBar->previewLabel);
    content->addAndMakeVisible (outputBar->statusLabel);
    content->addAndMakeVisible (outputBar->dawSetupButton);
    outputBar->dawSetupButton.onClick = [this] { showDawSetupCallout(); };
}

void QuilloBrowseEditor::layoutOutputBar (int& right, const juce::Rectangle<int>& band)
{
    if (outputBar == nullptr)
        return;
    const auto font = quillo::ui::uiFont (11.0f);
    const auto textW = [&font] (const juce::Label& l) { return (int) std::ceil (font.getStringWidthFloat (l.getText())) + l.getBorderSize().getLeftAndRight() + 2; };
    const int buttonW = juce::jmax (80, (int) std::ceil (font.getStringWidthFloat (outputBar->dawSetupButton.getButtonText())) + 24);
    right -= 8;
    const int mid = band.getY() + band.getHeight() / 2;
    if (helpButton != nullptr)
    {
        helpButton->setBounds (right - 26, mid - 13, 26, 26);
        right -= 26 + 8;
    }
    if (stopAllButton != nullptr)
    {
        const int stopW = juce::jmax (84, (int) std::ceil (font.getStringWidthFloat (stopAllButton->text)) + 40);
        stopAllButton->setBounds (right - stopW, mid - 13, stopW, 26);
        right -= stopW + 8;
    }
    outputBar->dawSetupButton.setBounds (right - buttonW, band.getY() + (band.getHeight() - 24) / 2, buttonW, 24);
    right -= buttonW + 8;
    const int pickerW = 220;
    outputBar->picker.setBounds (right - pickerW, band.getY() + (band.getHeight() - 24) / 2, pickerW, 24);
    right -= pickerW + 6;
    const int previewW = juce::jmin (textW (outputBar->previewLabel), juce::jmax (0, right - 60));
    outputBar->previewLabel.setBounds (right - previewW, band.getY(), juce::jmax (0, previewW), band.getHeight());
    right -= previewW;
    const int statusX = 52;
    outputBar->statusLabel.setBounds (statusX, band.getY(), juce::jmax (0, juce::jmin (textW (outputBar->statusLabel), right - 8 - statusX)), band.getHeight());
}

void QuilloBrowseEditor::refreshOutputChoices()
{
    if (outputBar == nullptr)
        return;
    if (! outputBar->refresh (readOutputInputs (processorRef)))
        return;
    pushDawSetupState();
    layoutContent();
}

quillo::ui::DawSetupPanel* QuilloBrowseEditor::getDawSetupPanel() const noexcept
{
    return dynamic_cast<quillo::ui::DawSetupPanel*> (dawSetupPanel.getComponent());
}

void QuilloBrowseEditor::pushDawSetupState()
{
    if (auto* panel = getDawSetupPanel())
        panel->setState (buildDawSetupState (processorRef));
}

void QuilloBrowseEditor::showDawSetupCallout()
{
    using quillo::ui::DawSetupPanel;
    if (dawSetupCallout != nullptr || outputBar == nullptr)
        return;
    processorRef.refreshDawSyncMirrorsFromSettings();
    // The panel limits itself to the window's height less 56, and never under 450.
    auto panel = std::make_unique<DawSetupPanel> (buildDawSetupState (processorRef), getHeight());
    const int maxHeight = panel->getMaxHeight();

    const auto guarded = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag] (auto action)
    {
        return [safe, closed, action] (auto... args)
        {
            if (closed->load() || safe == nullptr)
                return;
            action (*safe, args...);
        };
    };
    const auto later = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag] (std::function<void (QuilloBrowseEditor&)> action)
    {
        juce::MessageManager::callAsync ([safe, closed, action]
        {
            if (! closed->load() && safe != nullptr)
                action (*safe);
        });
    };
    const auto dismiss = [] (QuilloBrowseEditor& e)
    {
        if (auto* box = e.dawSetupCallout.getComponent())
            box->dismiss();
    };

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
        if (e.settings.getAutoFollowSource() != value)
            e.settings.setValue ("autoFollowSource", value);
        const auto target = midiStack ? QuilloMasterProcessor::AutoFollowTarget::MidiStack : QuilloMasterProcessor::AutoFollowTarget::Browser;
        if (e.processorRef.getAutoFollowTarget() != target)
            e.processorRef.setAutoFollowTarget (target);
        e.processorRef.refreshTransportStartArm();
    });
    panel->onLaunchQuantizationChanged = guarded ([] (QuilloBrowseEditor& e, int index)
    {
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
            if (uuid.isEmpty())
                return;
            e.processorRef.setAuditionReceiver (uuid);
            e.processorRef.applyUnifiedOutputMode (Mode::receiver, true);
            modeText = "receiver";
        }
        quillo::ui::HeaderOutputChoices::dispatchOutputModeSet (modeText, uuid);
        e.refreshOutputChoices();
        e.updateAuditionUi();
        e.pushDawSetupState();
    });
    panel->onClose = guarded ([dismiss] (QuilloBrowseEditor& e) { dismiss (e); });
    panel->onAutoAssign = guarded ([dismiss, later] (QuilloBrowseEditor& e)
    {
        dismiss (e);
        later ([] (QuilloBrowseEditor& ed)
        {
            if (ed.midiStackGrid != nullptr)
                ed.midiStackGrid->autoAssignAllRows();
        });
    });
    panel->onOpenMidiStack = guarded ([dismiss, later] (QuilloBrowseEditor& e)
    {
        dismiss (e);
        later ([] (QuilloBrowseEditor& ed)
        {
            ed.activeDrawerTab = 0;
            ed.settings.setDrawerActiveTab (0);
            ed.drawerCollapsed = false;
            ed.settings.setDrawerCollapsed (false);
            ed.layoutContent();
            ed.drawerTabs->repaint();
        });
    });

    panel->applyState();
    panel->setSize (700, juce::jmin (panel->contentHeight(), maxHeight));
    dawSetupPanel = panel.get();
    const auto anchor = getLocalArea (nullptr, outputBar->dawSetupButton.getScreenBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (panel), anchor, this);
    box.setLookAndFeel (&lookAndFeel);
    dawSetupCallout = &box;
}

// The header's help, Stop All, scale and output-picker actions.
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "master/audition/AuditionController.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/playback/GridRows.h"
#include "master/processor/MasterProcessor.h"
#include "master/synth/SystemSynthEngine.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/editor/UiScale.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/help/HelpOverlay.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/toolkit/HeaderButtons.h"

void QuilloBrowseEditor::buildHeaderActions()
{
    helpButton = std::make_unique<quillo::ui::HelpChipButton>();
    helpButton->setTooltip (TRANS ("Help"));
    helpButton->onClick = [this] { showHelp(); };
    content->addAndMakeVisible (*helpButton);

    stopAllButton = std::make_unique<quillo::ui::EkgStopButton>();
    stopAllButton->text = TRANS ("Stop All");
    stopAllButton->setTooltip (TRANS ("Stop all playback"));
    stopAllButton->onClick = [this] { stopAll(); };
    content->addAndMakeVisible (*stopAllButton);

    scaleBox.setTooltip (TRANS ("UI Scale"));
    scaleBox.onChange = [this] { chooseScaleId (scaleBox.getSelectedId()); };
    wireOutputPicker();
}

juce::Button& QuilloBrowseEditor::getHelpButton() const noexcept
{
    return *helpButton;
}

void QuilloBrowseEditor::wireOutputPicker()
{
    using Kind = quillo::ui::OutputPreviewPicker::Target::Kind;
    using Mode = QuilloMasterProcessor::UnifiedOutputMode;
    auto& picker = outputBar->picker;
    picker.onTargetChosen = [this] (const quillo::ui::OutputPreviewPicker::Target& target)
    {
        if (closedFlag->load())
            return;
        juce::String mode;
        switch (target.kind)
        {
            case Kind::receiver:
                // An offline entry keeps the stored Receiver.
                if (target.live)
                    processorRef.setAuditionReceiver (target.uuid);
                processorRef.applyUnifiedOutputMode (Mode::receiver, true);
                mode = "receiver";
                break;
            case Kind::internalSynth:
                processorRef.applyUnifiedOutputMode (Mode::systemSynth, true);
                mode = "gm";
                break;
            case Kind::thisTrack:
                processorRef.applyUnifiedOutputMode (Mode::direct, true);
                mode = "direct";
                break;
            default: return;
        }
        quillo::ui::HeaderOutputChoices::dispatchOutputModeSet (mode, target.kind == Kind::receiver ? target.uuid : juce::String());
        refreshOutputChoices();
        updateAuditionUi();
    };
    picker.onInstrumentChosen = [this] (int program, bool drums)
    {
        if (closedFlag->load())
            return;
        auto& audition = processorRef.getAuditionController();
        audition.auditionGmDrums.store (drums);
        auto& synth = processorRef.getSystemSynth();
        // The audio thread sends the channel programs again on its next block.
        synth.synthProgramsDirty.store (true);
        if (! drums)
        {
            const int forced = juce::jlimit (-1, 127, program);
            audition.auditionGmInstrument = forced;
            synth.setForcedProgram (forced);
        }
        processorRef.applyUnifiedOutputMode (Mode::systemSynth, true);
        refreshOutputChoices();
        updateAuditionUi();
    };
    picker.onRemove = [this]
    {
        if (closedFlag->load())
            return;
        processorRef.setAuditionReceiver ({});
        processorRef.applyUnifiedOutputMode (Mode::direct, true);
        refreshOutputChoices();
        updateAuditionUi();
    };
}

void QuilloBrowseEditor::stopAll()
{
    currentAuditionFileId = -1;
    processorRef.stopAudition();
    processorRef.stopStack();
    // The audio thread silences all 16 host channels at its next block's last sample.
    processorRef.getGridRows().hostPanicRequested.store (true);
    auto& engine = processorRef.getMidiOutputSink().getEngine();
    const auto device = engine.deviceState.load() == 1 ? engine.getOpenedName() : juce::String();
    QuilloLog::write ("[Panic] preview destinations: device=" + (device.isNotEmpty() ? device : juce::String ("<none>"))
                      + ", built-in synth packet queued for the next block");
    processorRef.getMidiOutputSink().panic();
    processorRef.synthPanicRequested.store (true);
    if (midiStackGrid != nullptr)
        midiStackGrid->refresh();
    updateAuditionUi();
    updatePlayhead();
}

void QuilloBrowseEditor::chooseScaleId (int id)
{
    if (id < 1 || id > (int) quillo::ui::Ui::kUiScaleSteps.size())
        return;
    const float scale = quillo::ui::Ui::kUiScaleSteps[(size_t) id - 1];
    applyScale (scale);
    settings.setValue ("uiScaleFactor", juce::jlimit (0.5, 2.0, (double) scale));
}

void QuilloBrowseEditor::updateHelpRegions (int W, int headerH, int left, int mid, int bodyH)
{
    helpHeader = { 0, 0, W, 50 };
    helpLibrary = { 0, headerH, left, bodyH };
    helpBrowse = { left, headerH, mid, bodyH };
    helpTools = { left + mid, headerH, juce::jmax (0, W - left - mid), bodyH };
    const bool dividerShown = sectionResizer != nullptr && sectionResizer->isVisible() && sectionResizer->getWidth() > 0
                              && sectionResizer->getHeight() > 0;
    helpDividerY = dividerShown ? sectionResizer->getBounds().getCentreY() : -1;
    if (helpOverlay == nullptr)
        return;
    helpOverlay->headerArea = helpHeader;
    helpOverlay->libraryArea = helpLibrary;
    helpOverlay->browseArea = helpBrowse;
    helpOverlay->toolsArea = helpTools;
    helpOverlay->collectionsDividerY = helpDividerY;
    helpOverlay->setBounds (0, 0, content->getWidth(), content->getHeight());
    helpOverlay->resized();
    helpOverlay->repaint();
    helpOverlay->toFront (false);
}

void QuilloBrowseEditor::showHelp()
{
    if (helpOverlay != nullptr)
        return;
    helpOverlay = std::make_unique<quillo::ui::HelpOverlay>();
    content->addAndMakeVisible (*helpOverlay);
    // The layout pass copies the regions in and sizes the overlay to the content.
    layoutContent();
    helpOverlay->grabKeyboardFocus();

    const auto safe = juce::Component::SafePointer<QuilloBrowseEditor> (this);
    const auto closed = closedFlag;
    helpOverlay->onClose = [safe, closed]
    {
        if (! closed->load() && safe != nullptr && safe->helpOverlay != nullptr)
            safe->helpOverlay->exitModalState (0);
    };
    helpOverlay->onOpenDawSetup = [safe, closed]
    {
        if (closed->load() || safe == nullptr)
            return;
        if (safe->helpOverlay != nullptr)
            safe->helpOverlay->exitModalState (0);
        juce::MessageManager::callAsync ([safe, closed]
        {
            if (! closed->load() && safe != nullptr)
                safe->showDawSetupCallout();
        });
    };
    helpOverlay->enterModalState (true, juce::ModalCallbackFunction::create ([safe, closed] (int)
    {
        if (! closed->load() && safe != nullptr)
            safe->helpOverlay.reset();
    }));
}

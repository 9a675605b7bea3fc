/*
 * Gives the window its access to the processor: the constructor builds the workers, the ports and
 * the model, and the destructor takes back the one presenter this object may have installed. The
 * update check calls and the poll's creation go straight to the processor after asserting the
 * message thread. Nothing is cached here, so each read of the update version asks the processor
 * again.
 */
#include "ui/session/WindowSession.h"

#include "master/processor/MasterProcessor.h"
#include "master/routing/MasterConflictWarning.h"
#include "ui/session/ProcessorAuditionPort.h"
#include "ui/session/ProcessorControllerInputPort.h"
#include "ui/session/ProcessorGridPort.h"
#include "ui/session/ProcessorLibraryPort.h"
#include "ui/session/ProcessorOutputPort.h"
#include "ui/session/ProcessorToolSettingsPort.h"
#include "ui/session/WindowModel.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
// Members are built in the order the header declares them, so messageThread and windowWorkers
// exist before the ports that take references to them. The controller port gets a callable instead
// of an adapter, so the adapter is looked up whenever the port calls it; the capture refers to the
// processor itself and stays valid after the constructor returns.
WindowSession::WindowSession (QuilloMasterProcessor& p)
    : processor (p),
      windowWorkers (std::make_unique<WindowWorkers>()),
      auditionPort (std::make_unique<ProcessorAuditionPort> (processor, messageThread)),
      libraryPort (std::make_unique<ProcessorLibraryPort> (processor, messageThread, *windowWorkers)),
      gridPort (std::make_unique<ProcessorGridPort> (processor, messageThread)),
      toolSettingsPort (std::make_unique<ProcessorToolSettingsPort> (processor, messageThread)),
      outputPort (std::make_unique<ProcessorOutputPort> (processor, messageThread)),
      controllerInputPort (
          std::make_unique<ProcessorControllerInputPort> ([&p] { return p.getMidiInputAdapter(); }, messageThread)),
      windowModel (std::make_unique<WindowModel>())
{
}

// Defined here because destroying the unique_ptr members needs the complete port types, which the
// header only forward-declares. A session that never installed a presenter leaves the processor's
// as it is.
WindowSession::~WindowSession()
{
    // A dialog still open goes with the window and answers as dismissed.
    if (presentsMasterConflict)
        processor.getMasterConflictWarning().setPresenter (nullptr);
}

// The conversion to the base class needs the processor's full definition, which the header does
// not include.
juce::AudioProcessor& WindowSession::audioProcessorOf (QuilloMasterProcessor& p) noexcept { return p; }

std::unique_ptr<SessionPoll> WindowSession::makePoll (WindowEvents& events, SessionPoll::Window window)
{
    messageThread.assertCurrentThread();
    return std::make_unique<SessionPoll> (processor, events, std::move (window));
}

// Replaces the handler set before, as the processor has a single slot.
void WindowSession::setOnUpdateAvailable (std::function<void()> handler)
{
    messageThread.assertCurrentThread();
    processor.onUpdateAvailable = std::move (handler);
}

void WindowSession::startStartupUpdateCheckOnce()
{
    messageThread.assertCurrentThread();
    processor.startStartupUpdateCheckOnce();
}

juce::String WindowSession::getAvailableUpdateVersion() const
{
    messageThread.assertCurrentThread();
    return processor.getAvailableUpdateVersion();
}

void WindowSession::clearAvailableUpdateVersion()
{
    messageThread.assertCurrentThread();
    processor.clearAvailableUpdateVersion();
}

void WindowSession::showMasterConflictWarningOver (juce::Component& window)
{
    messageThread.assertCurrentThread();
    presentsMasterConflict = true;
    // The presenter stays with the processor and may run after the component is deleted;
    // SafePointer then yields null instead of a dangling pointer.
    processor.getMasterConflictWarning().setPresenter (
        [over = juce::Component::SafePointer<juce::Component> (&window)] (quillo::master::MasterConflictWarning::DialogRequest request) {
            QuilloMessageDialog::showWithCheckbox (over.getComponent(), request.title, request.message, request.button,
                                                   request.checkbox, std::move (request.completion));
        });
}
} // namespace quillo::ui

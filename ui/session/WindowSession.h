#pragma once

#include "app/threads/ThreadRole.h"
#include "ui/session/SessionPoll.h"
#include "ui/session/UpdateCheckPort.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class QuilloMasterProcessor;

namespace juce
{
class AudioProcessor;
class Component;
}

namespace quillo::ui
{
class AuditionPort;
class ControllerInputPort;
class GridPort;
class LibraryPort;
class OutputPort;
class ToolSettingsPort;
class WindowModel;
class WindowWorkers;

// The window's one hold on the Doruvu's processor: every other part of the window
// reaches the processor through the narrow ports handed out here.
//
// Threads:
// - The session, its ports and every port method belong to the message thread (each
//   method asserts it), except LibraryPort::generateVariationsToTransforms, which a
//   worker runs with its own copies of the request.
// - Settings the processor keeps under its lock (key shift, groove, chord fit, drum
//   map) are copied under that lock inside ToolSettingsPort, and GridPort takes it for
//   every change of the stack model; no caller takes the lock.
// - Background work runs on the session's one WindowWorkers, at most its jobsAtOnce()
//   jobs at a time over every lane the window's parts make from it; a job carries
//   copies of its inputs and posts its answer back to the message thread with
//   WindowWorkers::postIfAlive, where it may call a port again.
// - The module's unload waits for every job on the window's workers, so no job
//   outlives the code; the session itself goes with the editor, before the processor.
class WindowSession final : public UpdateCheckPort
{
public:
    explicit WindowSession (QuilloMasterProcessor& processor);
    ~WindowSession() override;
    WindowSession (const WindowSession&) = delete;
    WindowSession& operator= (const WindowSession&) = delete;

    AuditionPort& audition() noexcept { return *auditionPort; }
    LibraryPort& library() noexcept { return *libraryPort; }
    GridPort& grid() noexcept { return *gridPort; }
    ToolSettingsPort& toolSettings() noexcept { return *toolSettingsPort; }
    OutputPort& output() noexcept { return *outputPort; }
    ControllerInputPort& controllerInput() noexcept { return *controllerInputPort; }
    // Where the window's background jobs run; every lane of the window is made from it.
    WindowWorkers& workers() noexcept { return *windowWorkers; }
    // The state the window's areas share and observe.
    WindowModel& model() noexcept { return *windowModel; }

    // The processor as the editor's base class takes it, before any session exists.
    static juce::AudioProcessor& audioProcessorOf (QuilloMasterProcessor& processor) noexcept;

    // The window's one poll, reading this session's processor.
    std::unique_ptr<SessionPoll> makePoll (WindowEvents& events, SessionPoll::Window window);

    // The update check, over the processor.
    void setOnUpdateAvailable (std::function<void()> handler) override;
    void startStartupUpdateCheckOnce() override;
    juce::String getAvailableUpdateVersion() const override;
    void clearAvailableUpdateVersion() override;

    // The processor's warning about a second live Doruvu comes up as a message
    // dialog over this window while the session lives.
    void showMasterConflictWarningOver (juce::Component& window);

private:
    QuilloMasterProcessor& processor;
    quillo::ThreadRole messageThread { "window session message thread" };
    // Before the ports, whose lanes it holds room for, and gone after them.
    std::unique_ptr<WindowWorkers> windowWorkers;
    std::unique_ptr<AuditionPort> auditionPort;
    std::unique_ptr<LibraryPort> libraryPort;
    std::unique_ptr<GridPort> gridPort;
    std::unique_ptr<ToolSettingsPort> toolSettingsPort;
    std::unique_ptr<OutputPort> outputPort;
    std::unique_ptr<ControllerInputPort> controllerInputPort;
    std::unique_ptr<WindowModel> windowModel;
    bool presentsMasterConflict = false;
};
} // namespace quillo::ui

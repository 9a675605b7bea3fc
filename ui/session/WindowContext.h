#pragma once

#include <atomic>
#include <functional>
#include <memory>

class NotePatternCache;
class QuilloSettings;

namespace juce
{
class Component;
class LookAndFeel;
} // namespace juce

namespace quillo::ui
{
class AuditionPort;
class ControllerInputPort;
class GridPort;
class LibraryPort;
class OutputPort;
class OverlayHost;
class ToolSettingsPort;
class WindowCommands;
class WindowModel;
class WindowWorkers;
struct WindowEvents;

// What every area of the window takes instead of a bag of callbacks: the ports to the
// processor, the settings, the workers its jobs run on, the cards, the events and model
// it subscribes to, the verbs other areas do, and the window's lifetime token. The
// editor builds it before any area and it outlives them all. Message thread only.
struct WindowContext
{
    // Questions and cards are shown over the editor; submenus take its look.
    juce::Component& editor;
    juce::LookAndFeel& lookAndFeel;
    QuilloSettings& settings;

    AuditionPort& audition;
    LibraryPort& library;
    GridPort& grid;
    ToolSettingsPort& tools;
    OutputPort& output;
    ControllerInputPort& controllerInput;

    OverlayHost& overlays;
    WindowEvents& events;
    WindowModel& model;
    WindowCommands& commands;
    // The session's workers: every lane an area or panel makes comes from them.
    WindowWorkers& workers;

    // Raised as the window starts closing: an answer that finds it set is dropped.
    std::shared_ptr<std::atomic<bool>> lifetime;

    // The note patterns every view that draws files shares.
    NotePatternCache& patterns;
    // The poll's clock in high-resolution milliseconds (tests replace it).
    std::function<double()> now;

    bool isClosing() const noexcept { return lifetime->load(); }
};
} // namespace quillo::ui

#pragma once

#include "core/algorithms/AlgorithmManager.h"
#include "core/stack/MidiStackVariationService.h"
#include "ui/midistack/GridPadLights.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/session/WindowWorkers.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <memory>

class NotePatternCache;

// What the grid's helpers work with besides the view and its model: the ports, the
// pattern cache, the window's workers, the controller, the clock, the window's lifetime token and the view's
// own flag that background jobs hold a share of, the variation engines and the icons. Message thread only.
struct GridParts
{
    quillo::ui::GridPort& grid;
    quillo::ui::ToolSettingsPort& toolSettings;
    quillo::ui::LibraryPort& library;
    quillo::ui::OutputPort& output;
    NotePatternCache& patternCache;
    quillo::ui::WindowWorkers& workers;
    GridControllerLink* controller = nullptr;
    // The clock of every animation, in high-resolution milliseconds.
    std::function<double()> clock;
    std::shared_ptr<std::atomic<bool>> windowLifetime;
    std::shared_ptr<std::atomic<bool>> destroyedFlag;
    std::shared_ptr<AlgorithmManager> algorithmManager;
    std::shared_ptr<MidiStackVariationService> variationService;
    juce::Image trashIcon;
    juce::Image similarIcon;

    double now() const { return clock(); }
    bool learnModeOn() const { return controller != nullptr && controller->isLearnModeOn(); }
    bool stackChordFitOn() const { return grid.isStackChordFitEnabled(); }
    bool keyShiftOn() const { return toolSettings.getKeyShiftConfig().enabled; }
};

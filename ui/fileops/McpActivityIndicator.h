#pragma once

#include "ui/fileops/McpFacePainter.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace quillo::ui
{
// Watches the tool program's 64-byte activity file and turns its two stamps into the
// face's state: each tick reads them from a shared mapping; while there is none the
// file is looked for at most every 2000 ms. Ticks every 250 ms while idle and every
// 125 ms while active, once its owner has started it. Message thread.
class McpActivityIndicator : public juce::Timer
{
public:
    // The activity file in the data folder, unless told otherwise.
    explicit McpActivityIndicator (juce::File activityFile = defaultActivityFile());
    ~McpActivityIndicator() override;

    void timerCallback() override;

    static juce::File defaultActivityFile();

    // Each active tick (state, frame counter), and (idle, 0) once when activity ends.
    std::function<void (McpActivityState::State, int)> onFrame;
    // Once per change between idle and active, before that tick's frame.
    std::function<void (bool)> onActiveChanged;

    McpActivityState::State getState() const noexcept { return state; }
    int getFrameCounter() const noexcept { return frameCounter; }
    bool isMapped() const noexcept;

    // Wall-clock milliseconds since the epoch; tests move it.
    std::function<std::int64_t()> clock;

private:
    struct Signal;

    void tryToMap (std::int64_t now);
    McpActivityState::State stateAt (std::int64_t now) const;

    std::unique_ptr<Signal> signal;
    std::int64_t lastOpenAttemptMs = 0;
    McpActivityState::State state = McpActivityState::idle;
    int frameCounter = 0;
    const juce::File file;
};
} // namespace quillo::ui

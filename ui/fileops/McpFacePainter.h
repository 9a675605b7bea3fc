#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tool program's activity as the window shows it: its four states and the
// painters of the face on the About plate, in the face's 30 x 30 design grid.
namespace quillo::ui
{
struct McpActivityState
{
    enum State
    {
        idle = 0,
        work = 1,
        doze = 2,
        done = 3
    };
    // "idle", "work", "doze" or "done", as the log writes them.
    static const char* name (State state);
};

namespace McpFace
{
    const juce::Colour kOrange (0xffff8c00);
    const juce::Colour kAmber (0xffffc24b);
    const juce::Colour kDark (0xff141414);
    const juce::Colour kKey (0xffe8e8e8);
    const juce::Colour kScreen (0xff101010);
    const juce::Colour kBody (0xff222222);
    const juce::Colour kBodyLine (0xff444444);
    const juce::Colour kTab (0xff2c2c2c);
} // namespace McpFace

// One eye centred on cx: a smile when done, a lid when dozing, otherwise an open eye
// that looks about and blinks for two frames in every 26.
void paintEye (juce::Graphics& g, float cx, McpActivityState::State state, int frame);
// Strokes with curved joints and rounded ends.
void line (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness, juce::Colour colour);
void curve (juce::Graphics& g, float x1, float y1, float cx, float cy, float x2, float y2, float thickness, juce::Colour colour);
// The pupil's step at a frame: 0, 0, 1, 1, 0, 0, -1, -1, each held two frames.
int lookOffset (int frame);
} // namespace quillo::ui

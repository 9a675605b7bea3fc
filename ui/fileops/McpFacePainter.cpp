/*
 * Draws one eye of the face from a state and a frame number, and names the states. Nothing is kept
 * between calls, so the same state and frame give the same picture. The eye is built from filled
 * shapes and the two stroke helpers, later shapes covering earlier ones.
 */
#include "ui/fileops/McpFacePainter.h"

namespace quillo::ui
{
const char* McpActivityState::name (State state)
{
    switch (state)
    {
        case work: return "work";
        case doze: return "doze";
        case done: return "done";
        case idle: break;
    }
    return "idle";
}

namespace
{
    void strokeWith (juce::Graphics& g, const juce::Path& path, float thickness, juce::Colour colour)
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
} // namespace

void line (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness, juce::Colour colour)
{
    juce::Path path;
    path.startNewSubPath (x1, y1);
    path.lineTo (x2, y2);
    strokeWith (g, path, thickness, colour);
}

void curve (juce::Graphics& g, float x1, float y1, float cx, float cy, float x2, float y2, float thickness, juce::Colour colour)
{
    juce::Path path;
    path.startNewSubPath (x1, y1);
    path.quadraticTo (cx, cy, x2, y2);
    strokeWith (g, path, thickness, colour);
}

int lookOffset (int frame)
{
    // A round takes 16 frames: frame 5 reads entry 2 and gives 1, frame 13 reads entry 6 and gives
    // -1.
    static const int sequence[] = { 0, 0, 1, 1, 0, 0, -1, -1 };
    // Wrapped into 0..7 for any frame, negative ones too.
    return sequence[((frame / 2) % 8 + 8) % 8];
}

void paintEye (juce::Graphics& g, float cx, McpActivityState::State state, int frame)
{
    using namespace McpFace;
    if (state == McpActivityState::done)
    {
        curve (g, cx - 2.2f, 12.8f, cx, 9.6f, cx + 2.2f, 12.8f, 1.6f, kOrange);
        return;
    }
    if (state == McpActivityState::doze)
    {
        g.setColour (kOrange.withAlpha ((juce::uint8) 0x8c));
        g.fillEllipse (cx - 3.0f, 8.5f, 6.0f, 6.0f);
        // Painted over the circle in the screen's colour, this hides its upper part down to 11.6,
        // where the lid line is drawn.
        g.setColour (kScreen);
        g.fillRect (cx - 3.3f, 8.0f, 6.6f, 3.6f);
        line (g, cx - 3.0f, 11.6f, cx + 3.0f, 11.6f, 1.1f, kOrange);
        return;
    }
    // Adding 26 before the second remainder keeps negative frames in 0..25: frame -1 gives 25. The
    // eye is shut at frames 0, 1, 26 and 27.
    const int phase = ((frame % 26) + 26) % 26;
    if (phase == 0 || phase == 1)
    {
        line (g, cx - 3.0f, 11.5f, cx + 3.0f, 11.5f, 1.4f, kOrange);
        return;
    }
    // The pupil moves at most 0.9 sideways; with its radius of 1.4 it stays inside the eye's 3.0.
    const float off = (float) lookOffset (frame) * 0.9f;
    g.setColour (kOrange);
    g.fillEllipse (cx - 3.0f, 8.5f, 6.0f, 6.0f);
    g.setColour (kDark);
    g.fillEllipse (cx + off - 1.4f, 10.4f, 2.8f, 2.8f);
    g.setColour (kKey);
    g.fillEllipse (cx + off - 1.0f, 10.7f, 1.0f, 1.0f);
}
} // namespace quillo::ui

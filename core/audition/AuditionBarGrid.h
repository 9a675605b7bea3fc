#pragma once

// Lengths and positions snapped to the bar grid the user sees (clip lengths,
// the thumbnails' beat axis, loop handles, quantised start points). Pure
// functions; any thread.
struct AuditionBarGrid
{
    // The larger of value rounded up to whole bars and one bar; 0 when either
    // the value or the bar length is 0 or less.
    static double wholeBarsAtLeastOne (double valueBeats, double barBeats);

    static double snappedLoopBeats (double lengthBeats, double barBeats);
    // The first end when it is positive, else the fallback, in whole bars.
    static double displayAxisBeats (double firstEndBeats, double fallbackEndBeats, double barBeats);
    // The fraction rounded down to a whole grid step of the clip; 0 for a clip
    // shorter than one step.
    static double snapNormToLaunchGrid (double fraction, double lengthBeats, double gridBeats);
};

#pragma once

// The order in which chord voices are assigned; stored as an int.
enum class VoiceDirection
{
    BottomUp = 0,
    TopDown = 1,
    PitchRange = 2 // no chord analysis: equal pitch ranges
};

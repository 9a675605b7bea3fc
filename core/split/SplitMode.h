#pragma once

// The kind of a split; stored as an int.
enum class SplitMode
{
    ByChannel = 0,
    ByDrum = 1,
    ByVoice = 2
};

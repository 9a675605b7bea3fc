#pragma once

// The stored pitch offsets a file may take.
namespace TransposeLimitCount
{
constexpr int octaveOffsetLimit = 4;
constexpr int semitoneOffsetLimit = 11;
} // namespace TransposeLimitCount

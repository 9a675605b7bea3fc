#pragma once

#include "registry/CellSnapshot.h"

// Brings every field of a snapshot into the range a renderer may rely on (NaN,
// infinities, negative lengths, out-of-range notes, channels, programs and counts).
// Pure and wait-free: the publisher applies it to what it writes, the Receiver's
// audio thread to what it takes out.
void sanitiseCellSnapshot (CellSnapshot& snapshot) noexcept;

#pragma once

namespace quillo::platform
{
// Whether the system's MIDI sequencer can be opened at all. The framework
// asserts in debug builds when asked for a virtual port without one. Any thread.
bool midiSequencerAvailable();
} // namespace quillo::platform

/*
 * Asks whether this process may read and write the ALSA sequencer device, without opening it.
 */
#include "app/platform/MidiSequencer.h"

#include <unistd.h>

namespace quillo::platform
{
bool midiSequencerAvailable() { return ::access ("/dev/snd/seq", R_OK | W_OK) == 0; }
} // namespace quillo::platform

#pragma once

namespace quillo::test
{
// The sanitizers' options for the test program come from the program itself, and it
// exports them to its environment so the programs it starts (the tool program, child
// copies of itself) run with the same ones. The small General MIDI SoundFont goes the
// same way: the built-in synthesiser loads it in a fraction of the full one's time.
void exportTestEnvironment();
} // namespace quillo::test

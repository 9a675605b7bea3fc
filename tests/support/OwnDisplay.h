#pragma once

namespace quillo::test
{
// With QUILLO_TEST_OWN_DISPLAY=1 the test process starts an X server of its own
// (Xvfb) and points DISPLAY at it, so tests in parallel never share a keyboard focus
// and never touch the desktop of whoever runs them. Called first in main, while the
// process has one thread; the server dies with the process.
void startOwnDisplayIfAsked();
void stopOwnDisplay();
// Whether this process started the server DISPLAY names.
bool ownDisplayStarted();

// Asks the server process to end (SIGTERM) and waits for it; one that is still there
// after the grace time is killed (SIGKILL), so the test process never hangs at its end.
// Xvfb can miss a SIGTERM that one of its other threads takes. True when it ended on
// the first signal.
bool stopServerProcess (int pid, int graceMilliseconds);
} // namespace quillo::test

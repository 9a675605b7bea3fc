#pragma once

namespace quillo::test
{
// With QUILLO_TEST_OWN_DISPLAY=1 the test process starts an X server of its own
// (Xvfb) and points DISPLAY at it, so tests in parallel never share a keyboard focus
// and never touch the desktop of whoever runs them. Called first in main, while the
// process has one thread; the server dies with the process.
void startOwnDisplayIfAsked();
void stopOwnDisplay();
} // namespace quillo::test

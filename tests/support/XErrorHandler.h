#pragma once

namespace quillo::test
{
// Under Xvfb an X error would otherwise end the test process; installed only when
// a display is set. Kept apart from the tests because Xlib's macros clash with them.
void installXErrorHandlerIfDisplay();
bool displayIsSet();
} // namespace quillo::test

/*
 * Sets SIGPIPE to ignored for the whole process, so such writes return EPIPE.
 */
#include "app/platform/BrokenPipe.h"

#include <csignal>

namespace quillo::platform
{
void ignoreBrokenPipe() { std::signal (SIGPIPE, SIG_IGN); }
} // namespace quillo::platform

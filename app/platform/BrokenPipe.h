#pragma once

namespace quillo::platform
{
// Makes writes to a pipe whose reader has gone fail instead of ending the process.
void ignoreBrokenPipe();
} // namespace quillo::platform

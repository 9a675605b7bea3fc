#include "ui/session/WindowCommandDispatcher.h"

namespace quillo::ui
{
// Out of line: kept out of every verb's inlined perform.
void WindowCommandDispatcher::noteUnanswered (const char* verb) const { unanswered.emplace_back (verb); }
} // namespace quillo::ui

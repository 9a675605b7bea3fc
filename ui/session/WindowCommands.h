#pragma once

#include "ui/session/WindowCommandDispatcher.h"

namespace quillo::ui
{
// The verbs one area of the window asks of another, each done by the one area whose
// command header holds it (BrowseCommands.h, SidebarCommands.h, ...). An area performs
// them through WindowContext::commands and never holds the area that does them. State
// that several areas read belongs in the window model; a command with a Result is for
// the rare question only one area can answer.

// The window's one dispatcher of those verbs.
class WindowCommands : public WindowCommandDispatcher
{
};
} // namespace quillo::ui

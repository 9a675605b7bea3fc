#include "ui/session/WindowSession.h"

#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"

namespace quillo::ui
{
WindowSession::WindowSession (QuilloMasterProcessor& p)
    : processor (p),
      auditionPort (std::make_unique<AuditionPort> (processor, messageThread)),
      libraryPort (std::make_unique<LibraryPort> (processor, messageThread)),
      gridPort (std::make_unique<GridPort> (processor, messageThread)),
      toolSettingsPort (std::make_unique<ToolSettingsPort> (processor, messageThread)),
      outputPort (std::make_unique<OutputPort> (processor, messageThread))
{
}

WindowSession::~WindowSession() = default;
} // namespace quillo::ui

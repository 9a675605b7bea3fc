#pragma once

#include "ui/session/AuditionView.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/FileSelection.h"
#include "ui/session/WindowScale.h"

namespace quillo::ui
{
// The state several areas of the window read, observed: each part has private state,
// setters that tell its listeners, and no knowledge of who listens. Owned by the window
// session; message thread only.
class WindowModel
{
public:
    BrowseSource& browseSource() noexcept { return source; }
    FileSelection& selection() noexcept { return selected; }
    AuditionView& audition() noexcept { return auditionShown; }
    WindowScale& scale() noexcept { return uiScale; }

private:
    BrowseSource source;
    FileSelection selected { source };
    AuditionView auditionShown;
    WindowScale uiScale;
};
} // namespace quillo::ui

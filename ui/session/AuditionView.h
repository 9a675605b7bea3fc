#pragma once

#include "ui/session/WindowEvents.h"

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// What of the audition changed; listeners read the new state from the view.
struct AuditionViewChange
{
};

// The audition as the window shows it: which library file the window's browser
// audition is, whether it plays. The audition area writes it as the processor's
// audition state moves; the list, the inspector, the galaxy and the roll read it.
// Message thread only.
class AuditionView
{
public:
    juce::int64 auditionedFileId() const noexcept { return fileId; }

    WindowEvent<AuditionViewChange> changed;

private:
    juce::int64 fileId = 0;
};
} // namespace quillo::ui

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quillo::ui
{
// The start-up update check as the window's update card needs it: the window installs
// the handler, then starts the check once per process; the card reads the version found
// and forgets it once dismissed. Message thread. The session implements it over the
// processor; tests use FakeUpdateCheckPort.
class UpdateCheckPort
{
public:
    virtual ~UpdateCheckPort() = default;

    virtual void setOnUpdateAvailable (std::function<void()> handler) = 0;
    virtual void startStartupUpdateCheckOnce() = 0;
    virtual juce::String getAvailableUpdateVersion() const = 0;
    virtual void clearAvailableUpdateVersion() = 0;
};
} // namespace quillo::ui

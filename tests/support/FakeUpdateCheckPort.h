#pragma once

#include "ui/session/UpdateCheckPort.h"

namespace quillo::test
{
// The update check with no processor and no network: the version found is a field the
// test sets, the handler the window installs is kept for the test to fire, and the
// check's starts and the window's clears are counted.
class FakeUpdateCheckPort final : public ui::UpdateCheckPort
{
public:
    juce::String availableVersion;
    std::function<void()> onUpdateAvailable;
    int starts = 0;
    int clears = 0;

    void setOnUpdateAvailable (std::function<void()> handler) override { onUpdateAvailable = std::move (handler); }
    void startStartupUpdateCheckOnce() override { ++starts; }
    juce::String getAvailableUpdateVersion() const override { return availableVersion; }
    void clearAvailableUpdateVersion() override
    {
        ++clears;
        availableVersion = {};
    }
};
} // namespace quillo::test

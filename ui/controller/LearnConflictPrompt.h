#pragma once

#include "master/controller/ControllerMappings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quillo::ui
{
// Asks, without blocking, whether a control learned for one action may replace the
// mapping it already drives. One alert at a time: a conflict while it is open is
// answered "keep" at once. "Don't ask again this session" lasts as long as the
// owning window. Message thread only.
class LearnConflictPrompt
{
public:
    using MappingKey = quillo::master::controller::MappingKey;
    using Mapping = quillo::master::controller::Mapping;

    // window: the alert borrows its top-level component's look-and-feel; windowLifetime:
    // the window's token, raised first thing when it closes (the answer is then never given).
    LearnConflictPrompt (juce::Component& window, std::shared_ptr<std::atomic<bool>> windowLifetime);
    ~LearnConflictPrompt();

    void ask (const MappingKey& learnedKey, const Mapping& target, const MappingKey& existingKey, const Mapping& existing,
              std::function<void (bool)> completion);

    // "CC21 ch1", "C3", "Note 200"; empty for an unknown kind.
    static juce::String controlText (const MappingKey& key);
    // "Play / Stop", "Stack row 1 mute"; empty for an unknown action.
    static juce::String actionText (const Mapping& mapping);
    static juce::String message (const MappingKey& existingKey, const Mapping& existing);

    juce::AlertWindow* getOpenAlert() const noexcept { return alert.get(); }
    juce::ToggleButton* getCheckBox() const noexcept { return checkBox.get(); }
    bool isDontAskAgainSet() const noexcept { return dontAskAgain; }

private:
    juce::Component& window;
    std::shared_ptr<std::atomic<bool>> lifetime;
    bool dontAskAgain = false;
    std::unique_ptr<juce::ToggleButton> checkBox; // outlives the alert that shows it
    std::unique_ptr<juce::AlertWindow> alert;
};
} // namespace quillo::ui

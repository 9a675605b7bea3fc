#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quillo::ui
{
// The status banner's short outcome text: shown until the next one replaces it or
// 8000 ms have passed (the 32-bit millisecond counter compared wrap-safe).
// Message thread only.
class Receipt
{
public:
    static constexpr juce::uint32 lifetimeMs = 8000;

    void show (const juce::String& text, bool wide);
    // Clears an expired receipt; true when it did.
    bool expireIfDue();

    const juce::String& getText() const noexcept { return text; }
    bool isWide() const noexcept { return wide; }

    // The millisecond counter; tests step their own.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

private:
    juce::String text;
    bool wide = false;
    juce::uint32 shownAt = 0;
};
} // namespace quillo::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The floating list of recent chord references under the panel's recent toggle:
// five rows, the first count of them shown. Message thread only.
class ChordFitRecentDropdown : public juce::Component
{
public:
    class RecentRow : public juce::Button
    {
    public:
        RecentRow();
        void visibilityChanged() override { repaint(); }
        void enablementChanged() override { repaint(); }
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    ChordFitRecentDropdown();

    void setPaths (const juce::StringArray& newPaths);
    const juce::StringArray& getPaths() const noexcept { return paths; }
    RecentRow& row (int index) { return *rows[(size_t) index]; }

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (const juce::String&)> onPick;

private:
    std::array<std::unique_ptr<RecentRow>, 5> rows;
    juce::StringArray paths;
};

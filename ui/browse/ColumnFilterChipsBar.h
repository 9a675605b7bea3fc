#pragma once

#include "library/records/ColumnFilterState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
// The strip that shows each active column filter as a removable chip. It only reads
// the state: removing a chip or "Clear all" calls back into the owner, which changes
// the live filters and hands the new state back through updateFromState.
// Message thread only.
class ColumnFilterChipsBar : public juce::Component
{
public:
    // Filter kind numbers, in display order.
    enum Kind { keyKind = 0, tempoKind, barsKind, genreKind, typeKind, ratingKind, timeSignatureKind, tracksKind };

    struct ChipInfo
    {
        int kind = 0;
        juce::String text;
        int width = 0;
        std::unique_ptr<juce::TextButton> removeButton;
    };

    ColumnFilterChipsBar();
    ~ColumnFilterChipsBar() override;

    // Rebuilds the chips from the state; visible exactly when there is one.
    void updateFromState (const ColumnFilterState& state);

    static juce::String formatRatingChip (const RatingFilterState& rating);
    // The chip text of one kind; empty when that filter adds no chip.
    static juce::String chipText (int kind, const ColumnFilterState& state);

    // How many chips fit the current width (at least 1 when there are chips).
    int visibleChipCount() const;
    int chipLeft (size_t index) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (int kind)> onRemoveFilter;
    std::function<void()> onClearAll;

    std::vector<ChipInfo> chips;
    juce::Label label;
    juce::TextButton clearButton;
};
} // namespace quillo::ui

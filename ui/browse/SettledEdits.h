#pragma once

#include "library/records/BrowseRow.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

// Ratings and comments the library has stored, laid over arriving rows until a list pass
// asked for after the write delivers: a pass already running when the write landed may
// have read the row before it and would otherwise put the old value back on screen.
// Message thread.
namespace quillo::ui
{
class SettledEdits
{
public:
    // `generation` is the newest list pass asked for when the write was confirmed.
    void settleRating (juce::int64 fileId, int rating, int generation);
    void settleDescription (juce::int64 fileId, const juce::String& text, int generation);
    // A pass of `generation` delivers: edits confirmed before it was asked for are in it.
    void dropConfirmedBefore (int generation);
    void applyTo (LibraryBrowse::BrowseRow& row) const;
    bool empty() const noexcept { return edits.empty(); }

private:
    struct Edit
    {
        int generation = 0;
        std::optional<int> rating;
        std::optional<juce::String> description;
    };
    std::map<juce::int64, Edit> edits;
};
} // namespace quillo::ui

#pragma once

#include "library/records/DurationFilterState.h"
#include "library/records/GenreFilterState.h"
#include "library/records/KeyFilterState.h"
#include "library/records/NumberFilterState.h"
#include "library/records/RatingFilterState.h"
#include "library/records/TimeSignatureFilterState.h"
#include "library/records/TypeFilterState.h"

#include <juce_core/juce_core.h>

// The file table's eight column filters as one plain value, stored in the settings as
// JSON ("browseColumnFilters", and "columnFilters" of every browse tab). No locking: the
// live state belongs to the message thread and every job gets its own copy.
struct ColumnFilterState
{
    KeyFilterState key;
    TempoFilterState tempo;
    TracksFilterState tracks;
    DurationFilterState duration;
    GenreFilterState genre;
    TypeFilterState type;
    RatingFilterState rating;
    TimeSignatureFilterState timeSignature;

    // True when any of the eight filters is active.
    bool hasActiveFilters() const;

    // An object holding only the active filters; an empty object when none is.
    juce::var toVar() const;
    // Never fails: anything unreadable gives the default for that part; values out of
    // range are clamped or dropped.
    static ColumnFilterState fromVar (const juce::var& value);
};

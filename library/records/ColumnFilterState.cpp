/*
 * Converts the column filters to and from the JSON value kept in the settings. Writing skips
 * inactive filters; reading starts from a default state and fills in what it can use, so a skipped
 * filter comes back as its default. Property names, type names and mode words must agree in both
 * directions. Numeric limits are clamped, while numeric set members out of range are dropped.
 */
#include "library/records/ColumnFilterState.h"

#include "app/json/FiniteNumber.h"

#include <cmath>

namespace
{
// A name's position is its type code: toVar indexes with the stored type and typeCodeOf returns
// the position it finds. Reordering would give saved filters another meaning; the duration names
// follow DurationFilterState::Type.
const char* const numberTypeNames[] = { "range", "exact", "above", "below" };
const char* const durationTypeNames[] = { "range", "above", "below" };

template <size_t count>
int typeCodeOf (const juce::var& text, const char* const (&names)[count])
{
    const auto name = text.toString();
    for (size_t i = 0; i < count; ++i)
        if (name == names[i])
            return (int) i;
    // Missing or unknown text falls back to the first name, range.
    return 0;
}

// Arrays count as objects to the framework; JSON objects are its dynamic objects.
bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

// The framework's variant-to-number reading (fractions dropped, numeric strings parsed),
// done in double precision so that a huge value clamps instead of overflowing.
double numberOf (const juce::var& value)
{
    const double number = quillo::json::numberOf (value);
    return std::isfinite (number) ? number : 0.0;
}

int integerOf (const juce::var& value, int lowest, int highest)
{
    // The clamp is done before the cast, because converting a double that does not fit an int is
    // undefined. With limits 0 and 999, 1200.7 becomes 999 and -5 becomes 0.
    const double number = std::trunc (numberOf (value));
    return (int) juce::jlimit ((double) lowest, (double) highest, number);
}

// The integer an element converts to, or nothing usable when outside [lowest, highest].
bool integerInRange (const juce::var& value, int lowest, int highest, int& result)
{
    // Truncation precedes the test: for 0 to 11, 11.9 is accepted as 11 and -0.5 as 0, while 12 is
    // refused and result stays untouched.
    const double number = std::trunc (numberOf (value));
    if (number < lowest || number > highest)
        return false;
    result = (int) number;
    return true;
}

juce::var numberFilterToVar (const NumberFilterState& filter)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("type", numberTypeNames[filter.type]);
    object->setProperty ("min", filter.min);
    object->setProperty ("max", filter.max);
    object->setProperty ("exact", filter.exact);
    return juce::var (object);
}

void readNumberFilter (const juce::var& value, int highest, NumberFilterState& filter)
{
    // The reset comes first, so a missing or non-object value leaves the default and not the
    // caller's earlier numbers.
    filter = {};
    if (! isJsonObject (value))
        return;
    filter.type = typeCodeOf (value.getProperty ("type", {}), numberTypeNames);
    filter.min = integerOf (value.getProperty ("min", 0), 0, highest);
    filter.max = integerOf (value.getProperty ("max", 0), 0, highest);
    filter.exact = integerOf (value.getProperty ("exact", 0), 0, highest);
    // A reversed range is turned round: min 140 and max 90 become 90 and 140. A max of 0 is
    // exempt, otherwise min 120 without a max would turn into 0 to 120.
    if (filter.type == NumberFilterState::rangeType && filter.max > 0 && filter.max < filter.min)
        std::swap (filter.min, filter.max);
}

double barsOf (const juce::var& value)
{
    return juce::jlimit (0.0, 9999.0, numberOf (value));
}

template <typename Set>
juce::var arrayOf (const Set& values)
{
    juce::Array<juce::var> array;
    for (const auto& value : values)
        array.add (value);
    return array;
}

void readTextSet (const juce::var& value, std::set<juce::String>& set)
{
    if (const auto* array = value.getArray())
        for (const auto& element : *array)
            set.insert (element.toString());
}
} // namespace

bool ColumnFilterState::hasActiveFilters() const
{
    // A key mode without roots does not count, in line with ColumnFilterKeyMatcher, which passes
    // every key when no root is selected. Keep these tests in step with the conditions in toVar.
    return ! key.roots.empty() || tempo.isActive() || tracks.isActive() || duration.isActive() || ! genre.genres.empty()
           || ! type.types.empty() || ! rating.ratings.empty() || ! timeSignature.signatures.empty();
}

juce::var ColumnFilterState::toVar() const
{
    auto* object = new juce::DynamicObject();
    // The var holds the reference that keeps the new object alive; the raw pointer is only for
    // filling it and stays valid as long as result does.
    const juce::var result (object);

    if (! key.roots.empty())
    {
        auto* keyObject = new juce::DynamicObject();
        keyObject->setProperty ("roots", arrayOf (key.roots));
        keyObject->setProperty ("mode", key.mode == 1 ? "major" : key.mode == 2 ? "minor" : "both");
        object->setProperty ("key", juce::var (keyObject));
    }
    if (tempo.isActive())
        object->setProperty ("tempo", numberFilterToVar (tempo));
    if (tracks.isActive())
        object->setProperty ("tracks", numberFilterToVar (tracks));
    // isActive() is false for a type outside the enum, so the name index is 0 to 2 here. An above
    // filter with minBars 0 is inactive too: it is not written and reads back as a range.
    if (duration.isActive())
    {
        auto* durationObject = new juce::DynamicObject();
        durationObject->setProperty ("type", durationTypeNames[duration.type]);
        durationObject->setProperty ("minBars", duration.minBars);
        durationObject->setProperty ("maxBars", duration.maxBars);
        object->setProperty ("duration", juce::var (durationObject));
    }
    if (! genre.genres.empty())
        object->setProperty ("genre", arrayOf (genre.genres));
    if (! type.types.empty())
        object->setProperty ("type", arrayOf (type.types));
    if (! rating.ratings.empty())
        object->setProperty ("rating", arrayOf (rating.ratings));
    if (! timeSignature.signatures.empty())
        object->setProperty ("timeSignature", arrayOf (timeSignature.signatures));
    return result;
}

ColumnFilterState ColumnFilterState::fromVar (const juce::var& value)
{
    ColumnFilterState state;
    if (! isJsonObject (value))
        return state;

    if (const auto keyValue = value.getProperty ("key", {}); isJsonObject (keyValue))
    {
        // The array pointer outlives the temporary var because keyValue still shares the array.
        // Roots out of range are dropped, since clamping 12 to 11 would select B.
        if (const auto* roots = keyValue.getProperty ("roots", {}).getArray())
            for (const auto& element : *roots)
                if (int root = 0; integerInRange (element, 0, 11, root))
                    state.key.roots.insert (root);
        const auto mode = keyValue.getProperty ("mode", {}).toString();
        state.key.mode = mode == "major" ? 1 : mode == "minor" ? 2 : 0;
    }

    readNumberFilter (value.getProperty ("tempo", {}), 999, state.tempo);
    readNumberFilter (value.getProperty ("tracks", {}), 1000, state.tracks);

    if (const auto durationValue = value.getProperty ("duration", {}); isJsonObject (durationValue))
    {
        state.duration.type = typeCodeOf (durationValue.getProperty ("type", {}), durationTypeNames);
        state.duration.minBars = barsOf (durationValue.getProperty ("minBars", 0));
        state.duration.maxBars = barsOf (durationValue.getProperty ("maxBars", 0));
        auto& d = state.duration;
        // As with the number filters, min 16 and max 8 become 8 and 16, while a max of 0 stays,
        // leaving a range with only a lower limit.
        if (d.type == DurationFilterState::rangeType && d.maxBars > 0.0 && d.maxBars < d.minBars)
            std::swap (d.minBars, d.maxBars);
    }

    readTextSet (value.getProperty ("genre", {}), state.genre.genres);
    readTextSet (value.getProperty ("type", {}), state.type.types);
    readTextSet (value.getProperty ("timeSignature", {}), state.timeSignature.signatures);
    // Clamping would be wrong here as well: a stored 9 would select the files rated 5.
    if (const auto* ratings = value.getProperty ("rating", {}).getArray())
        for (const auto& element : *ratings)
            if (int rating = 0; integerInRange (element, 0, 5, rating))
                state.rating.ratings.insert (rating);
    return state;
}

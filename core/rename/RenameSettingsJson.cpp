/*
 * Converts rename settings to and from a juce::var object by walking one table of stored fields.
 * Writing and reading use the same table, so a plain field needs a single entry to work in both
 * directions. Reading starts from default settings and overwrites a field only when its stored
 * value passes the type and range test. The card, the part order and the number mode are no plain
 * values and are converted by their own code beside the table.
 */
#include "core/rename/RenameSettingsJson.h"

#include <algorithm>

namespace QuilloRename
{
namespace
{
    void readBool (const juce::DynamicObject& object, const char* key, bool& field)
    {
        // A missing key yields a void var, which fails the type test and leaves the field as it
        // was. A number such as 1 is not taken as true.
        const auto& value = object.getProperty (key);
        if (value.isBool())
            field = (bool) value;
    }

    void readString (const juce::DynamicObject& object, const char* key, juce::String& field)
    {
        const auto& value = object.getProperty (key);
        if (value.isString())
            field = value.toString();
    }

    // Taken only inside the range (tested before truncation toward zero).
    void readInt (const juce::DynamicObject& object, const char* key, int low, int high, std::int32_t& field)
    {
        // Doubles are let in beside both integer types, so a whole number stored as 3.0 still
        // counts. Strings such as "3" are refused.
        const auto& value = object.getProperty (key);
        if (! (value.isInt() || value.isInt64() || value.isDouble()))
            return;
        // Comparing as double comes before the narrowing cast, so a huge 64-bit value is refused
        // instead of wrapping into the range. With the range 0 to 6, 5.9 is stored as 5, while 6.5
        // and -0.5 leave the field alone.
        const auto number = (double) value;
        if (number >= low && number <= high)
            field = (std::int32_t) number;
    }

    // The result holds each of the eight parts exactly once, whatever was stored. Unknown names
    // are skipped, repeats keep their first place, and parts not mentioned follow in default
    // order. For example "bpm", "x", "bpm" gives bpm, stem, oldName, type, key, bars, genre,
    // folder.
    std::vector<InfoPart> readInfoOrder (const juce::var& value)
    {
        const auto* items = value.getArray();
        if (items == nullptr)
            return defaultInfoOrder();

        std::vector<InfoPart> order;
        const auto add = [&order] (InfoPart part)
        {
            if (std::find (order.begin(), order.end(), part) == order.end())
                order.push_back (part);
        };
        for (const auto& item : *items)
            for (int i = 0; i < infoPartCount; ++i)
                if (item.toString() == kPartNames[i])
                    add ((InfoPart) i);
        for (const auto part : defaultInfoOrder())
            add (part);
        return order;
    }

    juce::var infoOrderToVar (const std::vector<InfoPart>& order)
    {
        // Values outside the eight parts are dropped, since they would index past the end of
        // kPartNames.
        juce::Array<juce::var> names;
        for (const auto part : order)
            if ((int) part >= 0 && (int) part < infoPartCount)
                names.add (kPartNames[(int) part]);
        return names;
    }
} // namespace

juce::String cardToName (RenameCard card)
{
    // An enum value outside the three cards also ends at "fileInfo", so the stored name is one
    // that cardFromName can read back.
    switch (card)
    {
        case RenameCard::custom: return "custom";
        case RenameCard::oneName: return "oneName";
        case RenameCard::fileInfo: break;
    }
    return "fileInfo";
}

RenameCard cardFromName (const juce::String& text, RenameCard fallback)
{
    // Compares against the output of cardToName instead of a second list of names, which keeps
    // both directions in step. A new card has to be added to this list as well.
    for (const auto card : { RenameCard::fileInfo, RenameCard::oneName, RenameCard::custom })
        if (text == cardToName (card))
            return card;
    return fallback;
}

namespace
{
    // One stored key: its field and, for numbers, the range it is read in. Three keys
    // ("card", "infoOrder", "moveNumberMode") have forms of their own and a null field.
    struct StoredField
    {
        // At most one of the three member pointers is set, and the one that is set decides how the
        // value is read and written. The limits low and high matter only together with number.
        const char* key;
        bool RenameSettings::*flag = nullptr;
        juce::String RenameSettings::*text = nullptr;
        std::int32_t RenameSettings::*number = nullptr;
        int low = 0;
        int high = 0;
    };

    StoredField flag (const char* key, bool RenameSettings::*field) { return { key, field, nullptr, nullptr }; }
    StoredField text (const char* key, juce::String RenameSettings::*field) { return { key, nullptr, field, nullptr }; }
    StoredField number (const char* key, std::int32_t RenameSettings::*field, int low, int high)
    {
        return { key, nullptr, nullptr, field, low, high };
    }

    // In the order the keys are written.
    const std::vector<StoredField>& storedFields()
    {
        using S = RenameSettings;
        // The key strings are the stored format: after a rename, values saved under the former key
        // are no longer found and fall back to their defaults. A setting without an entry here is
        // lost when settings are saved and loaded again, unless it is converted separately.
        static const std::vector<StoredField> fields {
            { "card" },
            flag ("useInfo", &S::useInfo),
            flag ("useType", &S::useType),
            flag ("useBpm", &S::useBpm),
            flag ("useKey", &S::useKey),
            flag ("useBars", &S::useBars),
            flag ("useGenre", &S::useGenre),
            flag ("useFolder", &S::useFolder),
            flag ("keepOldName", &S::keepOldName),
            flag ("useWordStem", &S::useWordStem),
            flag ("writeUnsure", &S::writeUnsure),
            { "infoOrder" },
            text ("wordStem", &S::wordStem),
            text ("separator", &S::separator),
            flag ("replaceEnabled", &S::replaceEnabled),
            text ("find", &S::find),
            text ("with", &S::with),
            flag ("matchCase", &S::matchCase),
            flag ("removeEnabled", &S::removeEnabled),
            number ("firstN", &S::firstN, 0, 9999),
            number ("lastN", &S::lastN, 0, 9999),
            flag ("removeDigits", &S::removeDigits),
            flag ("removeSpaces", &S::removeSpaces),
            flag ("moveNumberEnabled", &S::moveNumberEnabled),
            { "moveNumberMode" },
            text ("moveNumberPrefix", &S::moveNumberPrefix),
            flag ("addEnabled", &S::addEnabled),
            text ("prefix", &S::prefix),
            text ("suffix", &S::suffix),
            text ("insertText", &S::insertText),
            number ("insertAt", &S::insertAt, 0, 9999),
            flag ("numberingEnabled", &S::numberingEnabled),
            number ("numberingStart", &S::numberingStart, 0, 9999),
            number ("numberingStep", &S::numberingStep, 1, 9999),
            number ("numberingDigits", &S::numberingDigits, 0, 6),
            flag ("numberingAtEnd", &S::numberingAtEnd),
            flag ("numberingPerFolder", &S::numberingPerFolder),
            text ("numberingSeparator", &S::numberingSeparator),
            text ("oneName", &S::oneName),
        };
        return fields;
    }

    juce::String moveNumberModeName (MoveNumberMode mode)
    {
        return mode == MoveNumberMode::leadingNumberToBack ? "leadingNumberToBack" : "numberAtEnd";
    }
} // namespace

juce::var settingsToVar (const RenameSettings& settings)
{
    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the new object at once, so the raw pointer stays valid
    // while the loop fills it.
    const juce::var result (object);
    for (const auto& field : storedFields())
    {
        const juce::Identifier key (field.key);
        // Entries without a member pointer are told apart by key, and the last branch takes
        // whatever remains as the number mode. Another key with a form of its own needs its branch
        // ahead of that one.
        if (field.flag != nullptr)
            object->setProperty (key, settings.*field.flag);
        else if (field.text != nullptr)
            object->setProperty (key, settings.*field.text);
        else if (field.number != nullptr)
            object->setProperty (key, (int) (settings.*field.number));
        else if (key == juce::Identifier ("card"))
            object->setProperty (key, cardToName (settings.card));
        else if (key == juce::Identifier ("infoOrder"))
            object->setProperty (key, infoOrderToVar (settings.infoOrder));
        else
            object->setProperty (key, moveNumberModeName (settings.moveNumberMode));
    }
    return result;
}

RenameSettings settingsFromVar (const juce::var& value)
{
    RenameSettings settings;
    const auto* object = value.getDynamicObject();
    if (object == nullptr)
        return settings;

    // The three entries without a member pointer match no branch here and are read after the loop.
    for (const auto& field : storedFields())
    {
        if (field.flag != nullptr)
            readBool (*object, field.key, settings.*field.flag);
        else if (field.text != nullptr)
            readString (*object, field.key, settings.*field.text);
        else if (field.number != nullptr)
            readInt (*object, field.key, field.low, field.high, settings.*field.number);
    }

    // A missing card, one that is no string and an unknown name all lead to fileInfo.
    const auto& card = object->getProperty ("card");
    settings.card = card.isString() ? cardFromName (card.toString(), RenameCard::fileInfo) : RenameCard::fileInfo;
    settings.infoOrder = readInfoOrder (object->getProperty ("infoOrder"));
    // Only the exact text "leadingNumberToBack" selects that mode; everything else, a missing key
    // included, means numberAtEnd.
    settings.moveNumberMode = object->getProperty ("moveNumberMode").toString() == "leadingNumberToBack"
                                  ? MoveNumberMode::leadingNumberToBack
                                  : MoveNumberMode::numberAtEnd;
    return settings;
}

juce::var withFileInfoWithoutOldName (const juce::var& stored)
{
    // The properties go into a new object, so the one passed in keeps its card and its "smart"
    // entry. Input that is no object simply adds nothing here.
    auto* state = new juce::DynamicObject();
    juce::var result (state);
    if (auto* object = stored.getDynamicObject())
        for (const auto& property : object->getProperties())
            state->setProperty (property.name, property.value);

    // Going through RenameSettings also normalises the entry: a value of the wrong type or range
    // comes out as its default, and a missing "smart" becomes the full default set. The two keys
    // are set after the copy loop so that they replace the copied ones.
    auto smart = settingsFromVar (stored.getProperty ("smart", {}));
    setInfoPartOn (smart, InfoPart::oldName, false);
    state->setProperty ("card", cardToName (RenameCard::fileInfo));
    state->setProperty ("smart", settingsToVar (smart));
    return result;
}
} // namespace QuilloRename

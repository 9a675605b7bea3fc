#include "app/json/ChangeFields.h"

#include "app/text/CaseMapping.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int maxChanges = 50;

const juce::var* find (const juce::var& change, const char* key)
{
    if (auto* object = change.getDynamicObject())
        return object->getProperties().getVarPointer (juce::Identifier (key));
    return nullptr;
}
} // namespace

juce::String ChangeFields::checkList (const juce::var& changes)
{
    const auto* list = changes.getArray();
    if (list == nullptr || list->isEmpty() || list->size() > maxChanges)
        return "changes must be an array of 1..50 objects";
    return {};
}

juce::String ChangeFields::readHeader (const juce::var& change, const juce::StringArray& known, juce::String& operation,
                                       juce::String& name, juce::String& newName)
{
    if (auto error = checkKnown (change, known); error.isNotEmpty())
        return error;
    for (auto [key, text] : { std::pair { "operation", &operation }, { "name", &name }, { "new_name", &newName } })
        if (auto error = readText (change, key, *text); error.isNotEmpty())
            return error;
    return {};
}

bool ChangeFields::has (const juce::var& change, const char* key)
{
    return find (change, key) != nullptr;
}

juce::String ChangeFields::checkKnown (const juce::var& change, const juce::StringArray& known)
{
    auto* object = change.getDynamicObject();
    if (object == nullptr)
        return "every change must be an object";

    const auto& properties = object->getProperties();
    for (int i = 0; i < properties.size(); ++i)
    {
        const auto key = properties.getName (i).toString();
        if (! known.contains (key))
            return "unknown field '" + key + "' (known: " + known.joinIntoString (", ") + ")";
    }
    return {};
}

juce::String ChangeFields::readText (const juce::var& change, const char* key, juce::String& text)
{
    const auto* value = find (change, key);
    if (value == nullptr)
        return {};
    if (! value->isString())
        return juce::String (key) + " must be a string";
    text = value->toString().trim();
    return {};
}

juce::String ChangeFields::readSwitch (const juce::var& change, const char* key, bool& result)
{
    const auto* value = find (change, key);
    if (value == nullptr)
        return {};
    if (! value->isBool())
        return juce::String (key) + " must be true or false";
    result = (bool) *value;
    return {};
}

juce::String ChangeFields::readList (const juce::var& change, const char* key, juce::StringArray& list)
{
    const auto* value = find (change, key);
    if (value == nullptr)
        return {};

    const auto* elements = value->getArray();
    const auto error = juce::String (key) + " must be an array of strings";
    if (elements == nullptr)
        return error;

    juce::StringArray kept;
    for (const auto& element : *elements)
    {
        if (! element.isString())
            return error;
        const auto item = element.toString().trim();
        if (item.isEmpty())
            continue;
        if (std::none_of (kept.begin(), kept.end(), [&] (const juce::String& k) { return quillo::text::equalsIgnoringCase (k, item); }))
            kept.add (item);
    }
    list = kept;
    return {};
}

juce::String ChangeFields::readColour (const juce::var& change, const char* key, juce::uint32& colour)
{
    const auto* value = find (change, key);
    if (value == nullptr)
        return {};

    const auto text = value->isString() ? value->toString().trim() : juce::String();
    if (text.length() != 7 || text[0] != '#' || ! text.substring (1).containsOnly ("0123456789abcdefABCDEF"))
        return juce::String (key) + " must look like \"#3498db\"";

    colour = 0xff000000u | (juce::uint32) text.substring (1).getHexValue32();
    return {};
}

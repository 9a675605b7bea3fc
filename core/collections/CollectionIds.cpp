/*
 * Recognises the built-in collection ids and derives ids for user collections by reducing the name
 * to lower-case letters, digits and single underscores, adding a fixed suffix and counting up
 * until the caller's test finds the id free.
 */
#include "core/collections/CollectionIds.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/UnicodeText.h"

const juce::StringArray& CollectionIds::builtInIds()
{
    static const juce::StringArray ids { "bass", "chord", "drums", "pad", "melody", "plucks", "arpeggios" };
    return ids;
}

bool CollectionIds::isBuiltIn (const juce::String& id)
{
    return builtInIds().contains (quillo::text::toLowerCase (id));
}

juce::String CollectionIds::makeUserId (const juce::String& name, const std::function<bool (const juce::String&)>& isTaken)
{
    const auto lower = quillo::text::toLowerCase (name.trim());

    // Every run of characters other than letters and digits becomes one "_".
    juce::String base;
    for (auto p = lower.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (UnicodeText::isLetter (c) || UnicodeText::isAsciiDigit (c))
            base += juce::String::charToString (c);
        else if (! base.endsWithChar ('_'))
            base += "_";
    }
    // A name of symbols only, such as "!!!", shrinks to "_" and then to nothing, so it falls back
    // to "collection_user_defined".
    base = base.trimCharactersAtStart ("_").trimCharactersAtEnd ("_");
    if (base.isEmpty())
        base = "collection";

    const auto stem = base + "_user_defined";
    auto candidate = stem;
    // Ends only when isTaken answers false, so the test must leave some number free.
    for (int n = 2; isTaken (candidate); ++n)
        candidate = stem + "_" + juce::String (n);
    return candidate;
}

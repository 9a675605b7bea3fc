/*
 * Builds a function from note to sound name out of a mapping file, with the fallback answering for
 * the rest. The file is read in full up front, so later edits to it do not show.
 */
#include "core/drummaps/DrumNameLookup.h"

#include "app/text/Utf8Text.h"
#include "core/drummaps/DrumMapProcessor.h"

#include <map>
#include <memory>

DrumNameFunction buildDrumNameLookup (const juce::File& file, DrumNameFunction fallback)
{
    if (! file.existsAsFile())
        return {};

    auto names = std::make_shared<std::map<int, juce::String>>();
    for (const auto& line : juce::StringArray::fromLines (quillo::text::loadTextFile (file)))
    {
        const auto start = line.trimStart();
        if (start.startsWithChar ('#') || start.startsWith ("//"))
            continue;

        // Unlike parseCSV, quotes are honoured here and three columns are enough: the third field
        // of 38,D1,"Snare, tight" stays whole, and unquoted() then strips the marks.
        const auto fields = juce::StringArray::fromTokens (line, ",", "\"");
        if (fields.size() < 3)
            continue;

        const auto note = DrumMapProcessor::Parser::readInteger (fields[0].trim());
        const auto name = fields[2].trim().unquoted().trim();
        // A later line for the same note replaces an earlier one.
        if (note >= 0 && note <= 127 && name.isNotEmpty())
            (*names)[note] = name;
    }

    return [names = std::shared_ptr<const std::map<int, juce::String>> (std::move (names)),
            fallback = std::move (fallback)] (int note) -> juce::String {
        if (const auto found = names->find (note); found != names->end())
            return found->second;
        return fallback ? fallback (note) : juce::String();
    };
}

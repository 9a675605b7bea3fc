// The file-name words of FlexibleCollection: tokenizers and drum/melodic word tests.
#include "core/collections/FlexibleCollection.h"

#include "core/analysis/FileNameWords.h"

#include <unordered_set>

namespace
{
using WordSet = std::unordered_set<juce::String>;

// The word lists as sets, built once: a file name's words are looked up for every
// collection that excludes drums, on every file of a count.
const WordSet& drumWords()
{
    static const WordSet words (FlexibleCollection::drumFilenameWords().begin(), FlexibleCollection::drumFilenameWords().end());
    return words;
}

const WordSet& melodicWords()
{
    static const WordSet words (FlexibleCollection::melodicFilenameWords().begin(), FlexibleCollection::melodicFilenameWords().end());
    return words;
}

bool anyWordIn (const juce::StringArray& words, const WordSet& list)
{
    for (const auto& word : words)
        if (list.count (word) != 0)
            return true;
    return false;
}
} // namespace

juce::StringArray FlexibleCollection::tokenizeFileName (const juce::String& text)
{
    return fileNameWords (text, false);
}

juce::StringArray FlexibleCollection::tokenizeFileNameSplittingCase (const juce::String& text)
{
    return fileNameWords (text, true);
}

bool FlexibleCollection::hasDrumIndicatorsInFilename (const juce::String& fileName)
{
    // A count asks once per collection for the same file in a row: the last answer of
    // this thread is kept.
    thread_local juce::String lastName;
    thread_local bool lastAnswer = false;
    if (fileName == lastName && fileName.isNotEmpty())
        return lastAnswer;
    const auto words = tokenizeFileName (fileName);
    lastAnswer = anyWordIn (words, drumWords()) && ! anyWordIn (words, melodicWords());
    lastName = fileName;
    return lastAnswer;
}

bool FlexibleCollection::fileNameHasDrumWord (const juce::String& fileName)
{
    return anyWordIn (tokenizeFileNameSplittingCase (fileName), drumWords());
}

bool FlexibleCollection::fileNameHasMelodicWord (const juce::String& fileName)
{
    return anyWordIn (tokenizeFileNameSplittingCase (fileName), melodicWords());
}

const juce::StringArray& FlexibleCollection::drumFilenameWords()
{
    static const juce::StringArray words {
        "drum", "drums", "kick", "kicks", "snare", "snares", "hihat", "hihats", "hat", "hats",
        "perc", "percussion", "beat", "beats", "clap", "claps", "groove", "grooves", "fill", "fills",
        "ride", "crash", "shuffle", "kit", "roll", "rolls", "808", "909", "tom", "toms",
        "cymbal", "cymbals", "cym", "cyms", "stick", "sticks", "sidestick", "shaker", "shakers", "conga",
        "congas", "bongo", "bongos", "timbale", "timbales", "surdo", "cowbell", "tambourine", "rim", "rims",
        "cajon", "djembe", "tabla", "taiko", "cabasa", "guiro", "clave", "claves", "woodblock", "backbeat",
        "breakbeat", "brushes", "hh", "hhs",
    };
    return words;
}

const juce::StringArray& FlexibleCollection::melodicFilenameWords()
{
    static const juce::StringArray words { "melody", "melodic", "chord", "bass", "lead", "synth", "piano", "hook", "topline" };
    return words;
}

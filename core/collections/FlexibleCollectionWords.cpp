// The file-name words of FlexibleCollection: tokenizers and drum/melodic word tests.
#include "core/collections/FlexibleCollection.h"

#include "core/analysis/FileNameWords.h"

namespace
{
bool anyWordIn (const juce::StringArray& words, const juce::StringArray& list)
{
    for (const auto& word : words)
        if (list.contains (word))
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
    const auto words = tokenizeFileName (fileName);
    return anyWordIn (words, drumFilenameWords()) && ! anyWordIn (words, melodicFilenameWords());
}

bool FlexibleCollection::fileNameHasDrumWord (const juce::String& fileName)
{
    return anyWordIn (tokenizeFileNameSplittingCase (fileName), drumFilenameWords());
}

bool FlexibleCollection::fileNameHasMelodicWord (const juce::String& fileName)
{
    return anyWordIn (tokenizeFileNameSplittingCase (fileName), melodicFilenameWords());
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

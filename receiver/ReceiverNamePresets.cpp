#include "receiver/ReceiverNamePresets.h"

#include "app/paths/PathProvider.h"

const juce::StringArray& ReceiverNamePresets::midiStackChipNames()
{
    static const juce::StringArray names { "Drums", "Bass", "Melody", "Harmony" };
    return names;
}

const juce::StringArray& ReceiverNamePresets::defaultPresets()
{
    static const juce::StringArray names { "Arp", "Chords", "Keys", "Lead", "Pad", "Pluck", "Strings", "Synth" };
    return names;
}

juce::File ReceiverNamePresets::getPresetsFile()
{
    return PathProvider::defaultDataFolder().getChildFile ("receiver-presets.json");
}

ReceiverNamePresets::ReceiverNamePresets (juce::File f) : file (std::move (f))
{
    if (file.existsAsFile())
    {
        const auto text = file.loadFileAsString();
        const auto start = text.trimStart();
        juce::var parsed;
        if ((start.startsWithChar ('{') || start.startsWithChar ('['))
            && juce::JSON::parse (text, parsed).wasOk())
            if (const auto* list = parsed.getDynamicObject() != nullptr ? parsed["presets"].getArray() : nullptr)
                for (int i = 0; i < list->size() && i < maxPresets; ++i)
                    presets.add (list->getReference (i).toString());
    }
    if (presets.isEmpty())
        presets = defaultPresets();
}

void ReceiverNamePresets::record (const juce::String& name)
{
    for (int i = presets.size(); --i >= 0;)
        if (presets[i] == name)
            presets.remove (i);
    presets.insert (0, name);
    while (presets.size() > maxPresets)
        presets.remove (presets.size() - 1);
    save();
}

void ReceiverNamePresets::remove (int index)
{
    if (index < 0 || index >= presets.size())
        return;
    presets.remove (index);
    save();
}

void ReceiverNamePresets::save() const
{
    file.getParentDirectory().createDirectory();
    juce::Array<juce::var> list;
    for (const auto& name : presets)
        list.add (name);
    auto* object = new juce::DynamicObject();
    object->setProperty ("presets", list);
    file.replaceWithText (juce::JSON::toString (juce::var (object)), false, false, "\r\n");
}

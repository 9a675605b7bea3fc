#include "receiver/ReceiverNamePresets.h"

#include "app/json/JsonReader.h"
#include "app/locks/NamedLock.h"
#include "app/paths/PathProvider.h"

namespace
{
// Short: the writers hold it for one small file's read and write.
constexpr int presetsLockTimeoutMs = 500;

quillo::NamedLock& presetsLock()
{
    return quillo::NamedLock::forName ("QuilloReceiverPresets");
}
} // namespace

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

std::optional<juce::StringArray> ReceiverNamePresets::readList (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;
    const auto text = file.loadFileAsString();
    const auto start = text.trimStart();
    juce::var parsed;
    if (! (start.startsWithChar ('{') || start.startsWithChar ('[')) || ! quillo::json::parse (text, parsed).wasOk())
        return std::nullopt;
    const auto* list = parsed.getDynamicObject() != nullptr ? parsed["presets"].getArray() : nullptr;
    if (list == nullptr)
        return std::nullopt;
    juce::StringArray names;
    for (int i = 0; i < list->size() && i < maxPresets; ++i)
        names.add (list->getReference (i).toString());
    return names;
}

ReceiverNamePresets::ReceiverNamePresets (juce::File f) : file (std::move (f))
{
    if (auto list = readList (file))
        presets = std::move (*list);
    if (presets.isEmpty())
        presets = defaultPresets();
}

void ReceiverNamePresets::takeFileList()
{
    if (auto list = readList (file))
        presets = std::move (*list);
}

void ReceiverNamePresets::record (const juce::String& name)
{
    const quillo::ScopedNamedLock lock (presetsLock(), presetsLockTimeoutMs);
    takeFileList();
    for (int i = presets.size(); --i >= 0;)
        if (presets[i] == name)
            presets.remove (i);
    presets.insert (0, name);
    while (presets.size() > maxPresets)
        presets.remove (presets.size() - 1);
    save();
}

bool ReceiverNamePresets::remove (int index)
{
    if (index < 0 || index >= presets.size())
        return false;
    const auto name = presets[index];
    const quillo::ScopedNamedLock lock (presetsLock(), presetsLockTimeoutMs);
    takeFileList();
    const int current = presets.indexOf (name);
    if (current < 0)
        return false;
    presets.remove (current);
    save();
    return true;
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

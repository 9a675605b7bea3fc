/*
 * Keeps the list of remembered names and shares it with other Receivers through one JSON file.
 * record() and remove() describe their edit as a function, and changeAndSave() applies it to a
 * freshly read list and saves it while holding a named lock. The returned outcome tells the caller
 * whether the change reached the file. Reading is tolerant: a file that cannot be used leaves the
 * list in memory standing, or the defaults at construction.
 */
#include "receiver/ReceiverNamePresets.h"

#include "app/json/JsonReader.h"
#include "app/locks/NamedLock.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"

namespace
{
// Short: the writers hold it for one small file's read and write. A holder that
// keeps it longer is stuck, so a few attempts are enough before telling the user.
constexpr int presetsLockTimeoutMs = 500;
// With every attempt timing out, the caller is blocked for about 1.5 seconds.
constexpr int presetsLockAttempts = 3;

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

// No value means that the file is missing or malformed, while an empty list means that it was read
// and holds no names; takeFileList() treats the two differently.
std::optional<juce::StringArray> ReceiverNamePresets::readList (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;
    const auto text = file.loadFileAsString();
    const auto start = text.trimStart();
    juce::var parsed;
    if (! (start.startsWithChar ('{') || start.startsWithChar ('[')) || ! quillo::json::parse (text, parsed).wasOk())
        return std::nullopt;
    // A top-level array passes the check above but is turned away here, since the names must sit
    // under "presets" in an object.
    const auto* list = parsed.getDynamicObject() != nullptr ? parsed["presets"].getArray() : nullptr;
    if (list == nullptr)
        return std::nullopt;
    juce::StringArray names;
    // Entries beyond maxPresets are ignored, and one that is not a string is taken as its text, so
    // the number 5 becomes "5".
    for (int i = 0; i < list->size() && i < maxPresets; ++i)
        names.add (list->getReference (i).toString());
    return names;
}

ReceiverNamePresets::ReceiverNamePresets (juce::File f) : file (std::move (f))
{
    takeFileList();
    if (presets.isEmpty())
        presets = defaultPresets();
}

void ReceiverNamePresets::takeFileList()
{
    // An emptied list is offered as the defaults, and a change starts from what is offered.
    if (auto list = readList (file))
        presets = list->isEmpty() ? defaultPresets() : std::move (*list);
}

ReceiverNamePresets::SaveOutcome ReceiverNamePresets::changeAndSave (const std::function<bool (juce::StringArray&)>& change)
{
    for (int attempt = 1; attempt <= presetsLockAttempts; ++attempt)
    {
        // The lock lasts for one pass of the loop, so it covers the read, the edit and the write
        // together. Splitting them would let another Receiver save in between and lose its change.
        const quillo::ScopedNamedLock lock (presetsLock(), presetsLockTimeoutMs);
        if (! lock.isEntered())
        {
            QuilloLog::write ("ReceiverNamePresets: name list held by another Receiver (attempt " + juce::String (attempt)
                              + " of " + juce::String (presetsLockAttempts) + ")");
            continue;
        }
        takeFileList();
        if (! change (presets))
            return SaveOutcome::unchanged;
        return save() ? SaveOutcome::saved : SaveOutcome::writeFailed;
    }
    // Without the lock the edit is made in memory only, so the window still shows it; the file
    // stays untouched.
    change (presets);
    return SaveOutcome::lockBusy;
}

ReceiverNamePresets::SaveOutcome ReceiverNamePresets::record (const juce::String& name)
{
    return changeAndSave ([&name] (juce::StringArray& list)
                          {
                              // Runs backwards so that a removal does not shift entries still to
                              // be visited. The match is exact, so "bass" and "Bass" both stay.
                              // Recording Keys in Arp, Keys, Lead gives Keys, Arp, Lead.
                              for (int i = list.size(); --i >= 0;)
                                  if (list[i] == name)
                                      list.remove (i);
                              list.insert (0, name);
                              // New names enter at the front, so the ones dropped here are those
                              // recorded longest ago.
                              while (list.size() > maxPresets)
                                  list.remove (list.size() - 1);
                              return true;
                          });
}

ReceiverNamePresets::SaveOutcome ReceiverNamePresets::remove (int index)
{
    if (index < 0 || index >= presets.size())
        return SaveOutcome::unchanged;
    // The name is noted before the list is read again, because the index may no longer fit: if
    // another Receiver has put a name in front, entry 2 is now entry 3.
    const auto name = presets[index];
    return changeAndSave ([&name] (juce::StringArray& list)
                          {
                              const int current = list.indexOf (name);
                              // Already gone from the shared list, so nothing is written.
                              if (current < 0)
                                  return false;
                              list.remove (current);
                              return true;
                          });
}

// Called with the lock held by changeAndSave(); it does not take the lock itself.
bool ReceiverNamePresets::save() const
{
    file.getParentDirectory().createDirectory();
    juce::Array<juce::var> list;
    for (const auto& name : presets)
        list.add (name);
    // The var made from this pointer below holds a counted reference and frees the object, so
    // there is no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("presets", list);
    // JUCE writes to a temporary file and then swaps it in, so the constructor, which reads
    // without the lock, does not meet a half-written list.
    if (file.replaceWithText (juce::JSON::toString (juce::var (object)), false, false, "\r\n"))
        return true;
    QuilloLog::write ("ReceiverNamePresets: could not write " + file.getFullPathName());
    return false;
}

#include "app/settings/SettingsFileStore.h"

#include "app/json/JsonFile.h"
#include "app/json/JsonReader.h"
#include "app/locks/NamedLock.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "app/text/Utf8Text.h"

namespace quillo
{
namespace
{
    juce::var emptyObject()
    {
        return juce::var (new juce::DynamicObject());
    }
} // namespace

SettingsFileStore::SettingsFileStore (juce::File settingsFile) : file (std::move (settingsFile)) {}

SettingsFileStore::Parsed SettingsFileStore::parse() const
{
    juce::var parsed;
    const auto result = quillo::json::parse (quillo::text::loadTextFile (file), parsed);
    if (result.wasOk() && parsed.getDynamicObject() != nullptr)
        return { parsed, {} };
    return { {}, result.getErrorMessage() };
}

juce::var SettingsFileStore::load() const
{
    if (! file.existsAsFile())
        return emptyObject();

    if (auto parsed = parse(); ! parsed.object.isVoid())
        return parsed.object;

    // Quarantine under the lock: a writer must not replace the file between our
    // look at it and the move, or its good file would be moved aside instead.
    juce::var result = emptyObject();
    underLock ([&]
    {
        if (! file.existsAsFile())
            return;
        auto again = parse();
        if (! again.object.isVoid())
            result = again.object;
        else
            quarantine (again.error);
    });
    return result;
}

juce::File SettingsFileStore::moveAside (const juce::File& unreadable)
{
    // Never over an earlier quarantined file, even one that appears meanwhile.
    for (int attempt = 0; attempt < 3 && unreadable.existsAsFile(); ++attempt)
    {
        const auto target = quarantineNameFor (unreadable, juce::Time::currentTimeMillis());
        if (platform::renameWithoutReplacing (unreadable, target))
            return target;
    }
    return {};
}

void SettingsFileStore::quarantine (const juce::String& parserError) const
{
    const auto target = moveAside (file);
    if (target != juce::File())
    {
        QuilloLog::write ("QuilloSettings: quarantined unreadable settings.json to " + target.getFileName() + " - " + parserError);
        if (! JsonFile::replaceWithText (file, "{}"))
            QuilloLog::write ("QuilloSettings: failed to write fresh settings.json after quarantine");
    }
    else if (file.existsAsFile())
    {
        QuilloLog::write ("QuilloSettings: failed to quarantine unreadable settings.json - " + parserError);
    }
}

juce::File SettingsFileStore::quarantineNameFor (const juce::File& settingsFile, juce::int64 nowMs)
{
    // Named like the framework's free sibling names, with the blank before the
    // bracket that JUCE 7 leaves out.
    const auto name = settingsFile.getFileName();
    const auto suffix = ".corrupt-" + juce::String (nowMs);
    auto candidate = settingsFile.getSiblingFile (name + suffix);
    for (int number = 2; candidate.exists(); ++number)
        candidate = settingsFile.getSiblingFile (name + " (" + juce::String (number) + ")" + suffix);
    return candidate;
}

void SettingsFileStore::write (const juce::var& object) const
{
    if (object.getDynamicObject() == nullptr)
    {
        // Anything but an object would leave a file that every reader quarantines.
        QuilloLog::write ("QuilloSettings: refusing to write settings.json - the value is not an object");
        return;
    }

    underLock ([&]
    {
        if (file.existsAsFile())
        {
            if (auto current = parse(); current.object.isVoid() && file.existsAsFile())
            {
                QuilloLog::write ("QuilloSettings: refusing to overwrite unreadable settings.json - " + current.error);
                return;
            }
        }

        if (! JsonFile::write (file, object))
            QuilloLog::write ("QuilloSettings: failed to write settings.json");
    });
}

void SettingsFileStore::update (const std::function<void (juce::DynamicObject&)>& change) const
{
    underLock ([&]
    {
        auto object = load();
        change (*object.getDynamicObject());
        write (object);
    });
}

void SettingsFileStore::underLock (const std::function<void()>& step) const
{
    // Inner steps of one change run under the outer step's lock (or its failure).
    static thread_local int depth = 0;
    if (depth > 0)
    {
        step();
        return;
    }

    const juce::ScopedValueSetter<int> nested (depth, depth + 1);
    const auto lockFile = NamedLock::lockFileFor (file.getParentDirectory(), "QuilloSettings");
    const ScopedNamedLock lock (NamedLock::forFile (lockFile), lockTimeoutMs);
    if (! lock.isEntered())
        QuilloLog::write ("QuilloSettings: settings lock not entered, going on without it");
    step();
}
} // namespace quillo

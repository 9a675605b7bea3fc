#include "app/platform/UserFolders.h"

#include "app/text/Utf8Text.h"

#include <cstdlib>
#include <cstring>

namespace quillo::platform
{
namespace
{
    const char* const productFolderName = "Quillo";

    juce::File homeFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    // An XDG base-directory variable counts only when it holds an absolute path.
    juce::File xdgFolder (const char* variable, const char* homeRelativeDefault)
    {
        // A path that is not valid UTF-8 cannot be named as a juce::File.
        if (const char* value = std::getenv (variable);
            value != nullptr && value[0] == '/' && text::isValidUtf8 (value, std::strlen (value)))
            return juce::File (juce::String::fromUTF8 (value));
        return homeFolder().getChildFile (homeRelativeDefault);
    }

    // One entry of "user-dirs.dirs": XDG_MUSIC_DIR="$HOME/Music" or an absolute path.
    juce::File userDirFromConfig (const juce::String& key)
    {
        const auto config = xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("user-dirs.dirs");
        if (! config.existsAsFile())
            return {};

        for (auto line : juce::StringArray::fromLines (text::loadTextFile (config)))
        {
            line = line.trim();
            if (! line.startsWith (key + "="))
                continue;

            auto value = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
            if (value.startsWith ("$HOME"))
            {
                const auto rest = value.substring (5);
                if (rest.isNotEmpty() && ! rest.startsWithChar ('/'))
                    continue;
                value = homeFolder().getFullPathName() + rest;
            }
            if (! value.startsWithChar ('/'))
                continue;

            const juce::File folder (value);
            // xdg-user-dirs writes the home folder itself for a disabled entry.
            if (folder == homeFolder())
                return {};
            return folder;
        }
        return {};
    }

    juce::File userFolder (const char* key, const char* fallbackName)
    {
        if (auto folder = userDirFromConfig (key); folder != juce::File())
            return folder;
        return homeFolder().getChildFile (fallbackName);
    }
} // namespace

juce::File userDataFolder()
{
    return xdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile (productFolderName);
}

juce::File userCacheFolder()
{
    return xdgFolder ("XDG_CACHE_HOME", ".cache").getChildFile (productFolderName);
}

juce::File systemDataFolder()
{
    juce::String first = "/usr/local/share";
    if (const char* dirs = std::getenv ("XDG_DATA_DIRS"); dirs != nullptr)
    {
        const auto entry = text::decodeUtf8Replacing (dirs).upToFirstOccurrenceOf (":", false, false);
        if (entry.startsWithChar ('/'))
            first = entry;
    }
    return juce::File (first).getChildFile (productFolderName);
}

juce::File desktopAppsFolder()
{
    return xdgFolder ("XDG_CONFIG_HOME", ".config");
}

juce::String environmentText (const char* name)
{
    const char* value = std::getenv (name);
    if (value == nullptr || ! text::isValidUtf8 (value, std::strlen (value)))
        return {};
    return juce::String::fromUTF8 (value);
}

juce::File userMusicFolder()
{
    return userFolder ("XDG_MUSIC_DIR", "Music");
}

juce::File userDownloadsFolder()
{
    return userFolder ("XDG_DOWNLOAD_DIR", "Downloads");
}

juce::File userDesktopFolder()
{
    return userFolder ("XDG_DESKTOP_DIR", "Desktop");
}
} // namespace quillo::platform

#include "app/platform/UserFolders.h"

#include "app/paths/FolderPath.h"
#include "app/text/Utf8Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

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

    // The value of an entry as the shell reads it: inside double quotes a backslash
    // keeps only "$", "`", '"' and itself from their meaning, elsewhere any character.
    // Reading stops at the closing quote. Bytes, since the file's need not be UTF-8.
    std::string shellWord (const std::string& value)
    {
        std::string word;
        bool quoted = false;
        for (size_t i = 0; i < value.size(); ++i)
        {
            const char c = value[i];
            if (c == '"')
            {
                if (quoted)
                    break;
                quoted = true;
            }
            else if (c == '\\' && i + 1 < value.size()
                     && (! quoted || (value[i + 1] != '\0' && std::strchr ("$`\"\\", value[i + 1]) != nullptr)))
            {
                word += value[++i];
            }
            else
            {
                word += c;
            }
        }
        return word;
    }

    std::string trimmedBytes (const std::string& text)
    {
        const auto first = text.find_first_not_of (" \t\r");
        if (first == std::string::npos)
            return {};
        return text.substr (first, text.find_last_not_of (" \t\r") - first + 1);
    }

    // One entry of "user-dirs.dirs": XDG_MUSIC_DIR="$HOME/Music" or an absolute path,
    // shell-escaped as xdg-user-dirs-update writes it.
    juce::File userDirFromConfig (const juce::String& key)
    {
        const auto config = xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("user-dirs.dirs");
        juce::MemoryBlock bytes;
        if (! config.existsAsFile() || ! config.loadFileAsData (bytes))
            return {};

        const auto prefix = key.toStdString() + "=";
        const std::string content ((const char*) bytes.getData(), bytes.getSize());
        const size_t byteOrderMark = content.rfind ("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
        for (size_t start = byteOrderMark; start < content.size();)
        {
            const auto end = std::min (content.find ('\n', start), content.size());
            const auto line = trimmedBytes (content.substr (start, end - start));
            start = end + 1;
            if (line.rfind (prefix, 0) != 0)
                continue;

            auto value = trimmedBytes (line.substr (prefix.size()));
            const bool quoted = ! value.empty() && value[0] == '"';
            // Only an unescaped $HOME names the home folder.
            const std::string homeVariable = quoted ? "\"$HOME" : "$HOME";
            const bool inHome = value.rfind (homeVariable, 0) == 0;
            if (inHome)
                value = (quoted ? "\"" : "") + value.substr (homeVariable.size());
            const auto path = shellWord (value);

            // A name that is not valid UTF-8 cannot be named as a juce::File, nor one holding U+0000.
            if (! text::isValidUtf8 (path.data(), path.size()) || path.find ('\0') != std::string::npos)
                return {};
            auto text = juce::String::fromUTF8 (path.data(), (int) path.size());
            if (inHome)
            {
                if (text.isNotEmpty() && ! text.startsWithChar ('/'))
                    continue;
                text = homeFolder().getFullPathName() + text;
            }
            if (! text.startsWithChar ('/'))
                continue;

            const auto folder = FolderPath::normalised (text);
            // xdg-user-dirs writes the home folder itself for a disabled entry.
            if (folder == FolderPath::normalised (homeFolder().getFullPathName()))
                return {};
            return juce::File (folder);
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

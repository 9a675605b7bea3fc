/*
 * Locates the data folders of the two clients, tells whether their configuration already runs the
 * helper program, and keeps the stamps of their last contact. inspect combines these checks: it
 * takes the folders from Roots and passes each configuration file through hasEntry, which runs the
 * same editor that connecting uses and keeps just its verdict. Detection and writing thus share
 * one rule for what counts as current. Stamps are small text files named by appKey;
 * prepareSeenFiles creates them and lastSeen reads them.
 */
#include "ui/settings/AiClients.h"

#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "app/platform/UserFolders.h"
#include "ui/settings/ClaudeConfigEdit.h"
#include "ui/settings/CodexConfigEdit.h"

#include <cstdlib>

namespace quillo::ai
{
juce::String displayName (App app)
{
    return app == App::Claude ? "Claude" : "ChatGPT / Codex";
}

// Also the stamp's file name: after a change here, lastSeen no longer finds the stamp stored under
// the old key and returns 0.
juce::String appKey (App app)
{
    return app == App::Claude ? "claude" : "chatgpt";
}

juce::String configFileName (App app)
{
    return app == App::Claude ? "claude_desktop_config.json" : "config.toml";
}

juce::String statusText (Result::Status status)
{
    switch (status)
    {
        case Result::ok: return "ok";
        case Result::already: return "already";
        case Result::notfound: return "notfound";
        case Result::nohelper: return "nohelper";
        case Result::failed: break;
    }
    return "failed";
}

Roots Roots::system()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    Roots roots;
    roots.appSupport = platform::desktopAppsFolder();
    const auto codex = platform::environmentText ("CODEX_HOME");
    // A relative or empty value falls through to `.codex` in the home folder, because juce::File
    // needs an absolute path. For "~/work/codex" the substring keeps the slash, so a home of
    // /home/u gives /home/u/work/codex.
    if (codex.startsWithChar ('/'))
        roots.codexHome = juce::File (codex);
    else if (codex.startsWithChar ('~'))
        roots.codexHome = juce::File (home.getFullPathName() + codex.substring (1));
    else
        roots.codexHome = home.getChildFile (".codex");
    return roots;
}

bool helperInstalled (const juce::File& helperFile)
{
    return helperFile.existsAsFile();
}

juce::Array<juce::File> claudeFolders (const Roots& roots, juce::StringArray* checked)
{
    const auto folder = roots.appSupport.getChildFile ("Claude");
    if (checked != nullptr)
        checked->add (folder.getFullPathName());
    // Either file is proof enough that the app has used the folder. With just config.json present
    // the client counts as found but has no entry yet, and connecting creates the missing
    // configuration file.
    if (folder.getChildFile ("claude_desktop_config.json").existsAsFile() || folder.getChildFile ("config.json").existsAsFile())
        return { folder };
    return {};
}

bool hasClaudeExtension (const juce::File& claudeFolder)
{
    // Names are bytes here: "quillo" is ASCII, so a byte-wise case-blind search is exact.
    const auto extensions = claudeFolder.getChildFile ("Claude Extensions");
    for (const auto& entry : platform::readFolder (extensions.getFullPathName().toStdString()))
    {
        if (! entry.isDirectory)
            continue;
        std::string lower = entry.name;
        for (auto& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = (char) (c - 'A' + 'a');
        // A match anywhere in the name counts, so a folder called "local.Quillo-mcp" is
        // recognised; plain files were skipped above.
        if (lower.find ("quillo") != std::string::npos)
            return true;
    }
    return false;
}

namespace detail
{
    bool loadBytes (const juce::File& file, std::string& bytes)
    {
        juce::MemoryBlock block;
        if (! file.existsAsFile() || ! file.loadFileAsData (block))
            return false;
        // An empty file is a success with empty text, which callers can tell from a failed read.
        // The block may have no data pointer then, so none is passed to std::string.
        bytes = block.getSize() == 0 ? std::string() : std::string ((const char*) block.getData(), block.getSize());
        return true;
    }

    bool hasEntry (const juce::File& configFile, const juce::String& commandPath, Editor editor)
    {
        std::string bytes;
        if (! loadBytes (configFile, bytes))
            return false;
        bool alreadyPresent = false;
        juce::String error;
        // A dry run: the edited text and the error are dropped. A file the editor rejects leaves
        // the flag false and so reads as not connected.
        editor (bytes, commandPath, alreadyPresent, error);
        return alreadyPresent;
    }
} // namespace detail

AppState inspect (App app, const juce::File& helperFile, const Roots& roots)
{
    const auto command = helperFile.getFullPathName();
    AppState state;
    if (app == App::ChatGpt)
    {
        if (roots.codexHome == juce::File() || ! roots.codexHome.isDirectory())
            return state;
        // The folder alone makes the client found; without a config.toml, hasEntry returns false
        // and the row offers to connect.
        state.found = true;
        state.connected = detail::hasEntry (roots.codexHome.getChildFile ("config.toml"), command, &withCodexEntry);
        state.needsConnect = ! state.connected;
        return state;
    }

    for (const auto& folder : claudeFolders (roots))
    {
        state.found = true;
        const bool extension = hasClaudeExtension (folder);
        const bool entry = detail::hasEntry (folder.getChildFile ("claude_desktop_config.json"), command, &withClaudeEntry);
        // The flags add up over the folders, so one folder with an entry and another without would
        // set both connected and needsConnect. An extension counts as a connection even with no
        // entry in the file.
        state.connected = state.connected || extension || entry;
        state.needsConnect = state.needsConnect || (! extension && ! entry);
        state.oldExtension = state.oldExtension || extension;
    }
    return state;
}

namespace
{
    juce::File stampFile (const juce::File& dataFolder, const juce::String& key)
    {
        return dataFolder.getChildFile ("mcp_clients").getChildFile (key);
    }
} // namespace

int64_t lastSeen (const juce::File& dataFolder, App app)
{
    std::string text;
    if (! detail::loadBytes (stampFile (dataFolder, appKey (app)), text))
        return 0;
    // Text without leading digits converts to 0, so an unusable stamp, a fresh "0" and a missing
    // file all mean no contact yet.
    return (int64_t) std::atoll (text.c_str());
}

// Failures are ignored: a stamp that could not be created reads as 0 in lastSeen, the same as a
// new one.
void prepareSeenFiles (const juce::File& dataFolder)
{
    for (const auto app : { App::Claude, App::ChatGpt })
    {
        const auto file = stampFile (dataFolder, appKey (app));
        if (file.existsAsFile())
            continue;
        // Exclusive, so a stamp the tool program writes meanwhile is never reset.
        if (platform::createFolderTree (file.getParentDirectory()))
            platform::createFileExclusively (file, "0", 1, 0644);
    }
}
} // namespace quillo::ai

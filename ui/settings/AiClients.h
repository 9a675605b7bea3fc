#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// The two AI desktop clients that can start the tool program, where their data
// lives, whether their configuration already runs the installed tool program,
// and when each last talked to it. Nothing is cached: every call reads the disk
// (and Roots::system the environment) again. Message thread in practice.
namespace quillo::ai
{
enum class App
{
    Claude = 0,
    ChatGpt = 1
};

juce::String displayName (App app); // "Claude", "ChatGPT / Codex"
juce::String appKey (App app);      // "claude", "chatgpt": stamps, logs, events

// The folders client data is looked up in.
struct Roots
{
    juce::File appSupport; // where desktop apps keep their data
    juce::File codexHome;  // Codex's own folder

    // This user's roots. CODEX_HOME counts only when it begins with "/" or "~".
    static Roots system();
};

struct AppState
{
    bool found = false;
    bool connected = false;
    bool oldExtension = false; // Claude only
    bool needsConnect = false;
};

// The outcome of one connect attempt.
struct Result
{
    enum Status
    {
        ok = 0,
        already = 1,
        notfound = 2,
        nohelper = 3,
        failed = 4
    };

    Status status = failed;
    juce::StringArray filesUsed;
    juce::StringArray foldersChecked;
    juce::String detail;
};

// "ok", "already", "notfound", "nohelper"; anything above prints as "failed".
juce::String statusText (Result::Status status);

// The configuration file's name inside a client folder.
juce::String configFileName (App app);

AppState inspect (App app, const juce::File& helperFile, const Roots& roots);

// Milliseconds since 1970 of the client's last contact; 0 without a stamp.
int64_t lastSeen (const juce::File& dataFolder, App app);
// Creates missing stamps holding "0"; never overwrites one.
void prepareSeenFiles (const juce::File& dataFolder);

// The Claude data folders that qualify; every folder looked at is added to checked.
juce::Array<juce::File> claudeFolders (const Roots& roots, juce::StringArray* checked = nullptr);
// An old extension of the product installed in that Claude data folder.
bool hasClaudeExtension (const juce::File& claudeFolder);

// Whether the tool program is installed as a file.
bool helperInstalled (const juce::File& helperFile);

namespace detail
{
    // The whole file as bytes; false when it is missing, a folder or unreadable.
    bool loadBytes (const juce::File& file, std::string& bytes);

    using Editor = std::string (*) (const std::string&, const juce::String&, bool&, juce::String&);
    // The file exists, is readable and the editor finds the entry current; writes nothing.
    bool hasEntry (const juce::File& configFile, const juce::String& commandPath, Editor editor);
} // namespace detail
} // namespace quillo::ai

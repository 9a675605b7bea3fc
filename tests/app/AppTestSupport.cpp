#include "tests/app/AppTestSupport.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "app/platform/SystemInfo.h"
#include "tests/support/ChildProcessPipe.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace quillo::test
{
ScopedEnv::ScopedEnv (const char* variable, std::optional<std::string> value) : name (variable)
{
    if (const char* old = std::getenv (variable))
        previous = old;
    if (value)
        ::setenv (variable, value->c_str(), 1);
    else
        ::unsetenv (variable);
}

ScopedEnv::~ScopedEnv()
{
    if (previous)
        ::setenv (name.c_str(), previous->c_str(), 1);
    else
        ::unsetenv (name.c_str());
}

juce::File freshFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("scratch").getChildFile (name);
    std::error_code ignored; // by bytes: the framework's listing cannot take bad file names
    std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
    folder.createDirectory();
    return folder;
}

TmpfsFolder::TmpfsFolder (const juce::String& name)
{
    const juce::File shm ("/dev/shm");
    if (! shm.isDirectory())
        return;
    const auto candidate = shm.getChildFile ("quillo-test-" + juce::String (juce::Uuid().toString())).getChildFile (name);
    if (candidate.createDirectory())
        folder = candidate;
}

TmpfsFolder::~TmpfsFolder()
{
    if (folder != juce::File())
        folder.getParentDirectory().deleteRecursively();
}

ScopedNoReplaceErrors::ScopedNoReplaceErrors (int linkError, int exclusiveRenameError)
{
    platform::injectNoReplaceErrors (linkError, exclusiveRenameError);
}

ScopedNoReplaceErrors::~ScopedNoReplaceErrors()
{
    platform::injectNoReplaceErrors (0, 0);
}

std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    if (block.getSize() == 0)
        return {};
    return std::string ((const char*) block.getData(), block.getSize());
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    // replaceWithData deletes the file for no bytes.
    file.deleteFile();
    file.create();
    file.appendData (bytes.data(), bytes.size());
}

void resizeFile (const juce::File& file, juce::int64 size)
{
    if (! file.existsAsFile())
        file.create();
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) size);
}

namespace
{
    bool isStamp (const juce::String& text)
    {
        if (text.length() < 12)
            return false;
        for (int i = 0; i < 12; ++i)
        {
            const auto expected = i == 2 || i == 5 ? ':' : i == 8 ? '.' : '0';
            const auto c = text[i];
            if (expected == '0' ? ! juce::CharacterFunctions::isDigit (c) : c != expected)
                return false;
        }
        return true;
    }

    // "7 Mar 2026 9:05:03"
    bool isHeaderDate (const juce::String& text)
    {
        static const juce::StringArray months { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
        const auto parts = juce::StringArray::fromTokens (text, " ", {});
        if (parts.size() != 4 || ! months.contains (parts[1]) || parts[2].length() != 4 || ! parts[2].containsOnly ("0123456789"))
            return false;
        const auto day = parts[0].getIntValue();
        const auto clock = juce::StringArray::fromTokens (parts[3], ":", {});
        return day >= 1 && day <= 31 && ! parts[0].startsWith ("0") && clock.size() == 3 && clock[0].getIntValue() < 24
               && ! (clock[0].length() > 1 && clock[0].startsWith ("0")) && clock[1].length() == 2 && clock[2].length() == 2;
    }
} // namespace

std::string maskLogText (const juce::String& text)
{
    const juce::String headerStart = "Quillo Plugin Log | started ";
    const auto headerEnd = " | " + quillo::platform::operatingSystemText();

    juce::StringArray lines;
    lines.addTokens (text, "\n", {});
    for (auto& line : lines)
    {
        if (isStamp (line))
            line = "T" + line.substring (12);
        else if (line.startsWith (headerStart) && line.endsWith (headerEnd)
                 && isHeaderDate (line.substring (headerStart.length(), line.length() - headerEnd.length())))
            line = "HEADER";
    }
    return lines.joinIntoString ("\n").toStdString();
}

juce::StringArray logLinesContaining (const juce::String& needle)
{
    juce::StringArray lines;
    lines.addLines (QuilloLog::getLogFile().loadFileAsString());
    juce::StringArray found;
    for (const auto& line : lines)
        if (line.contains (needle))
            found.add (line);
    return found;
}

LogSince::LogSince() : start (QuilloLog::getLogFile().getSize()) {}

juce::String LogSince::text() const
{
    const auto all = QuilloLog::getLogFile().loadFileAsString();
    return all.substring ((int) juce::jmin ((juce::int64) all.length(), start));
}

bool runAsUnprivilegedUser (const std::string& gtestFilter, const std::vector<std::string>& environment)
{
    char self[4096] = {};
    const auto length = ::readlink ("/proc/self/exe", self, sizeof (self) - 1);
    if (length <= 0)
        return false;
    auto childEnvironment = environment;
    childEnvironment.push_back ("TMPDIR=/tmp");
    ChildProcessPipe child;
    if (! child.start ("/usr/bin/setpriv",
                       { "--reuid=65534", "--regid=65534", "--clear-groups", std::string (self, (size_t) length),
                         "--gtest_filter=" + gtestFilter },
                       childEnvironment))
        return false;
    child.closeStdin();
    bool passed = false;
    while (auto line = child.readLine (std::chrono::seconds (120)))
        passed = passed || line->rfind ("[       OK ] " + gtestFilter, 0) == 0;
    return child.waitForExit (std::chrono::seconds (60)) == std::optional<int> (0) && passed;
}

std::optional<int> runChildTest (const std::string& gtestFilter, const std::vector<std::string>& environment)
{
    char self[4096] = {};
    const auto length = ::readlink ("/proc/self/exe", self, sizeof (self) - 1);
    if (length <= 0)
        return std::nullopt;

    const auto dataHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    auto childEnvironment = environment;
    childEnvironment.push_back ("QUILLO_TEST_DATA_HOME=" + dataHome.getFullPathName().toStdString());

    ChildProcessPipe child;
    if (! child.start (std::string (self, (size_t) length), { "--gtest_filter=" + gtestFilter }, childEnvironment))
        return std::nullopt;
    child.closeStdin();
    // Drain the child's output (so it never blocks on a full pipe) and make sure
    // its test really ran rather than skipped.
    bool ran = false;
    while (auto line = child.readLine (std::chrono::seconds (120)))
        ran = ran || line->rfind ("[       OK ]", 0) == 0 || line->rfind ("[  FAILED  ]", 0) == 0;
    const auto exitCode = child.waitForExit (std::chrono::seconds (120));
    if (exitCode && *exitCode == 0 && ! ran)
        return -1;
    return exitCode;
}

std::string childRole()
{
    const char* role = std::getenv ("QUILLO_TEST_CHILD_ROLE");
    const char* dataHome = std::getenv ("QUILLO_TEST_DATA_HOME");
    if (role == nullptr || dataHome == nullptr)
        return {};
    ::setenv ("XDG_DATA_HOME", dataHome, 1);
    return role;
}
} // namespace quillo::test

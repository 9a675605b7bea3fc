/*
 * Runs connect and inspect on real files in folders made for each test, then checks both the
 * returned Result and what is left on disk. Clients supplies the paths, and each test creates just
 * the files its case needs. The folder listings matter as much as the file contents, because they
 * reveal a leftover staged file or an unwanted safety copy. Failures are forced in three ways: a
 * folder in a file's place, a hook that deletes a staged file, and a child process without root
 * rights. The remaining tests cover the folders taken from the environment and the stamps that
 * record when a client was last seen.
 */
#include "ui/settings/AiConnect.h"

#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileSystem.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

using quillo::ai::App;
using quillo::ai::Result;
using quillo::test::readBytes;
using quillo::test::writeBytes;

namespace
{
// A private set of client folders, a data folder and an installed tool program.
struct Clients
{
    // Derives paths and creates neither the client folders nor the tool program, so a test starts
    // with both missing and adds what it needs. The name keeps the folders of different tests
    // apart.
    explicit Clients (const juce::String& name)
    {
        const auto base = quillo::test::freshFolder ("ai-" + name);
        roots.appSupport = base.getChildFile ("config");
        roots.codexHome = base.getChildFile ("codex");
        dataFolder = base.getChildFile ("data");
        helper = dataFolder.getChildFile ("bin/QuilloMCP");
    }

    void installHelper() const { writeBytes (helper, "#!/bin/sh\n"); }
    juce::File claude() const { return roots.appSupport.getChildFile ("Claude"); }
    juce::File claudeConfig() const { return claude().getChildFile ("claude_desktop_config.json"); }
    Result connect (App app) const { return quillo::ai::connect (app, helper, roots, dataFolder); }

    quillo::ai::Roots roots;
    juce::File dataFolder, helper;
};

// Lists one level, hidden entries included, and does not follow links. Sorting makes the result
// independent of the order in which the file system returns names, so it can be compared with a
// fixed list.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

TEST (AiConnectTest, AMissingToolProgramComesBeforeAMissingClient)
{
    // Both the tool program and the client folder are missing here, so the status shows which
    // check wins. The folder looked at is reported all the same.
    const Clients c ("nohelper");
    auto result = c.connect (App::Claude);
    EXPECT_EQ (result.status, Result::nohelper);
    EXPECT_EQ (result.detail, "the Quillo helper program is missing");
    EXPECT_EQ (result.foldersChecked, juce::StringArray (c.claude().getFullPathName()));

    // With the tool program in place, the missing client folder becomes the reason.
    c.installHelper();
    result = c.connect (App::ChatGpt);
    EXPECT_EQ (result.status, Result::notfound);
    EXPECT_EQ (result.detail, "no ChatGPT / Codex data folder found");
    EXPECT_EQ (result.foldersChecked, juce::StringArray (c.roots.codexHome.getFullPathName()));
    // The attempt leaves both stamps behind, holding 0.
    EXPECT_EQ (readBytes (c.dataFolder.getChildFile ("mcp_clients/claude")), "0");
    EXPECT_EQ (readBytes (c.dataFolder.getChildFile ("mcp_clients/chatgpt")), "0");
}

TEST (AiConnectTest, ASymlinkedConfigIsEditedThroughItsTargetKeepingLinkAndMode)
{
    const Clients c ("symlink");
    c.installHelper();
    // The real file has another name and another folder than the link. This shows on which side
    // each result lands: the safety copy goes beside the target, while filesUsed names the link.
    const auto real = quillo::test::freshFolder ("ai-symlink-real").getChildFile ("settings.json");
    const std::string old = "{\"a\": 1, \"mcpServers\": {\"quillo\": {\"command\": \"/old\"}}}\n";
    writeBytes (real, old);
    ASSERT_TRUE (quillo::platform::setPermissions (real, 0600));
    ASSERT_TRUE (c.claude().createDirectory());
    ASSERT_TRUE (real.createSymbolicLink (c.claudeConfig(), true));

    // An entry for quillo exists, but its command is /old and not the helper, so the client counts
    // as found and still in need of connecting.
    const auto state = quillo::ai::inspect (App::Claude, c.helper, c.roots);
    EXPECT_TRUE (state.found);
    EXPECT_TRUE (state.needsConnect);
    EXPECT_FALSE (state.connected);

    const auto result = c.connect (App::Claude);
    EXPECT_EQ (result.status, Result::ok) << result.detail;
    EXPECT_EQ (result.filesUsed, juce::StringArray (c.claudeConfig().getFullPathName()));
    EXPECT_TRUE (c.claudeConfig().isSymbolicLink());
    // The new command is the one difference. The member "a", the spacing and the final line break
    // have to come through unchanged.
    EXPECT_EQ (readBytes (real), "{\"a\": 1, \"mcpServers\": {\"quillo\": {\"command\": \"" + c.helper.getFullPathName().toStdString() + "\"}}}\n");
    EXPECT_EQ (quillo::platform::permissionBits (real), 0600);
    const auto backup = real.getSiblingFile ("settings.json.bak-quillo");
    EXPECT_EQ (readBytes (backup), old);
    EXPECT_EQ (quillo::platform::permissionBits (backup), 0600);
    // Exactly two names: a staged file left beside the target would be a third.
    EXPECT_EQ (namesIn (real.getParentDirectory()), juce::StringArray ("settings.json", "settings.json.bak-quillo"));
    EXPECT_TRUE (quillo::ai::inspect (App::Claude, c.helper, c.roots).connected);
}

TEST (AiConnectTest, AReplacedConfigKeepsItsModeAndTheKeysOfOtherServers)
{
    // The modes are octal literals, but juce::String prints them in decimal, so 0600, 0640 and
    // 0604 give the folders mode-384, mode-416 and mode-388. Each pass thus works on its own
    // files.
    for (const int mode : { 0600, 0640, 0604 })
    {
        const Clients c ("mode-" + juce::String (mode));
        c.installHelper();
        const std::string old = "{\"mcpServers\": {\"other\": {\"env\": {\"KEY\": \"s3cret\"}}}}\n";
        writeBytes (c.claudeConfig(), old);
        ASSERT_TRUE (quillo::platform::setPermissions (c.claudeConfig(), mode));

        const auto result = c.connect (App::Claude);
        ASSERT_EQ (result.status, Result::ok) << result.detail;
        const auto text = juce::String (readBytes (c.claudeConfig()));
        EXPECT_TRUE (text.contains ("\"s3cret\"")) << text;
        EXPECT_TRUE (text.contains (c.helper.getFullPathName())) << text;
        EXPECT_EQ (quillo::platform::permissionBits (c.claudeConfig()), mode);
        const auto backup = c.claude().getChildFile ("claude_desktop_config.json.bak-quillo");
        EXPECT_EQ (readBytes (backup), old);
        // The safety copy holds the other server's key too, so a wider mode on it would expose
        // what the config's own mode protects.
        EXPECT_EQ (quillo::platform::permissionBits (backup), mode);
        EXPECT_EQ (namesIn (c.claude()), juce::StringArray ("claude_desktop_config.json", "claude_desktop_config.json.bak-quillo"));
    }
}

TEST (AiConnectTest, AlreadyCurrentWritesNothing)
{
    const Clients c ("already");
    c.installHelper();
    // The folder alone makes the client count as found; config.toml is left out on purpose so that
    // the first connect has to create it.
    ASSERT_TRUE (c.roots.codexHome.createDirectory());
    const auto config = c.roots.codexHome.getChildFile ("config.toml");
    ASSERT_EQ (c.connect (App::ChatGpt).status, Result::ok);
    // A file that was missing is created without a safety copy.
    EXPECT_EQ (readBytes (config), "[mcp_servers.quillo]\ncommand = '" + c.helper.getFullPathName().toStdString() + "'\n");
    const auto before = namesIn (c.roots.codexHome);
    EXPECT_EQ (before, juce::StringArray ("config.toml"));

    // The second attempt finds its own entry and stops before any write. An unchanged listing also
    // rules out a safety copy made for nothing.
    const auto result = c.connect (App::ChatGpt);
    EXPECT_EQ (result.status, Result::already);
    EXPECT_EQ (namesIn (c.roots.codexHome), before);
}

TEST (AiConnectTest, AToolProgramPathAboveTheBasicPlaneStaysConnected)
{
    // The four escaped bytes are one character outside the Basic Multilingual Plane, which takes
    // two units in UTF-16. A path damaged on its way through the JSON text would no longer equal
    // the helper's path.
    const Clients c (juce::String::fromUTF8 ("emoji-\xF0\x9F\x8E\xB9"));
    c.installHelper();
    ASSERT_TRUE (c.claude().createDirectory());
    writeBytes (c.claudeConfig(), "{}");

    EXPECT_EQ (c.connect (App::Claude).status, Result::ok);
    EXPECT_TRUE (quillo::ai::inspect (App::Claude, c.helper, c.roots).connected);
    // If the path read back differently, this attempt would rewrite the file and report ok again.
    EXPECT_EQ (c.connect (App::Claude).status, Result::already);
}

TEST (AiConnectTest, AFailedSafetyCopyLeavesTheOriginalByteIdentical)
{
    const Clients c ("forced");
    c.installHelper();
    // The byte order mark, the uneven spacing and the CRLF ending would not survive a parse and
    // rewrite, so equal bytes afterwards mean the file was left alone.
    const std::string old = "\xEF\xBB\xBF{ \"keep\" : [1,2] }\r\n";
    writeBytes (c.claudeConfig(), old);
    // A folder holding a file stands where the safety copy goes.
    writeBytes (c.claude().getChildFile ("claude_desktop_config.json.bak-quillo/inside"), "x");

    // A folder that is not empty cannot be replaced by renaming a file onto it. The safety copy
    // comes first, so its failure ends the attempt before the config is replaced.
    const auto result = c.connect (App::Claude);
    EXPECT_EQ (result.status, Result::failed);
    EXPECT_EQ (result.detail, "the safety copy could not be created");
    EXPECT_EQ (readBytes (c.claudeConfig()), old);
    EXPECT_EQ (namesIn (c.claude()), juce::StringArray ("claude_desktop_config.json", "claude_desktop_config.json.bak-quillo"));
}

// Deletes the second staged file (the new config; the first is the safety copy), so its rename fails.
int aiConnectStagedFiles = 0;
// Runs for each staged file and counts in the global above. The test has to set that count to 0
// first: starting from 2, the next file would be number 3 and nothing would be deleted.
void loseTheNewAiConfig (const juce::File& staged)
{
    if (++aiConnectStagedFiles == 2)
        staged.deleteFile();
}

TEST (AiConnectTest, AFailedReplacementKeepsTheOriginalAndItsSafetyCopy)
{
    const Clients c ("replace");
    c.installHelper();
    ASSERT_TRUE (c.roots.codexHome.createDirectory());
    const auto config = c.roots.codexHome.getChildFile ("config.toml");
    const std::string old = "model = 'x'\r\n[mcp_servers.other]\r\ncommand = '/other'\r\n";
    writeBytes (config, old);

    aiConnectStagedFiles = 0;
    // The hook is static and outlives this test's objects. It is taken out straight after connect,
    // before any check, so that it cannot delete a file staged by a later test.
    quillo::TemporaryFiles::Staged::setPlaceHook (loseTheNewAiConfig);
    const auto result = c.connect (App::ChatGpt);
    quillo::TemporaryFiles::Staged::setPlaceHook (nullptr);

    EXPECT_EQ (result.status, Result::failed);
    EXPECT_EQ (result.detail, "the file could not be replaced");
    EXPECT_EQ (readBytes (config), old);
    // The safety copy was already in place when the second rename failed, and it stays.
    EXPECT_EQ (readBytes (config.getSiblingFile ("config.toml.bak-quillo")), old);
    EXPECT_EQ (namesIn (c.roots.codexHome), juce::StringArray ("config.toml", "config.toml.bak-quillo"));
}

TEST (AiConnectTest, RefusedFilesAndFoldersInTheConfigsPlaceAreReported)
{
    const Clients c ("refused");
    c.installHelper();
    ASSERT_TRUE (c.roots.codexHome.createDirectory());
    writeBytes (c.roots.codexHome.getChildFile ("config.toml"), "[mcp_servers.quillo]\nurl = 'http://x'\n");
    // The existing entry has a url and no command. It is refused instead of being turned into a
    // program entry, which would discard the user's own setup.
    auto result = c.connect (App::ChatGpt);
    EXPECT_EQ (result.status, Result::failed);
    EXPECT_EQ (result.detail, "quillo is set up as a web server");
    // A refused file is never written and gets no safety copy.
    EXPECT_EQ (readBytes (c.roots.codexHome.getChildFile ("config.toml")), "[mcp_servers.quillo]\nurl = 'http://x'\n");
    EXPECT_EQ (namesIn (c.roots.codexHome), juce::StringArray ("config.toml"));

    writeBytes (c.claude().getChildFile ("config.json"), "{}");
    // A folder at the config's own path is not the same as a missing file: connect must report it
    // and not try to create a config there.
    ASSERT_TRUE (c.claudeConfig().createDirectory());
    result = c.connect (App::Claude);
    EXPECT_EQ (result.status, Result::failed);
    EXPECT_EQ (result.detail, "the file could not be read");
}

TEST (AiConnectTest, AnOldExtensionSkipsItsFolder)
{
    const Clients c ("extension");
    c.installHelper();
    writeBytes (c.claude().getChildFile ("config.json"), "{}");
    // The upper-case QUILLO shows that the search for the old extension ignores case.
    ASSERT_TRUE (c.claude().getChildFile ("Claude Extensions/ant.dir.QUILLO-connector").createDirectory());

    // No config file exists, yet the client counts as connected: the old extension stands in for
    // an entry, so there is nothing to add.
    const auto state = quillo::ai::inspect (App::Claude, c.helper, c.roots);
    EXPECT_TRUE (state.oldExtension);
    EXPECT_TRUE (state.connected);
    EXPECT_FALSE (state.needsConnect);

    // Follows from that state: the folder is skipped, so no file is named as used and no config
    // appears.
    const auto result = c.connect (App::Claude);
    EXPECT_EQ (result.status, Result::already);
    EXPECT_TRUE (result.filesUsed.isEmpty());
    EXPECT_FALSE (c.claudeConfig().exists());
}

TEST (AiConnectTest, RootsFollowTheEnvironment)
{
    using quillo::test::ScopedEnv;
    // The expected defaults are built from the test home, so the account running the tests has no
    // influence on them.
    const auto home = quillo::test::TestHome::folder();
    {
        // std::nullopt stands for a variable that is not set, unlike the empty string among the
        // cases below. The inner block ends these settings before the cases make their own.
        ScopedEnv config ("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv codex ("CODEX_HOME", std::nullopt);
        const auto roots = quillo::ai::Roots::system();
        EXPECT_EQ (roots.appSupport, home.getChildFile (".config"));
        EXPECT_EQ (roots.codexHome, home.getChildFile (".codex"));
    }
    // A relative or empty value falls back to .codex in the home folder, a leading ~/ is resolved
    // against the home folder, and an absolute path is taken as it is.
    const std::pair<const char*, juce::File> codexCases[] = {
        { "relative/codex", home.getChildFile (".codex") },
        { "", home.getChildFile (".codex") },
        { "~/cx", home.getChildFile ("cx") },
        { "/opt/codex", juce::File ("/opt/codex") },
    };
    for (const auto& [value, expected] : codexCases)
    {
        ScopedEnv codex ("CODEX_HOME", std::string (value));
        // The XDG base directory rules want absolute paths and have relative ones ignored, so
        // "relative" gives .config again.
        ScopedEnv config ("XDG_CONFIG_HOME", std::string ("relative"));
        const auto roots = quillo::ai::Roots::system();
        EXPECT_EQ (roots.codexHome, expected) << value;
        EXPECT_EQ (roots.appSupport, home.getChildFile (".config"));
    }
    ScopedEnv config ("XDG_CONFIG_HOME", std::string ("/srv/conf"));
    EXPECT_EQ (quillo::ai::Roots::system().appSupport, juce::File ("/srv/conf"));
}

TEST (AiConnectTest, StampsReadTheirLeadingDigits)
{
    const Clients c ("stamps");
    const auto stamp = c.dataFolder.getChildFile ("mcp_clients/claude");
    // No stamp file exists yet, and that reads as 0, the same as never seen.
    EXPECT_EQ (quillo::ai::lastSeen (c.dataFolder, App::Claude), 0);
    // Leading blanks are skipped and reading stops at the first character that is no digit: "
    // 42x" gives 42. Text without leading digits gives 0. The 13-digit value does not fit in 32
    // bits, so a narrower type on the way would change it.
    const std::pair<const char*, int64_t> cases[] = {
        { "0", 0 }, { "1734567890123", 1734567890123 }, { "  42x", 42 }, { "junk", 0 }, { "", 0 },
    };
    for (const auto& [text, value] : cases)
    {
        writeBytes (stamp, text);
        EXPECT_EQ (quillo::ai::lastSeen (c.dataFolder, App::Claude), value) << text;
    }
    // Preparing never resets a stamp the tool program wrote.
    writeBytes (stamp, "99");
    // Here one stamp exists and the other does not: 99 stays, and the missing chatgpt stamp is
    // created with 0.
    quillo::ai::prepareSeenFiles (c.dataFolder);
    EXPECT_EQ (readBytes (stamp), "99");
    EXPECT_EQ (readBytes (c.dataFolder.getChildFile ("mcp_clients/chatgpt")), "0");
}

// Child side: as an unprivileged user, a root-owned config is read-only and an
// unreadable one cannot be read; neither changes.
TEST (AiConnectChild, ReadOnlyConfigsAsUnprivilegedUser)
{
    // The parent test passes its folder in this variable. In an ordinary run it is empty and the
    // test skips itself.
    const auto base = quillo::test::ChildTestProcess::variable ("QUILLO_TEST_AI_ROOT");
    if (base.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    // Root passes the file permission checks, so as root neither refusal below would occur.
    ASSERT_NE (::geteuid(), 0u);
    // The tool program and the data folder belong to the child, so that neither can cause the
    // failure. Just the client roots point at the parent's root-owned files.
    const Clients own ("child");
    own.installHelper();
    quillo::ai::Roots roots;
    roots.appSupport = juce::File (juce::String (base)).getChildFile ("config");
    roots.codexHome = juce::File (juce::String (base)).getChildFile ("codex");

    // This file can be read but not written, while the next one cannot even be read. The two
    // details have to tell these cases apart.
    auto result = quillo::ai::connect (App::Claude, own.helper, roots, own.dataFolder);
    EXPECT_EQ (result.status, Result::failed);
    EXPECT_EQ (result.detail, "the file is read-only");
    result = quillo::ai::connect (App::ChatGpt, own.helper, roots, own.dataFolder);
    EXPECT_EQ (result.status, Result::failed);
    EXPECT_EQ (result.detail, "the file could not be read");
}

TEST (AiConnectTest, ReadOnlyAndUnreadableTargetsForAnUnprivilegedUser)
{
    // Root is needed twice: to own files that the child cannot change, and to give up its rights
    // when starting the child.
    if (::geteuid() != 0 || ! juce::File ("/usr/bin/setpriv").existsAsFile())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    // In /tmp so the other user can reach it; owned by root.
    const auto base = juce::File ("/tmp").getChildFile ("quillo-ai-readonly-" + juce::Uuid().toString());
    const auto claudeConfig = base.getChildFile ("config/Claude/claude_desktop_config.json");
    const auto codexConfig = base.getChildFile ("codex/config.toml");
    writeBytes (claudeConfig, "{}");
    writeBytes (codexConfig, "");
    // Mode 0755 lets the other user enter the folders but not write in them. If the umask had
    // closed one of them, the child would fail on the folder and not on the config's own mode.
    for (const auto& folder : { base, base.getChildFile ("config"), claudeConfig.getParentDirectory(), codexConfig.getParentDirectory() })
        ASSERT_TRUE (quillo::platform::setPermissions (folder, 0755));
    ASSERT_TRUE (quillo::platform::setPermissions (claudeConfig, 0644));
    ASSERT_TRUE (quillo::platform::setPermissions (codexConfig, 0000));

    // The text has to match the suite and test name of the child test above, so renaming one means
    // changing the other.
    EXPECT_TRUE (quillo::test::runAsUnprivilegedUser ("AiConnectChild.ReadOnlyConfigsAsUnprivilegedUser",
                                                      { "QUILLO_TEST_AI_ROOT=" + base.getFullPathName().toStdString() }));
    EXPECT_EQ (readBytes (claudeConfig), "{}");
    // A single name: the refused attempt left neither a safety copy nor a staged file.
    EXPECT_EQ (namesIn (claudeConfig.getParentDirectory()), juce::StringArray ("claude_desktop_config.json"));
    base.deleteRecursively();
}
} // namespace

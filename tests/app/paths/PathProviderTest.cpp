/*
 * Checks the paths that PathProvider answers for the data, cache, helper, legacy and user folders.
 * Each test prepares environment variables, a user-dirs file or a fresh data folder, asks a getter
 * and compares the result with a spelled-out path. The static getters are judged against the home
 * folder that JUCE reports, so those tests share that home and the user-dirs file in it, and
 * remove the file once they are done. The tests that build a PathProvider hand it a folder of
 * their own as dataFolder, so what it creates stays there. The default paths expected first assume
 * that the XDG variables do not already point elsewhere.
 */
#include "app/paths/PathProvider.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using quillo::test::freshFolder;
using quillo::test::ScopedEnv;

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}
} // namespace

TEST (PathProvider, DataFolderFollowsXdgDataHome)
{
    EXPECT_EQ (PathProvider::defaultDataFolder(), home().getChildFile (".local/share/Quillo"));
    {
        // Each override lives in a block of its own, so the two never overlap.
        const ScopedEnv env ("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ (PathProvider::defaultDataFolder(), juce::File ("/srv/data/Quillo"));
    }
    {
        // Relative values are not XDG folders.
        const ScopedEnv env ("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ (PathProvider::defaultDataFolder(), home().getChildFile (".local/share/Quillo"));
    }
}

TEST (PathProvider, DragCacheFollowsXdgCacheHome)
{
    // The default has to be read before the override, which lasts until the end of the test.
    EXPECT_EQ (PathProvider::getDragCacheFolder(), home().getChildFile (".cache/Quillo/DragCache"));
    const ScopedEnv env ("XDG_CACHE_HOME", "/srv/cache");
    EXPECT_EQ (PathProvider::getDragCacheFolder(), juce::File ("/srv/cache/Quillo/DragCache"));
}

TEST (PathProvider, EnsureDirectoriesCreatesTheWorkingFoldersOnce)
{
    // The Quillo child has not been made yet, so ensureDirectories has to create the data folder
    // itself along with the six folders in it.
    const PathProvider paths { freshFolder ("fresh").getChildFile ("Quillo") };
    ASSERT_TRUE (paths.ensureDirectories());
    for (const auto* name : { "db", "models", "transforms", "stack", "sets", "grooves" })
        EXPECT_TRUE (paths.dataFolder.getChildFile (name).isDirectory()) << name;
    // On the second call all the folders are there already, and that must count as success, not as
    // a failure to create them.
    EXPECT_TRUE (paths.ensureDirectories());
}

TEST (PathProvider, EnsureDirectoriesStopsAtTheFirstFailure)
{
    const PathProvider paths { freshFolder ("blocked") };
    // A plain file takes the name of the models folder, so that folder cannot be made.
    ASSERT_TRUE (paths.dataFolder.getChildFile ("models").create());

    EXPECT_FALSE (paths.ensureDirectories());
    // This pins the order of creation: db comes before models and exists, while the four folders
    // after models were never reached.
    EXPECT_TRUE (paths.dataFolder.getChildFile ("db").isDirectory());
    for (const auto* name : { "transforms", "stack", "sets", "grooves" })
        EXPECT_FALSE (paths.dataFolder.getChildFile (name).exists()) << name;
}

TEST (PathProvider, GettersCreateNothingButTheMidiPresetsFolder)
{
    const PathProvider paths { freshFolder ("getters") };
    EXPECT_EQ (paths.getDatabaseFile(), paths.dataFolder.getChildFile ("db/Quillo_Library.db"));
    EXPECT_EQ (paths.getGroovesDirectory(), paths.dataFolder.getChildFile ("grooves"));
    EXPECT_EQ (paths.getTransformsDirectory(), paths.dataFolder.getChildFile ("transforms"));
    // The count has to be taken here, after the three getters that only build paths and before
    // getMidiPresetsFolder, which does create its folder.
    EXPECT_EQ (paths.dataFolder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 0);

    EXPECT_TRUE (paths.getMidiPresetsFolder().isDirectory());
    EXPECT_EQ (paths.getMidiPresetsFolder(), paths.dataFolder.getChildFile ("midi_presets"));
}

TEST (PathProvider, McpHelperPrefersAnInstalledSystemWideFile)
{
    const auto system = freshFolder ("system-share");
    // XDG_DATA_DIRS is a list separated by colons, and the test's folder stands ahead of
    // /usr/share in it.
    const ScopedEnv env ("XDG_DATA_DIRS", (system.getFullPathName() + ":/usr/share").toStdString());
    const PathProvider paths { freshFolder ("user-data") };
    const auto perUser = paths.dataFolder.getChildFile ("bin/QuilloMCP");
    const auto systemWide = system.getChildFile ("Quillo/bin/QuilloMCP");

    // Neither file exists yet, so the per-user path is the fallback answer and says nothing about
    // a file being there.
    EXPECT_EQ (paths.getMcpHelperFile(), perUser);

    // This puts a folder, with its parents, at the exact path where the system-wide program would
    // be.
    ASSERT_TRUE (systemWide.createDirectory());
    EXPECT_EQ (paths.getMcpHelperFile(), perUser) << "a folder is not the program";

    // The folder has to go first: create() reports success for a path that already exists, so the
    // folder would stay and the last expectation would fail.
    ASSERT_TRUE (systemWide.deleteRecursively());
    ASSERT_TRUE (systemWide.create());
    // With both files in place, the system-wide answer below shows a preference and not just the
    // only candidate.
    ASSERT_TRUE (perUser.create());
    EXPECT_EQ (paths.getMcpHelperFile(), systemWide);
}

TEST (PathProvider, LegacyChildNamesTheEarlierGenerationsFolder)
{
    EXPECT_EQ (PathProvider::legacyChild (""), home().getChildFile ("Library/Quillo"));
    EXPECT_EQ (PathProvider::legacyChild ("config.json"), home().getChildFile ("Library/Quillo/config.json"));
    // Asking for the path must not create the folder.
    EXPECT_FALSE (PathProvider::legacyChild ("").exists());
}

TEST (PathProvider, UserFoldersComeFromUserDirsOrTheirDefaults)
{
    const auto config = home().getChildFile (".config/user-dirs.dirs");
    // A file left by an interrupted run would change the defaults checked next.
    config.deleteFile();
    EXPECT_EQ (PathProvider::getMusicFolder(), home().getChildFile ("Music"));
    EXPECT_EQ (PathProvider::getDownloadsFolder(), home().getChildFile ("Downloads"));
    EXPECT_EQ (PathProvider::getDesktopFolder(), home().getChildFile ("Desktop"));

    quillo::test::writeBytes (config, "# written by xdg-user-dirs-update\n"
                                      "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n"
                                      "XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n"
                                      "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    // The file has changed since the first three answers, so the getters must read it again and
    // not keep an earlier result. "$HOME/Tunes" becomes Tunes below home, while the absolute
    // /srv/incoming is taken as it stands.
    EXPECT_EQ (PathProvider::getMusicFolder(), home().getChildFile ("Tunes"));
    EXPECT_EQ (PathProvider::getDownloadsFolder(), juce::File ("/srv/incoming"));
    EXPECT_EQ (PathProvider::getDesktopFolder(), home().getChildFile ("Desktop")) << "home itself marks a disabled folder";
    // The file lies in the shared home, where it would change what later tests see.
    config.deleteFile();
}

// The entry as xdg-user-dirs-update writes it: a shell word, escapes and all.
TEST (PathProvider, TheMusicFolderEntryIsReadAsTheShellReadsIt)
{
    const auto config = home().getChildFile (".config/user-dirs.dirs");
    const auto music = home().getChildFile ("Music");
    // Each case pairs the raw text after the equals sign, quotes included, with the folder
    // expected from it. Inside double quotes a backslash escapes only the dollar sign, the quote,
    // the backslash and the backtick, so e\$f gives e$f while a\b keeps its backslash. An escaped
    // \$HOME is plain text: /srv/\$HOME stays below /srv, and \$HOME/x is left without a leading
    // slash and falls back to Music. Dot parts are resolved before the result is compared with
    // home, so $HOME/x/.. counts as home itself and gives Music too.
    const std::pair<std::string, juce::File> cases[] {
        { R"("$HOME/e\$f")", home().getChildFile ("e$f") },
        { R"("$HOME/say \"hi\"")", home().getChildFile ("say \"hi\"") },
        { R"("$HOME/a\\b\`c")", home().getChildFile ("a\\b`c") },
        { R"("$HOME/a\b")", home().getChildFile ("a\\b") }, // no escape: the backslash stays
        { R"("/srv/\$HOME")", juce::File ("/srv/$HOME") },
        { R"("\$HOME/x")", music },                              // a relative path
        { R"($HOME/Tunes)", home().getChildFile ("Tunes") },
        { R"("$HOME/Tunes/")", home().getChildFile ("Tunes") },
        { R"("$HOME/x/../Tunes")", home().getChildFile ("Tunes") },
        { R"("/../x")", juce::File ("/x") },
        { R"("/../~x")", juce::File ("/~x") },
        { R"("$HOME/.")", music }, // the home folder: a disabled entry
        { R"("$HOME/x/..")", music },
        { "\"/caf\xE9\"", music },  // not UTF-8
        { "\"$HOME/caf\xC3\xA9\"", home().getChildFile (juce::String::fromUTF8 ("caf\xc3\xa9")) },
    };
    for (const auto& [value, expected] : cases)
    {
        // Each case needs a fresh read of the file; an answer kept from the case before would fail
        // here.
        quillo::test::writeBytes (config, "XDG_MUSIC_DIR=" + value + "\n");
        EXPECT_EQ (PathProvider::getMusicFolder().getFullPathName(), expected.getFullPathName()) << value;
    }
    config.deleteFile();
}

/*
 * Checks the walk that lists a folder's MIDI files, and two path lists that have to give back
 * exactly what was put in. The walk tests build real files and links on disk, run collectMidiFiles
 * and compare relative paths, sorted so that the file system's listing order plays no part. Most
 * go through a small helper, while the tests of rejected names and refused links call
 * collectMidiFiles directly, since the helper does not hand those results on. The FileList and
 * PathList tests share one table of path shapes and touch no disk.
 */
#include "library/scan/FileList.h"
#include "library/scan/FolderWalk.h"
#include "library/scan/PathList.h"

#include "app/paths/TemporaryFiles.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace quillo::test;

namespace
{
// One byte that is no MIDI content is enough, as the walk goes by names and kinds of entries.
// Tests pass paths such as Sub/Deeper/h.mid without making the folders first.
void touch (const juce::File& file)
{
    writeBytes (file, "x");
}

// Written by bytes: a juce::File cannot name these.
void touchRaw (const juce::File& folder, const std::string& name)
{
    // The stream is a temporary, so the file is closed when the statement ends. It makes no
    // folders, so the given one has to exist.
    std::ofstream (folder.getFullPathName().toStdString() + "/" + name) << "x";
}

// Paths relative to root, sorted, so the listing order does not matter.
juce::StringArray walk (const juce::File& root, const juce::StringArray& excluded = {}, std::function<bool()> cancel = {},
                        bool* cancelledOut = nullptr)
{
    // Starts as true, so a walk that left the flag untouched would be seen by the tests that
    // expect false.
    bool cancelled = true;
    juce::StringArray paths;
    // The helper takes the excluded folders before the cancel callback, collectMidiFiles the other
    // way round.
    for (const auto& file : collectMidiFiles (root, cancel, cancelled, excluded))
        paths.add (file.getRelativePathFrom (root));
    // Sorted without regard to case, so a.mid comes before B.MID and that before c.midi. The
    // expected lists are written in this order.
    paths.sort (true);
    if (cancelledOut != nullptr)
        *cancelledOut = cancelled;
    return paths;
}
} // namespace

TEST (FolderWalk, ExcludedFolderTable)
{
    // The empty entry has to match nothing. Taken as a prefix it would match every path, and the
    // rows marked false would fail.
    const juce::StringArray excluded { "/M/Ex", "/M/Deep/Er", "" };
    // /M/Ex2/a.mid and /M/Exa.mid begin with /M/Ex but have no separator after it, so they are not
    // under that folder. /M/ex differs by case alone and counts as another folder.
    const std::pair<const char*, bool> cases[] {
        { "/M/Ex", true }, { "/M/Ex/a.mid", true }, { "/M/Ex/Sub/b.mid", true }, { "/M/Ex2/a.mid", false },
        { "/M/Exa.mid", false }, { "/M/ex/a.mid", false }, { "/M/Deep/Er/x.mid", true }, { "/M/a.mid", false },
    };
    for (const auto& [path, under] : cases)
        EXPECT_EQ (LibraryScan::isUnderExcludedFolder (path, excluded), under) << path;
    EXPECT_FALSE (LibraryScan::isUnderExcludedFolder ("/M/Ex/a.mid", {}));
}

TEST (FolderWalk, ListsMidiFilesAndLeavesOutExcludedFoldersAndCompanions)
{
    const auto root = freshFolder ("walk");
    // Sixteen files, of which ten are listed. Two companions, two wrong extensions and two files
    // under Ex drop out. dir.mid is a folder despite its extension, so it is walked and not listed
    // itself.
    for (const auto* name : { "a.mid", "B.MID", "c.midi", "d.Smf", "e.kar", ".hidden.mid", "._a.mid", "notes.txt", "f.mid.bak",
                              "Sub/g.mid", "Sub/Deeper/h.mid", "Ex/i.mid", "Ex/Sub/j.mid", "Ex2/k.mid", "dir.mid/l.mid", "Sub/._m.mid" })
        touch (root.getChildFile (name));

    const juce::StringArray excluded { root.getChildFile ("Ex").getFullPathName() };
    EXPECT_EQ (walk (root, excluded), (juce::StringArray { ".hidden.mid", "a.mid", "B.MID", "c.midi", "d.Smf", "dir.mid/l.mid", "e.kar",
                                                           "Ex2/k.mid", "Sub/Deeper/h.mid", "Sub/g.mid" }));
}

// The product's own temporary names are never library files, whatever extension
// they end in; a user's file that merely resembles one is.
TEST (FolderWalk, LeavesOutTheProductsTemporaryFiles)
{
    const auto root = freshFolder ("walk-temporary");
    // The first temporary name comes from besideTarget itself, so the check follows the real
    // pattern. The marker has to stand in the right place: Bass.mid.quillo-rename-1-0 is
    // temporary, Bass.quillo-rename-1-0.mid is not. Before .qlwtmp.mid a dot and a UUID in either
    // case are needed, so .not-a-uuid and take are a user's files.
    const std::pair<juce::String, bool> cases[] {
        { "Bass.mid", true },
        { quillo::TemporaryFiles::besideTarget (root.getChildFile ("Bass.mid")).getFileName(), false },
        { ".Bass.mid.4242-1a2b3c.0123456789abcdef.quillo-tmp", false },
        { "Bass.mid.quillo-rename-1-0", false },
        { "Bass.mid.quillo-rename-12-345", false },
        { ".0f8fad5b-d9cb-469f-a165-70867728950e.qlwtmp.mid", false },
        { ".0F8FAD5B-D9CB-469F-A165-70867728950E.qlwtmp.mid", false },
        { ".not-a-uuid.qlwtmp.mid", true },
        { "take.qlwtmp.mid", true },
        { "Bass.quillo-rename-1-0.mid", true },
        { "Bass_temp1a2b.mid", true },
        { ".Bass.mid", true },
    };
    juce::StringArray expected;
    for (const auto& [name, listed] : cases)
    {
        touch (root.getChildFile (name));
        // The exact opposite of listed holds because each name in the table that is not temporary
        // ends in a MIDI extension.
        EXPECT_EQ (quillo::TemporaryFiles::isTemporaryName (name), ! listed) << name;
        if (listed)
            expected.add (name);
    }
    expected.sort (true);
    EXPECT_EQ (walk (root), expected);
}

TEST (FolderWalk, MissingRootsAndExcludedRootsGiveNothing)
{
    const auto root = freshFolder ("walk-roots");
    touch (root.getChildFile ("a.mid"));
    bool cancelled = true;

    // An empty list is also what a cancelled walk gives, so the flag has to tell a root with
    // nothing to list from a walk that was stopped.
    EXPECT_TRUE (walk (root.getChildFile ("absent"), {}, {}, &cancelled).isEmpty());
    EXPECT_FALSE (cancelled);
    // A root that is itself a MIDI file is not a folder to walk, and the file is not listed on its
    // own account.
    EXPECT_TRUE (walk (root.getChildFile ("a.mid"), {}, {}, &cancelled).isEmpty());
    EXPECT_FALSE (cancelled);
    EXPECT_TRUE (walk (juce::File(), {}, {}, &cancelled).isEmpty());
    // The excluded folder is the root's parent. The exclusion has to be applied to the root too,
    // not just to what is found below it.
    EXPECT_TRUE (walk (root, { root.getParentDirectory().getFullPathName() }, {}, &cancelled).isEmpty());
    EXPECT_FALSE (cancelled);
}

TEST (FolderWalk, CancellingReturnsNothingRatherThanAPart)
{
    const auto root = freshFolder ("walk-cancel");
    // Spread over Sub0, Sub1 and Sub2, so a cancel can fall within a folder as well as between
    // two.
    for (int i = 0; i < 10; ++i)
        touch (root.getChildFile ("Sub" + juce::String (i % 3) + "/f" + juce::String (i) + ".mid"));

    // The number of times the callback says no before it says yes: with 0 the first question
    // cancels, with 8 the ninth. The walk thus has to ask at least nine times for these ten files.
    for (const int allowed : { 0, 1, 3, 8 })
    {
        int asked = 0;
        bool cancelled = false;
        EXPECT_TRUE (walk (root, {}, [&] { return ++asked > allowed; }, &cancelled).isEmpty()) << allowed;
        EXPECT_TRUE (cancelled) << allowed;
    }

    // A callback that is asked but never says yes must not cost a file, and the flag has to come
    // back as false.
    bool cancelled = true;
    EXPECT_EQ (walk (root, {}, [] { return false; }, &cancelled).size(), 10);
    EXPECT_FALSE (cancelled);
}

TEST (FolderWalk, EachRealFolderIsWalkedOnceThroughLinks)
{
    const auto root = freshFolder ("walk-links");
    touch (root.getChildFile ("top.mid"));
    touch (root.getChildFile ("A/a.mid"));
    touch (root.getChildFile ("B/b.mid"));
    // A loop back to the root and a second way into B.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("A/loop"), true));
    // In JUCE the file the method is called on is the target, and the argument is the link to
    // create.
    ASSERT_TRUE (root.getChildFile ("B").createSymbolicLink (root.getChildFile ("A/toB"), true));
    // A link to a file is a file of its own.
    ASSERT_TRUE (root.getChildFile ("top.mid").createSymbolicLink (root.getChildFile ("A/alias.mid"), true));
    // A dangling link is listed; the analysis rejects it later.
    ASSERT_TRUE (root.getChildFile ("gone.mid").createSymbolicLink (root.getChildFile ("A/dangling.mid"), true));

    const auto paths = walk (root);
    // top.mid, a.mid, the alias, the dangling link and b.mid once. A second listing through A/toB
    // or A/loop would make it more.
    EXPECT_EQ (paths.size(), 5) << paths.joinIntoString (", ");
    for (const auto* expected : { "top.mid", "A/a.mid", "A/alias.mid", "A/dangling.mid" })
        EXPECT_TRUE (paths.contains (expected)) << expected;
    // B's file is listed once, under whichever of its two paths the walk reached first.
    EXPECT_TRUE (paths.contains ("B/b.mid") != paths.contains ("A/toB/b.mid"));
    // The loop leads to the root, which the walk has already entered, so nothing may be listed
    // beneath it.
    for (const auto& path : paths)
        EXPECT_FALSE (path.startsWith ("A/loop")) << path;
}

TEST (FolderWalk, NamesThatAreNotUtf8BecomeRejectsNeverCrashesOrSilentGaps)
{
    const auto root = freshFolder ("walk-bad-names");
    touch (root.getChildFile ("good.mid"));
    // A hex escape takes in as many hex digits as follow it. It ends here because a space, a dot
    // or an m comes next, so a changed name needs the same care.
    touchRaw (root, "Am\xC0\x80 Bass.mid");
    touchRaw (root, "caf\xE9.mid");
    touchRaw (root, "caf\xE9\xFF Lead.mid");
    touchRaw (root, "caf\xE9.txt"); // not a MIDI file: no reject either
    // A companion is left out before its name is judged, so this one is no reject either.
    touchRaw (root, "._caf\xE9.mid");
    // Here the folder's name is at fault and the file's is valid. The full path still cannot be
    // decoded, so the file inside is reported as a reject and not passed over with its folder.
    const auto badFolder = root.getFullPathName().toStdString() + "/Alb\xFCm";
    std::filesystem::create_directory (badFolder);
    std::ofstream (badFolder + "/inside.mid") << "x";
    touch (root.getChildFile ("Sub/fine.mid"));

    bool cancelled = true;
    std::vector<LibraryScan::CorruptedFileInfo> rejects;
    // The cancel callback is an empty std::function, which the walk has to accept as a wish not to
    // cancel.
    const auto files = collectMidiFiles (root, {}, cancelled, {}, &rejects);
    EXPECT_FALSE (cancelled);
    juce::StringArray found;
    for (const auto& file : files)
        found.add (file.getRelativePathFrom (root));
    found.sort (true);
    EXPECT_EQ (found, (juce::StringArray { "good.mid", "Sub/fine.mid" }));

    juce::StringArray rejected;
    for (const auto& reject : rejects)
    {
        EXPECT_EQ (reject.reason, LibraryScan::unnamablePathReason);
        // Cuts off the root and its separator. A reject outside the root would come out as an
        // empty text and fail the comparison below.
        rejected.add (reject.path.fromFirstOccurrenceOf (root.getFullPathName() + "/", false, false));
    }
    rejected.sort (true);
    // Each undecodable byte escaped, so the path still names the file on disk.
    EXPECT_EQ (rejected, (juce::StringArray { "Alb\\xFCm/inside.mid", "Am\\xC0\\x80 Bass.mid", "caf\\xE9.mid",
                                              "caf\\xE9\\xFF Lead.mid" }));

    // Callers that do not ask for the rejects still get the valid files.
    EXPECT_EQ (walk (root), (juce::StringArray { "good.mid", "Sub/fine.mid" }));
}

TEST (FolderWalk, RealFoldersWinOverLinksWhateverTheListingOrder)
{
    // Each root holds a real folder and several other folders with a link to
    // it; in whatever order a folder is listed, the real path must be the one recorded.
    for (int round = 0; round < 6; ++round)
    {
        // A new root each round, because the order in which a folder is listed is up to the file
        // system and may differ from one root to the next.
        const auto root = freshFolder ("walk-real-first-" + juce::String (round));
        touch (root.getChildFile ("Real/Inner/song.mid"));
        touch (root.getChildFile ("Real/top.mid"));
        // The six folders give twelve links into Real and Real/Inner, and A-link below is the
        // thirteenth. One of them followed too early would put the songs under the link's path.
        for (int i = 0; i < 6; ++i)
        {
            const auto holder = root.getChildFile ("L" + juce::String (i));
            holder.getChildFile ("a/b").createDirectory();
            ASSERT_TRUE (root.getChildFile ("Real").createSymbolicLink (holder.getChildFile ("link"), true));
            // A link to the inner folder too, met deeper than its real path.
            ASSERT_TRUE (root.getChildFile ("Real/Inner").createSymbolicLink (holder.getChildFile ("a/b/inner"), true));
        }
        // This link lies beside Real, at the same depth and with a name that sorts before it.
        // Neither depth nor name can decide here, just that the one is a link and the other is
        // not.
        ASSERT_TRUE (root.getChildFile ("Real").createSymbolicLink (root.getChildFile ("A-link"), true));

        EXPECT_EQ (walk (root), (juce::StringArray { "Real/Inner/song.mid", "Real/top.mid" })) << round;
    }

    // A folder reachable only through a link is still walked, under the link's path.
    const auto outside = freshFolder ("walk-outside");
    touch (outside.getChildFile ("x.mid"));
    const auto root = freshFolder ("walk-through-link");
    ASSERT_TRUE (outside.createSymbolicLink (root.getChildFile ("Linked"), true));
    // Real folders go first, but a link whose folder has no other path below the root still has to
    // be followed.
    EXPECT_EQ (walk (root), (juce::StringArray { "Linked/x.mid" }));
}

// Kept inside its folder, the walk follows links within it and refuses every link whose
// target lies elsewhere, a folder's or a MIDI file's, however the link is written.
TEST (FolderWalk, AWalkKeptInsideItsFolderRefusesLinksThatLeaveIt)
{
    const auto outside = freshFolder ("walk-kept-outside");
    touch (outside.getChildFile ("secret.mid"));
    touch (outside.getChildFile ("Deep/deeper.mid"));
    const auto sibling = freshFolder ("walk-kept-root-sibling"); // its name starts with the root's
    touch (sibling.getChildFile ("near.mid"));
    const auto root = freshFolder ("walk-kept-root");
    touch (root.getChildFile ("own.mid"));
    touch (root.getChildFile ("Real/inner.mid"));

    struct Link
    {
        const char* at;       // below the root
        juce::String target;  // as the link holds it
        bool refused;
    };
    // A relative link is read from the folder that holds it: the first .. leads from Sub to the
    // root, the second to the root's parent. This works because the test folders lie side by side.
    const auto relative = [] (const juce::File& to) { return "../../" + to.getFileName(); };
    // Five of the nine are refused. toParent leads above the root, toSibling to a folder whose
    // path starts with the root's, and toRoot back to the root itself, which counts as inside.
    const Link links[] {
        { "Sub/toOutside", outside.getFullPathName(), true },
        { "Sub/toOutsideRelative", relative (outside), true },
        { "Sub/toOutsideFile.mid", outside.getChildFile ("secret.mid").getFullPathName(), true },
        { "Sub/toSibling", sibling.getFullPathName(), true },
        { "Sub/toParent", root.getParentDirectory().getFullPathName(), true },
        { "Sub/toReal", root.getChildFile ("Real").getFullPathName(), false },
        { "Sub/toOwnFile.mid", "../own.mid", false },
        { "Sub/toRoot", "..", false },
        { "Sub/dangling.mid", "../gone.mid", false }, // leads nowhere: listed, the analysis rejects it
    };
    for (const auto& link : links)
    {
        const auto at = root.getChildFile (link.at);
        at.getParentDirectory().createDirectory();
        // create_symlink stores the target text as given, so a relative link stays relative on
        // disk.
        std::filesystem::create_symlink (link.target.toStdString(), at.getFullPathName().toStdString());
    }

    bool cancelled = true;
    std::vector<LibraryScan::RefusedLink> refused;
    juce::StringArray found;
    for (const auto& file : collectMidiFiles (root, {}, cancelled, {}, nullptr, LibraryScan::OutsideLinks::refuse, &refused))
        found.add (file.getRelativePathFrom (root));
    found.sort (true);
    EXPECT_FALSE (cancelled);
    // toReal and toRoot add nothing, as their folders are listed under their real paths.
    // toOwnFile.mid stands beside own.mid because a link to a file is an entry of its own.
    EXPECT_EQ (found, (juce::StringArray { "own.mid", "Real/inner.mid", "Sub/dangling.mid", "Sub/toOwnFile.mid" }));

    juce::StringArray refusedPaths;
    for (const auto& link : refused)
    {
        refusedPaths.add (link.path.fromFirstOccurrenceOf (root.getFullPathName() + "/", false, false));
        // juce::File needs a full path, so for a link written as ../../ the walk has to report the
        // place it leads to, not the text it holds.
        EXPECT_TRUE (juce::File (link.target).exists()) << link.target;
        EXPECT_FALSE (juce::File (link.target).isAChildOf (root)) << link.target;
    }
    refusedPaths.sort (true);
    // Taken from the same table as the links, so a new row needs no second list.
    juce::StringArray expected;
    for (const auto& link : links)
        if (link.refused)
            expected.add (link.at);
    expected.sort (true);
    EXPECT_EQ (refusedPaths, expected);

    // Following them, as a Doruvu's scan does, the outside files are listed.
    EXPECT_TRUE (walk (root).contains ("Sub/toOutside/secret.mid"));
    // The helper does not pass an OutsideLinks value, so this is what the walk does by default.
    EXPECT_TRUE (walk (root).contains ("Sub/toOutsideFile.mid"));
}

namespace
{
struct FileListCase
{
    // Put into the failure messages, together with the index where there is one.
    const char* name;
    std::vector<juce::String> paths;
};

// Paths of every shape a compact path list must give back.
std::vector<FileListCase> listCases()
{
    // Runs of thirty in three folders, past many 64-file steps, names of every length.
    std::vector<juce::String> manyFiles;
    // Files 0 to 29 lie in folder 0, the next thirty in 1, then 2, and from file 90 in 0 again, so
    // folders come back after others. The run of x varies from none to six.
    for (int i = 0; i < 200; ++i)
        manyFiles.push_back ("/M/" + juce::String (i / 30 % 3) + "/loop " + juce::String::repeatedString ("x", i % 7) + juce::String (i) + ".mid");
    // The count is in characters, while é takes two bytes in UTF-8: 40000 of them are 80000 bytes.
    // The names of this case are therefore longer than 65535 bytes, the most 16 bits can count.
    const auto longName = [] (const char* character, int times)
    { return "/M/" + juce::String::repeatedString (juce::String::fromUTF8 (character), times) + ".mid"; };
    // Long names among short ones, more than a few million bytes of them.
    std::vector<juce::String> longNames;
    // Every third name is short, the other hundred are 29000 bytes and more, about 2.9 million in
    // all. The fifty short ones share two paths, so the same path also occurs many times and each
    // occurrence has to be kept.
    for (int i = 0; i < 150; ++i)
        longNames.push_back ("/M/" + juce::String (i % 2) + "/" + juce::String::repeatedString ("n", i % 3 == 0 ? 3 : 29000 + i) + ".mid");
    // Some cases leave a folder and return to it. Others have folders of equal length, such as
    // /M/Ab and /M/Ba, or a path that is a folder in one entry and a file in another, so neither
    // length nor text alone identifies a folder.
    return {
        { "many files", manyFiles },
        { "many long names", longNames },
        { "names longer than a length", { longName ("x", 70000), "/M/a.mid", longName ("\xc3\xa9", 40000), longName ("\xc3\xa9", 40001) } },
        { "empty", {} },
        { "one folder", { "/M/Loops/a.mid", "/M/Loops/b.mid", "/M/Loops/c.MID" } },
        { "top folder", { "/a.mid", "/M/b.mid", "/c.mid" } },
        { "a run resumed after another folder", { "/M/A/x.mid", "/M/B/y.mid", "/M/A/z.mid" } },
        { "folders of one length", { "/M/Ab/1.mid", "/M/Ba/2.mid", "/M/Ab/3.mid" } },
        { "a folder and its sub-folder", { "/M/A/x.mid", "/M/A/Sub/x.mid", "/M/A/y.mid", "/M/A/Sub/Deeper/y.mid" } },
        { "a folder named as a file", { "/M/x.mid/x.mid", "/M/x.mid", "/M/x.mid/y.mid" } },
        { "spaces and multibyte names",
          { juce::String::fromUTF8 ("/M/Caf\xc3\xa9 Beats/Kick 120bpm.mid"),
            juce::String::fromUTF8 ("/M/Caf\xc3\xa9 Beats/\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb9.mid"),
            juce::String::fromUTF8 ("/M/Cafe Beats/Kick 120bpm.mid") } },
    };
}
} // namespace

TEST (FileList, ReadsBackEveryPathInOrder)
{
    for (const auto& c : listCases())
    {
        LibraryScan::FileList list;
        for (const auto& path : c.paths)
            list.push_back (juce::File (path));
        // Fatal, because the loop below uses the list's indexes on the case's own vector.
        ASSERT_EQ (list.size(), c.paths.size()) << c.name;
        EXPECT_EQ (list.empty(), c.paths.empty()) << c.name;
        std::size_t index = 0;
        // Reads each entry twice, by iteration and by index, so the two ways have to agree with
        // the input and with each other.
        for (const auto& file : list)
        {
            // Stops an iterator that runs past the end before the vector is read out of range. The
            // check after the loop catches one that stops too soon.
            ASSERT_LT (index, c.paths.size()) << c.name;
            EXPECT_EQ (file.getFullPathName(), c.paths[index]) << c.name << " #" << index;
            EXPECT_EQ (list[index], juce::File (c.paths[index])) << c.name << " #" << index;
            ++index;
        }
        EXPECT_EQ (index, c.paths.size()) << c.name;
    }
}

TEST (PathList, ReadsBackEveryPathAndTellsItsBytesFromOthers)
{
    auto cases = listCases();
    // These are not full paths, which juce::File is made for, so they are tried on the PathList
    // alone. They cover an empty entry, names with no folder and a doubled slash.
    cases.push_back ({ "no folder", { "a.mid", "", "b", "/", "//x.mid" } });
    for (const auto& c : cases)
    {
        LibraryScan::PathList list;
        // The same paths in a plain StringArray, the measure for the list's operator==.
        juce::StringArray texts;
        for (const auto& path : c.paths)
        {
            list.add (path);
            texts.add (path);
        }
        ASSERT_EQ (list.size(), c.paths.size()) << c.name;
        EXPECT_TRUE (list == texts) << c.name;
        std::size_t index = 0;
        for (const auto& text : list)
        {
            ASSERT_LT (index, c.paths.size()) << c.name;
            const auto& added = c.paths[index];
            // The path as UTF-8, so multibyte names are compared by their bytes and not by their
            // characters.
            const std::string bytes = added.toStdString();
            EXPECT_EQ (text, added) << c.name << " #" << index;
            EXPECT_EQ (list.bytesOf (index), bytes) << c.name << " #" << index;
            EXPECT_TRUE (list.holdsAt (index, bytes)) << c.name << " #" << index;
            // Near misses: longer, shorter, the same name in another folder, and the other entries.
            EXPECT_FALSE (list.holdsAt (index, bytes + "x")) << c.name << " #" << index;
            // For the empty entry size() - 1 would wrap to a huge count, and substr would return
            // the same empty text, which the list does hold.
            if (! bytes.empty())
            {
                EXPECT_FALSE (list.holdsAt (index, bytes.substr (0, bytes.size() - 1))) << c.name << " #" << index;
            }
            // Puts another folder in front: /M/a.mid becomes /Other/M/a.mid, where the file name
            // is equal and the rest is not.
            EXPECT_FALSE (list.holdsAt (index, "/Other" + bytes)) << c.name << " #" << index;
            for (std::size_t other = 0; other < c.paths.size(); ++other)
            {
                // Compared by text and not by index, because a case may hold the same path more
                // than once, and that path is rightly found at each of its places.
                if (c.paths[other] != added)
                {
                    EXPECT_FALSE (list.holdsAt (index, c.paths[other].toStdString())) << c.name << " #" << index << " as #" << other;
                }
            }
            ++index;
        }
        EXPECT_EQ (index, c.paths.size()) << c.name;
        if (! texts.isEmpty())
        {
            // Changes the last entry alone and keeps the count, so a comparison that looked at the
            // sizes or stopped early would still call the two equal. An empty case has no last
            // entry and is skipped.
            texts.set (texts.size() - 1, texts[texts.size() - 1] + "x");
            EXPECT_FALSE (list == texts) << c.name;
        }
    }
}

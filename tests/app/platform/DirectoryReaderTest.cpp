/*
 * Checks the reading of folders at the level of raw bytes, where names need not be valid UTF-8 and
 * links must be told from what they point to. readFolder, the full listing, is first compared with
 * a table written by hand; the two visiting functions are then compared entry by entry with
 * readFolder on a folder of the same make-up. listFiles answers with juce::File objects, so its
 * test looks at which names it leaves out and how it counts them. The last test covers when a
 * folder has a cause for a failed listing.
 */
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileErrors.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using quillo::test::freshFolder;

namespace
{
// Written by bytes: a juce::File cannot name these.
void touchRaw (const juce::File& folder, const std::string& name)
{
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    std::ofstream (folder.getFullPathName().toStdString() + "/" + name) << "x";
}

// Files with and without valid names, a folder, links to both and a dangling link.
juce::File folderOfEveryKind (const char* name)
{
    const auto folder = freshFolder (name);
    // C0 80 is an overlong form that UTF-8 forbids, and the lone E9 in the next name is a lead
    // byte without the bytes that must follow it.
    touchRaw (folder, "Am\xC0\x80 Bass.mid");
    touchRaw (folder, "caf\xE9.mid");
    touchRaw (folder, "plain.mid");
    folder.getChildFile ("Sub").createDirectory();
    // The object is what the link points to and the argument is the link to create. "gone" is
    // never made, which leaves "dangling" without a target.
    const bool linked = folder.getChildFile ("Sub").createSymbolicLink (folder.getChildFile ("toSub"), true)
                        && folder.getChildFile ("plain.mid").createSymbolicLink (folder.getChildFile ("toPlain.mid"), true)
                        && folder.getChildFile ("gone").createSymbolicLink (folder.getChildFile ("dangling"), true);
    // If a link could not be made, the empty File is no directory, and the callers' ASSERT on
    // isDirectory stops the test.
    return linked ? folder : juce::File();
}

// Returns a pointer into the caller's vector, valid only as long as that vector lives unchanged,
// or null when no entry has exactly these bytes as its name.
const quillo::platform::FolderEntry* find (const std::vector<quillo::platform::FolderEntry>& entries, const std::string& name)
{
    const auto found = std::find_if (entries.begin(), entries.end(), [&] (const auto& e) { return e.name == name; });
    return found == entries.end() ? nullptr : &*found;
}
} // namespace

TEST (PlatformDirectoryReader, HandsOverRawNamesAndWhatEachEntryIs)
{
    const auto folder = folderOfEveryKind ("reader");
    ASSERT_TRUE (folder.isDirectory());

    bool opened = false;
    const auto entries = quillo::platform::readFolder (folder.getFullPathName().toStdString(), &opened);
    EXPECT_TRUE (opened);
    // Three files, one folder and three links; the entries "." and ".." are not handed over.
    EXPECT_EQ (entries.size(), 7u);

    struct Expected
    {
        std::string name;
        // directory describes what a link leads to, not the link itself, and known says whether
        // the status of that target could be read.
        bool link, directory, known;
    };
    // toSub is both a link and a directory, because the link is followed for its kind. The
    // dangling link has nothing to follow, so its status is unknown and it counts as no directory.
    const Expected expected[] {
        { "Am\xC0\x80 Bass.mid", false, false, true }, { "caf\xE9.mid", false, false, true }, { "plain.mid", false, false, true },
        { "Sub", false, true, true },  { "toSub", true, true, true }, { "toPlain.mid", true, false, true },
        { "dangling", true, false, false },
    };
    for (const auto& e : expected)
    {
        const auto* entry = find (entries, e.name);
        ASSERT_NE (entry, nullptr) << e.name;
        EXPECT_EQ (entry->isLink, e.link) << e.name;
        EXPECT_EQ (entry->isDirectory, e.directory) << e.name;
        EXPECT_EQ (entry->statusKnown, e.known) << e.name;
    }
    // The inode is that of the link's target, so the folder and the link to it show the same one.
    EXPECT_EQ (find (entries, "Sub")->inode, find (entries, "toSub")->inode);

    // opened is still true from the first call, so the false below proves that this call set it.
    quillo::platform::readFolder (folder.getChildFile ("absent").getFullPathName().toStdString(), &opened);
    EXPECT_FALSE (opened);
}

namespace
{
using Visit = void (*) (const std::string&, const std::function<bool (const quillo::platform::FolderEntry&)>&, bool*);

// The entries a visit hands over, each of the kind the full listing gives it and checked
// against it by `alsoAlike` too.
std::vector<quillo::platform::FolderEntry> visitedAsListed (
    Visit visit, const std::string& path,
    const std::function<void (const quillo::platform::FolderEntry& listed, const quillo::platform::FolderEntry& visited)>& alsoAlike)
{
    const auto listed = quillo::platform::readFolder (path);
    std::vector<quillo::platform::FolderEntry> visited;
    bool opened = false;
    // Returning true asks for the next entry, so this visit runs through the whole folder.
    visit (path, [&] (const auto& e) { visited.push_back (e); return true; }, &opened);
    EXPECT_TRUE (opened);
    // Equal sizes together with the search for each listed name also rule out entries that only
    // the visit hands over.
    EXPECT_EQ (visited.size(), listed.size());
    for (const auto& e : listed)
    {
        const auto* v = find (visited, e.name);
        // The ASSERT macros need a function that returns void, so the missing entry is reported by
        // hand and skipped before v is used.
        if (v == nullptr)
        {
            ADD_FAILURE() << "not visited: " << e.name;
            continue;
        }
        EXPECT_EQ (v->isLink, e.isLink) << e.name;
        EXPECT_EQ (v->isDirectory, e.isDirectory) << e.name;
        alsoAlike (e, *v);
    }
    return visited;
}
} // namespace

TEST (PlatformDirectoryReader, AVisitTellsEachEntrysKindAsTheFullListingDoesAndStopsWhenAsked)
{
    const auto folder = folderOfEveryKind ("reader-visit");
    ASSERT_TRUE (folder.isDirectory());

    const auto path = folder.getFullPathName().toStdString();
    // The shared check compares only isLink and isDirectory; this test adds statusKnown for
    // entries of every kind.
    visitedAsListed (quillo::platform::visitFolder, path,
                     [] (const auto& e, const auto& v) { EXPECT_EQ (v.statusKnown, e.statusKnown) << e.name; });

    int seen = 0;
    // The first call gives 1 < 2 and goes on, the second gives 2 < 2 and asks to stop, so two of
    // the seven entries are seen.
    quillo::platform::visitFolder (path, [&] (const auto&) { return ++seen < 2; });
    EXPECT_EQ (seen, 2);

    // Starts as true so that the false below must come from the call.
    bool opened = true;
    quillo::platform::visitFolder (folder.getChildFile ("absent").getFullPathName().toStdString(), [] (const auto&) { return true; }, &opened);
    EXPECT_FALSE (opened);
}

TEST (PlatformDirectoryReader, AVisitWithIdentitiesGivesEveryFolderAndLinkItsDeviceAndInodeAsTheFullListingDoes)
{
    const auto folder = folderOfEveryKind ("reader-identities");
    ASSERT_TRUE (folder.isDirectory());

    const auto visited = visitedAsListed (quillo::platform::visitFolderWithIdentities, folder.getFullPathName().toStdString(),
                                          [] (const auto& e, const auto& v)
                                          {
                                              // Plain files are left out: for them this visit is
                                              // not held to the status, device and inode of the
                                              // full listing.
                                              if (! e.isDirectory && ! e.isLink)
                                                  return;
                                              EXPECT_EQ (v.statusKnown, e.statusKnown) << e.name;
                                              EXPECT_EQ (v.device, e.device) << e.name;
                                              EXPECT_EQ (v.inode, e.inode) << e.name;
                                          });
    ASSERT_NE (find (visited, "Sub"), nullptr);
    // Without this check two inodes left at 0 would pass the comparison below.
    EXPECT_NE (find (visited, "Sub")->inode, 0u);
    EXPECT_EQ (find (visited, "Sub")->inode, find (visited, "toSub")->inode);
}

TEST (PlatformDirectoryReader, FileListsLeaveOutAndCountNamesTheyCannotHold)
{
    const auto folder = freshFolder ("reader-list");
    // This name and the next are not valid UTF-8, so a juce::File cannot hold them; they can only
    // be counted. A third such name lies in Deep and is met only by the recursive list.
    touchRaw (folder, "Am\xC0\x80 Bass.json");
    touchRaw (folder, "caf\xE9.json");
    touchRaw (folder, "~groove.json");
    touchRaw (folder, ".hidden.json");
    touchRaw (folder, "notes.txt");
    folder.getChildFile ("Deep").createDirectory();
    touchRaw (folder.getChildFile ("Deep"), "inner.json");
    touchRaw (folder.getChildFile ("Deep"), "\xFF.json");
    // A link back up must not make the recursive list endless.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("Deep/up"), true));

    // Starts at a value that no count can have, so the call has to set it.
    int invalid = -1;
    // Turns the files into sorted relative paths, because a folder hands over its entries in no
    // fixed order. The sort is by case, which puts "." before "D" and "~" last.
    auto names = [&] (const juce::Array<juce::File>& files) {
        juce::StringArray list;
        for (const auto& file : files)
            list.add (file.getRelativePathFrom (folder));
        list.sort (false);
        return list;
    };
    // The two flags ask for subfolders and for hidden files, in this order: the call with both off
    // loses .hidden.json, and the one with both on gains Deep/inner.json.
    const auto top = quillo::platform::listFiles (folder, "*.json", false, true, &invalid);
    EXPECT_EQ (names (top), (juce::StringArray { ".hidden.json", "~groove.json" }));
    EXPECT_EQ (invalid, 2);
    // "~" is part of the name, not the home folder.
    for (const auto& file : top)
        EXPECT_EQ (file.getParentDirectory(), folder);

    EXPECT_EQ (names (quillo::platform::listFiles (folder, "*.json", false, false)), (juce::StringArray { "~groove.json" }));
    // The link Deep/up is not entered, or the files of the top folder would turn up again below
    // it.
    EXPECT_EQ (names (quillo::platform::listFiles (folder, "*.json", true, true, &invalid)),
               (juce::StringArray { ".hidden.json", "Deep/inner.json", "~groove.json" }));
    // Two names at the top and one in Deep. The count is set anew by each call; added to the
    // earlier 2 it would be 5.
    EXPECT_EQ (invalid, 3);
}

// Only a folder that is there and cannot be listed has a cause: one that went, or became
// a file, since a walk found it is gone, and its rows go with it.
TEST (PlatformDirectoryReader, AFolderHasAListFailureCauseOnlyWhenItIsThereAndCannotBeListed)
{
    const auto folder = freshFolder ("list-failure");
    touchRaw (folder, "file.mid");
    const std::pair<const char*, juce::File> cases[] {
        { "a folder", folder },
        { "a folder that is gone", folder.getChildFile ("gone") },
        { "a file", folder.getChildFile ("file.mid") },
    };
    // All three answer with an empty cause: the first can be listed, and the other two are no
    // longer folders.
    for (const auto& [name, item] : cases)
        EXPECT_EQ (quillo::platform::folderListFailureCause (item.getFullPathName().toStdString()), "") << name;
}

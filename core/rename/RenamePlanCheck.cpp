/*
 * Gives each planned rename a status in passes that build on each other: first what the entry
 * alone shows, then names wanted twice within the plan, then names held on disk. A later pass
 * leaves an earlier conflict in place, so the first reason found is the one reported. Names are
 * compared through one key of folder and lower-case name, which works only while the folders in
 * namesByFolder are spelled as parentFolderOf spells them. One conflict clears ok for the whole
 * plan.
 */
#include "core/rename/RenamePlanCheck.h"

#include "app/text/CaseMapping.h"

#include <unordered_map>

namespace QuilloRename
{
namespace
{
    // Derived once per entry so that the passes compare the same spellings; element i belongs to
    // entry i.
    struct Facts
    {
        juce::String folder;
        juce::String oldName;
        juce::String newLower;
        juce::String oldLower;
        // True for an included entry whose name differs, letter case counted. Other entries
        // neither claim a new name nor give up their old one.
        bool changes = false;
    };

    juce::String folderKey (const juce::String& folder, const juce::String& name)
    {
        return folder + "/" + name;
    }

    bool hasNothingBeforeExtension (const juce::String& name)
    {
        const auto lastDot = name.lastIndexOfChar ('.');
        // ".mid" leaves an empty stem and "a.b.mid" leaves "a.b". For ".." the cut leaves ".",
        // which is not empty, so that name needs its own test below.
        const auto stem = lastDot >= 0 ? name.substring (0, lastDot) : name;
        // "." and ".." name the folder itself or its parent, never a file.
        return stem.isEmpty() || name == "." || name == "..";
    }

    PlanStatus firstStatus (const PlanEntry& entry, const Facts& facts)
    {
        // The order matters: excluded and unchanged files return before the conflict tests, so a
        // missing file that nobody wants renamed does not block the batch.
        if (! entry.included)
            return PlanStatus::Excluded;
        if (entry.newName == facts.oldName)
            return PlanStatus::Unchanged;
        // Tested ahead of the character checks, so ".mid" is reported as an empty name and not as
        // a hidden one.
        if (hasNothingBeforeExtension (entry.newName))
            return PlanStatus::EmptyName;
        switch (quillo::text::fileNameProblem (entry.newName))
        {
            case quillo::text::FileNameProblem::hidden: return PlanStatus::HiddenName;
            case quillo::text::FileNameProblem::unshowableCharacter: return PlanStatus::UnshowableName;
            case quillo::text::FileNameProblem::none: break;
        }
        // Counted in bytes, not characters: a precomposed "ä" takes two.
        if (entry.newName.getNumBytesAsUTF8() > maxNameBytes)
            return PlanStatus::NameTooLong;
        if (entry.folderReadOnly)
            return PlanStatus::FolderReadOnly;
        if (entry.missing)
            return PlanStatus::FileMissing;
        return PlanStatus::Rename;
    }
} // namespace

bool isConflict (PlanStatus status)
{
    // Rests on the enum's numbering: Excluded is 2 and passes, NameExists is 3 and is the first
    // conflict.
    return (int) status > 2;
}

juce::String planStatusLabel (PlanStatus status)
{
    switch (status)
    {
        case PlanStatus::Rename: return {};
        case PlanStatus::Unchanged: return NEEDS_TRANS ("Unchanged");
        case PlanStatus::Excluded: return NEEDS_TRANS ("Excluded");
        case PlanStatus::NameExists: return NEEDS_TRANS ("Name already exists");
        case PlanStatus::NameUsedTwice: return NEEDS_TRANS ("Name used twice");
        case PlanStatus::EmptyName: return NEEDS_TRANS ("Empty name");
        case PlanStatus::NameTooLong: return NEEDS_TRANS ("Name too long");
        case PlanStatus::FolderReadOnly: return NEEDS_TRANS ("Folder is read-only");
        case PlanStatus::FileMissing: return NEEDS_TRANS ("File missing");
        case PlanStatus::HiddenName: return NEEDS_TRANS ("Name starts with a dot (hidden file)");
        case PlanStatus::UnshowableName: return NEEDS_TRANS ("Name has a character that cannot be shown");
    }
    return {};
}

juce::String planStatusCode (PlanStatus status)
{
    switch (status)
    {
        case PlanStatus::NameExists: return "exists";
        case PlanStatus::NameUsedTwice: return "duplicate";
        case PlanStatus::EmptyName: return "empty";
        case PlanStatus::NameTooLong: return "too_long";
        case PlanStatus::FolderReadOnly: return "read_only";
        case PlanStatus::FileMissing: return "missing";
        case PlanStatus::HiddenName: return "hidden";
        case PlanStatus::UnshowableName: return "unshowable";
        case PlanStatus::Rename:
        case PlanStatus::Unchanged:
        case PlanStatus::Excluded: break;
    }
    return "unknown";
}

namespace
{
    // An absolute path juce::File keeps exactly as written (no "//", no "./" or "../",
    // no trailing "/"): its folder and name are read off it without parsing it again.
    bool isPlainAbsolutePath (const juce::String& path)
    {
        const char* c = path.toRawUTF8();
        // An empty path leaves here too, since its first byte is the terminator.
        if (*c != '/')
            return false;
        char previous = 0;
        for (; *c != 0; ++c)
        {
            // A slash after any dot is refused, which catches "./" and "../" but also a folder
            // called "a.". Such a path only takes the route through juce::File in the callers.
            if (*c == '/' && (previous == '/' || previous == '.'))
                return false;
            previous = *c;
        }
        return previous != '/';
    }
} // namespace

juce::String parentFolderOf (const juce::String& path)
{
    if (isPlainAbsolutePath (path))
    {
        const auto lastSlash = path.lastIndexOfChar ('/');
        // "/a.mid" has its only slash at position 0; cutting there would leave an empty folder
        // instead of the root.
        return lastSlash > 0 ? path.substring (0, lastSlash) : juce::String ("/");
    }
    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getParentDirectory().getFullPathName();
    return path.upToLastOccurrenceOf ("/", false, false);
}

juce::String fileNameOf (const juce::String& path)
{
    if (isPlainAbsolutePath (path))
        return path.substring (path.lastIndexOfChar ('/') + 1);
    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getFileName();
    // A relative name without a slash comes back whole.
    return path.fromLastOccurrenceOf ("/", false, false);
}

// Swapping a.mid and b.mid in one folder passes: each new name is wanted once, has one holder and
// one file leaving it, so both entries stay Rename with targetInUse set.
PlanCheckResult checkRenamePlan (const std::vector<PlanEntry>& entries, const NamesByFolder& namesByFolder)
{
    PlanCheckResult result;
    result.entries.resize (entries.size());

    std::vector<Facts> facts;
    facts.reserve (entries.size());
    for (const auto& entry : entries)
    {
        Facts f;
        f.folder = parentFolderOf (entry.path);
        f.oldName = fileNameOf (entry.path);
        f.newLower = quillo::text::toLowerCase (entry.newName);
        f.oldLower = quillo::text::toLowerCase (f.oldName);
        // Compared exactly, so Kick.mid to kick.mid is a change although both share one lower-case
        // key.
        f.changes = entry.included && entry.newName != f.oldName;
        facts.push_back (std::move (f));
    }

    for (size_t i = 0; i < entries.size(); ++i)
        result.entries[i].status = firstStatus (entries[i], facts[i]);

    // Names wanted twice in one folder, letter case ignored.
    std::unordered_map<juce::String, std::vector<size_t>> wanted;
    // An entry already in conflict still counts as wanting its name, so its partner is marked as
    // well; the loop below keeps the entry's own earlier status.
    for (size_t i = 0; i < entries.size(); ++i)
        if (facts[i].changes)
            wanted[folderKey (facts[i].folder, facts[i].newLower)].push_back (i);
    for (const auto& [key, group] : wanted)
        if (group.size() > 1)
            for (const auto i : group)
                if (! isConflict (result.entries[i].status))
                    result.entries[i].status = PlanStatus::NameUsedTwice;

    // Names taken now. Counting the holders of a name (rather than asking whether one
    // exists) keeps two files that differ only in case on a case-sensitive volume apart.
    std::unordered_map<juce::String, int> holders;
    // A folder without an entry in namesByFolder adds no holders, so no name in it counts as
    // taken.
    for (const auto& [folder, names] : namesByFolder)
        for (const auto& name : names)
            ++holders[folderKey (folder, quillo::text::toLowerCase (name))];
    // Counts the plan's files that give up a name. An excluded file is not among them, so its name
    // stays held against the others.
    std::unordered_map<juce::String, int> leaving;
    for (const auto& f : facts)
        if (f.changes)
            ++leaving[folderKey (f.folder, f.oldLower)];

    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto& entryResult = result.entries[i];
        if (! facts[i].changes || isConflict (entryResult.status))
            continue;
        const auto key = folderKey (facts[i].folder, facts[i].newLower);
        const auto held = holders.find (key);
        if (held == holders.end())
            continue;
        const auto left = leaving.find (key);
        const int leavingCount = left != leaving.end() ? left->second : 0;
        // With Kick.mid and kick.mid both on disk and one of them leaving, 2 holders exceed 1 and
        // a third file aimed at that name is blocked. A file changing only its own letter case has
        // 1 against 1 and passes.
        if (held->second > leavingCount)
            entryResult.status = PlanStatus::NameExists;
        else
            entryResult.targetInUse = true;
    }

    // Runs last because both the duplicate pass and the disk pass can still add conflicts.
    for (const auto& entryResult : result.entries)
        if (isConflict (entryResult.status))
            result.ok = false;
    return result;
}
} // namespace QuilloRename

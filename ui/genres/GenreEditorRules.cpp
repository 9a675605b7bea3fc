/*
 * Gives the genre editor its decisions on plain values: a free name for a new genre, the first
 * fault in a list of names, how the working genres differ from the saved ones, and whether a
 * folder may be pinned. Genres are matched by exact, case-sensitive name, while folder paths are
 * compared ignoring case. The inputs are left unchanged; the answer goes back as a value, with
 * translated text where the user must be told something. Only the folder check consults the disk.
 */
#include "ui/genres/GenreEditorRules.h"

#include "app/text/CaseMapping.h"

namespace quillo::ui
{
namespace
{
bool hasName (const std::vector<GenreDefinition>& genres, const juce::String& name)
{
    for (const auto& genre : genres)
        if (genre.name == name)
            return true;
    return false;
}
} // namespace

// Numbering starts at 2: with "New Genre" and "New Genre 2" taken, the result is "New Genre 3".
// Once 99 is taken too, the time value becomes the suffix, which keeps the search bounded.
juce::String GenreEditorRules::proposeNewGenreName (const std::vector<GenreDefinition>& genres, std::int64_t nowMs)
{
    const juce::String base ("New Genre");
    if (! hasName (genres, base))
        return base;
    for (int n = 2; n <= 99; ++n)
        if (! hasName (genres, base + " " + juce::String (n)))
            return base + " " + juce::String (n);
    return base + " " + juce::String (nowMs);
}

// An empty result means that every name passed.
juce::String GenreEditorRules::firstNameProblem (const std::vector<GenreDefinition>& genres)
{
    for (size_t i = 0; i < genres.size(); ++i)
    {
        const auto& name = genres[i].name;
        if (name.trim().isEmpty())
            return juce::translate ("Genre name cannot be empty.");
        if (name.containsChar (';'))
            return juce::translate ("Genre name cannot contain ';' (used as separator for multi-genre).");
        // Looking only at earlier entries keeps a genre from matching itself.
        for (size_t j = 0; j < i; ++j)
            if (genres[j].name == name)
                return juce::translate ("Duplicate genre name: {name}").replace ("{name}", name);
    }
    return {};
}

// The name is the only link between the lists, so a renamed genre counts as created.
juce::StringArray GenreEditorRules::createdNames (const std::vector<GenreDefinition>& working, const std::vector<GenreDefinition>& saved)
{
    juce::StringArray created;
    for (const auto& genre : working)
        if (! hasName (saved, genre.name))
            created.add (genre.name);
    return created;
}

bool GenreEditorRules::matchesSavedScan (const GenreDefinition& working, const std::vector<GenreDefinition>& saved)
{
    // The order of keywords and pins matters here: the same entries rearranged count as a
    // difference.
    for (const auto& genre : saved)
        if (genre.name == working.name)
            return genre.keywords == working.keywords && genre.pinnedFolders == working.pinnedFolders && genre.enabled == working.enabled;
    return false;
}

GenreEditorRules::PinCheck GenreEditorRules::checkPinnedFolder (const juce::String& folderText,
                                                                const std::vector<LibraryBrowse::WatchedFolder>& libraryFolders,
                                                                const juce::StringArray& pinnedFolders)
{
    PinCheck check;
    const auto text = GenreDefinition::withoutTrailingSeparators (folderText);
    // Blank input keeps the default outcome, without title or message.
    if (text.isEmpty())
        return check;

    // An absolute path replaces the working directory; a relative one is resolved against it.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (text);
    if (! folder.isDirectory())
    {
        check.outcome = PinCheck::Outcome::missing;
        check.title = juce::translate ("Invalid Folder");
        check.message = juce::translate ("The folder does not exist:\n{path}").replace ("{path}", text);
        return check;
    }
    const auto path = GenreDefinition::withoutTrailingSeparators (folder.getFullPathName());

    std::vector<juce::String> enabled;
    for (const auto& library : libraryFolders)
        if (library.enabled)
            enabled.push_back (library.folderPath);
    if (enabled.empty())
    {
        check.outcome = PinCheck::Outcome::noLibraryFolders;
        check.title = juce::translate ("No Library Folders");
        check.message = juce::translate ("No library folders are configured. Add a folder in the main menu first.");
        return check;
    }

    bool inside = false;
    for (const auto& library : enabled)
    {
        // A folder is not a child of itself, so pinning a library's root needs the equality test.
        if (quillo::text::equalsIgnoringCase (path, library)
            || (juce::File::isAbsolutePath (library) && folder.isAChildOf (juce::File (library))))
        {
            inside = true;
            break;
        }
    }
    if (! inside)
    {
        check.outcome = PinCheck::Outcome::notInLibrary;
        check.title = juce::translate ("Folder Not In Library");
        check.message = juce::translate ("This folder is not inside any of your library folders:\n{path}\n\nYour library folders:")
                            .replace ("{path}", path);
        for (const auto& library : enabled)
            check.message << "\n  " << library;
        return check;
    }

    // An existing pin also returns the default outcome, with no message.
    for (const auto& pinned : pinnedFolders)
        if (quillo::text::equalsIgnoringCase (pinned, path))
            return check;

    check.outcome = PinCheck::Outcome::accepted;
    check.path = path;
    return check;
}
} // namespace quillo::ui

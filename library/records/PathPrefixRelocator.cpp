/*
 * Rewrites stored paths when a folder or a whole volume has moved. Relocation by prefix picks the
 * longest old prefix that ends at a separator and joins the remainder to the new one; rebuilding a
 * file's path uses it only when there is no relative path. The two volume-swap functions differ
 * just in how they find the volume part, then share one routine that puts each other root in its
 * place. Old prefixes are compared with letter case, volume roots without.
 */
#include "library/records/PathPrefixRelocator.h"

#include "app/platform/FileSystem.h"
#include "app/text/CaseMapping.h"

#include <cstring>

namespace PathPrefixRelocator
{
namespace
{
    bool isSeparator (juce::juce_wchar c)
    {
        // Both kinds count on every platform, so a stored path with backslashes is also cut at the
        // right place where "/" is the native separator.
        return c == '/' || c == '\\';
    }

    // The child of the folder named by a relative text. Leading separators are dropped
    // so that a doubled separator cannot turn the rest into an absolute path.
    juce::String childOf (const juce::String& folder, juce::String rest)
    {
        while (rest.isNotEmpty() && isSeparator (rest[0]))
            rest = rest.substring (1);
        // A folder that is not absolute on this platform, such as "C:\Music" on macOS, is joined
        // as plain text, because juce::File expects an absolute path.
        if (! juce::File::isAbsolutePath (folder))
            return rest.isEmpty() ? folder : folder + "/" + rest;
        return quillo::platform::fileBelow (juce::File (folder), rest).getFullPathName();
    }

    // The volume part of a trimmed path, or empty.
    juce::String volumeOf (const juce::String& path)
    {
        // "D:\Loops" gives "D:". The limit of 128 keeps this to ASCII letters, since isLetter
        // accepts others too.
        if (path.length() > 1 && juce::CharacterFunctions::isLetter (path[0]) && path[0] < 128 && path[1] == ':')
            return path.substring (0, 2);

        // Mount folders, with how many folder levels below them name the volume.
        static const std::pair<const char*, int> mountRoots[] = {
            { "/Volumes/", 1 }, { "/media/", 2 }, { "/run/media/", 2 }, { "/mnt/", 1 }
        };
        for (const auto& [root, depth] : mountRoots)
        {
            if (! path.startsWith (root))
                continue;
            const auto names = juce::StringArray::fromTokens (path.substring ((int) std::strlen (root)), "/", "");
            // "/media/me" has one name where two are needed, so it lies on no volume.
            if (names.size() < depth)
                return {};
            // A doubled separator gives an empty name, which cannot name a volume.
            for (int level = 0; level < depth; ++level)
                if (names[level].isEmpty())
                    return {};
            // "/media/me/USB/a.mid" has the names "me", "USB" and "a.mid"; depth 2 gives
            // "/media/me/USB".
            return root + names.joinIntoString ("/", 0, depth);
        }
        return {};
    }
} // namespace

juce::String trimRoot (const juce::String& root)
{
    auto text = root.trim();
    // "D:\" becomes "D:", the form volumeOf returns, so that roots and volumes can be compared.
    while (text.length() > 1 && isSeparator (text.getLastCharacter()))
        text = text.dropLastCharacters (1);
    return text;
}

juce::String normalisedPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFullPathName() : path;
}

// Old prefixes must come without a trailing separator: the character just after the prefix is the
// one tested, so "/A/" would not cover "/A/x.mid". With "/A" moved to "/B", that path has "/" at
// index 2 and becomes "/B/x.mid".
std::optional<juce::String> relocatePathByPrefix (const juce::String& path, const std::vector<PathPrefixRelocation>& relocations)
{
    std::optional<juce::String> best;
    int bestLength = -1;
    for (const auto& relocation : relocations)
    {
        const auto& prefix = relocation.oldPrefix;
        if (path.isEmpty() || prefix.isEmpty() || ! path.startsWith (prefix))
            continue;

        // Stays empty when the prefix ends inside a name, which rules the relocation out below.
        juce::String candidate;
        if (path.length() == prefix.length())
            candidate = relocation.newPrefix;
        else if (isSeparator (path[prefix.length()]))
            candidate = childOf (relocation.newPrefix, path.substring (prefix.length() + 1));

        if (candidate.isNotEmpty() && prefix.length() > bestLength)
        {
            best = candidate;
            bestLength = prefix.length();
        }
    }
    return best;
}

namespace
{
    // The volume of a trimmed path below one of the mount folders, or empty.
    juce::String volumeBelow (const juce::String& path, const juce::StringArray& mountFolders)
    {
        for (const auto& mountFolder : mountFolders)
        {
            const auto folder = trimRoot (mountFolder);
            if (folder.isEmpty() || folder == "/" || ! path.startsWith (folder) || path.length() <= folder.length() + 1
                || ! isSeparator (path[folder.length()]))
                continue;
            const auto rest = path.substring (folder.length() + 1);
            const auto name = rest.upToFirstOccurrenceOf ("/", false, false);
            // The first mount folder that holds the path decides, and the later ones are not
            // tried.
            return name.isEmpty() ? juce::String() : folder + "/" + name;
        }
        return {};
    }

    juce::StringArray swapCandidates (const juce::String& trimmed, const juce::String& volume, const juce::StringArray& volumeRoots)
    {
        if (volume.isEmpty())
            return {};
        // The remainder keeps its leading separator, so it can follow a trimmed root directly:
        // "/Volumes/Old/a.mid" leaves "/a.mid", and the root "/Volumes/New" gives
        // "/Volumes/New/a.mid".
        const auto remainder = trimmed.substring (volume.length());
        juce::StringArray candidates;
        for (const auto& root : volumeRoots)
        {
            const auto trimmedRoot = trimRoot (root);
            // The path's own volume is no candidate, as it would only give the same path again.
            if (trimmedRoot.isNotEmpty() && ! quillo::text::equalsIgnoringCase (trimmedRoot, volume))
                candidates.addIfNotAlreadyThere (trimmedRoot + remainder);
        }
        return candidates;
    }
} // namespace

juce::StringArray deriveVolumeSwapCandidates (const juce::String& path, const juce::StringArray& volumeRoots)
{
    const auto trimmed = trimRoot (path);
    return swapCandidates (trimmed, volumeOf (trimmed), volumeRoots);
}

juce::StringArray deriveVolumeSwapCandidates (const juce::String& path, const juce::StringArray& volumeRoots,
                                              const juce::StringArray& mountFolders)
{
    const auto trimmed = trimRoot (path);
    return swapCandidates (trimmed, volumeBelow (trimmed, mountFolders), volumeRoots);
}

bool isChildPath (const juce::String& path, const juce::String& parent)
{
    // Both sides are normalised first, so a trailing separator on the parent does not spoil the
    // test of the character after it.
    const auto child = normalisedPath (path);
    const auto folder = normalisedPath (parent);
    return child.length() > folder.length() && child.startsWith (folder) && isSeparator (child[folder.length()]);
}

juce::String buildRelocatedFilePath (const juce::String& oldRoot, const juce::String& newRoot, const juce::String& storedPath,
                                     const juce::String& relativePath, bool* usedFallback)
{
    if (usedFallback != nullptr)
        *usedFallback = false;
    if (relativePath.isNotEmpty())
        return childOf (newRoot, relativePath);

    // Set before the attempt, so the flag is also true when the prefix does not fit and the result
    // is empty.
    if (usedFallback != nullptr)
        *usedFallback = true;
    return relocatePathByPrefix (storedPath, { { oldRoot, newRoot } }).value_or (juce::String());
}
} // namespace PathPrefixRelocator

/*
 * Keeps a MIDI file by copying it into a folder under a free name, or by reusing a copy already
 * there. persist checks the link's target, then tries numbered names in turn until one holds the
 * same bytes or can be taken. The bytes go to a staging file first and get the final name by a
 * rename that does not replace.
 */
#include "core/stack/StackFolderCopy.h"

#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileSystem.h"

namespace
{
bool usable (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.exists() && ! file.isDirectory();
}

bool isMidiExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    return extension == ".mid" || extension == ".midi" || extension == ".kar";
}

// Copies source to target only when nothing stands there; targetExists tells a
// taken name from a failed copy.
bool copyWithoutReplacing (const juce::File& source, const juce::File& target, bool& targetExists)
{
    targetExists = false;
    quillo::TemporaryFiles::Staged staging (target);
    // The final name appears only once the copy is complete, so a failed copy leaves no partial
    // file under it.
    return quillo::platform::copyToNewFile (source, staging.getFile())
           && staging.place ([&] (const juce::File& copy) { return quillo::platform::noReplaceRename (copy, target, targetExists); });
}
} // namespace

std::optional<juce::File> StackFolderCopy::persist (const juce::File& source, const juce::File& folder)
{
    const auto resolved = quillo::platform::linkedTarget (source);
    if (! usable (resolved) || ! isMidiExtension (resolved))
        return std::nullopt;
    const auto size = std::max<juce::int64> (0, resolved.getSize());
    if (size > maxSourceBytes)
        return std::nullopt;
    // The size and type checks come first, so they apply to files already in the folder too.
    if (resolved.isAChildOf (folder))
        return resolved;
    if (! quillo::platform::createFolderTree (folder))
        return std::nullopt;

    const auto base = resolved.getFileNameWithoutExtension();
    const auto extension = resolved.getFileExtension();
    for (int n = 1; n < 100000; ++n)
    {
        const auto candidate = quillo::platform::plainChildFile (folder, n == 1 ? base + extension : base + "_" + juce::String (n) + extension);
        if (candidate == juce::File())
            return std::nullopt;
        if (candidate.existsAsFile())
        {
            // Equal size alone is not the same file: only equal bytes reuse the copy.
            if (candidate.hasIdenticalContentTo (resolved))
                return candidate;
            continue;
        }
        // A folder may hold the name as well.
        if (candidate.exists())
            continue;
        bool taken = false;
        if (copyWithoutReplacing (resolved, candidate, taken))
            return candidate;
        // A name taken since the check above sends the loop to the next number; any other failure
        // would likely repeat for each name, so it ends the search.
        if (! taken)
            return std::nullopt;
    }
    return std::nullopt;
}

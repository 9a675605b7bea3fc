/*
 * Stores paths as shared folder bytes plus packed names and rebuilds them by index. Adding cuts a
 * path in two, opens a new folder run when the folder differs from the last one, and appends the
 * name to a block. Reading finds the run by binary search and the name by replaying lengths from
 * the nearest stored start. Both sides place names through startFitting, so they must agree on it.
 */
#include "library/scan/PathList.h"

#include <algorithm>
#include <limits>

namespace LibraryScan
{
namespace
{
// The view points into the string's own storage and is valid only while that string lives
// unchanged.
std::string_view utf8Of (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}
} // namespace

PathList::Parts PathList::partsOf (std::string_view utf8) noexcept
{
    const auto cut = utf8.rfind ('/');
    // A name too long for its length to be kept leaves its head with the folder; the
    // bytes are joined again whole, so where they are cut does not matter.
    const std::size_t longestName = std::numeric_limits<std::uint16_t>::max();
    // "/a/b.mid" is cut into "/a/" and "b.mid". A 70000-byte path with no separator gives a folder
    // of 4465 bytes and a name of 65535.
    const std::size_t folderLength = std::max (cut == std::string_view::npos ? 0 : cut + 1,
                                               utf8.size() > longestName ? utf8.size() - longestName : 0);
    return { utf8.substr (0, folderLength), utf8.substr (folderLength) };
}

PathList::PathList (const juce::StringArray& paths)
{
    nameLengths.reserve ((std::size_t) paths.size());
    for (const auto& path : paths)
        add (path);
}

PathList::PathList (std::initializer_list<juce::String> paths)
{
    for (const auto& path : paths)
        add (path);
}

void PathList::add (std::string_view utf8)
{
    const auto parts = partsOf (utf8);
    const std::size_t lastStart = folderEnds.size() < 2 ? 0 : folderEnds[folderEnds.size() - 2];
    // Paths come folder by folder: a run of paths in one folder shares its bytes.
    const bool sameFolder = ! folderEnds.empty()
                            && std::string_view (folders).substr (lastStart, folderEnds.back() - lastStart) == parts.folder;
    if (! sameFolder)
    {
        folders.append (parts.folder);
        folderEnds.push_back (folders.size());
        // size() is still this path's index here, because its length is appended last.
        runFirstPath.push_back (size());
    }
    const auto start = startFitting (namesEnd, parts.name.size());
    if (start / blockSize >= nameBlocks.size())
    {
        nameBlocks.emplace_back();
        nameBlocks.back().reserve (blockSize);
    }
    if (size() % namesPerStart == 0)
        nameStarts.push_back (start);
    nameBlocks.back().append (parts.name);
    namesEnd = start + parts.name.size();
    nameLengths.push_back ((std::uint16_t) parts.name.size());
}

// With a block of 1048576 bytes and an end of 1048570, a 6-byte name still fits, but a 10-byte one
// starts at 1048576.
std::size_t PathList::startFitting (std::size_t end, std::size_t length) noexcept
{
    // A name that would run past its block starts the next one.
    return end % blockSize + length > blockSize ? (end / blockSize + 1) * blockSize : end;
}

void PathList::add (const juce::String& path)
{
    add (utf8Of (path));
}

// The index must be below size(); the views last until the list is next changed.
PathList::Parts PathList::partsAt (std::size_t index) const noexcept
{
    // The run is the last one starting at or before the index: with first paths 0, 3 and 7, index
    // 5 is in run 1.
    const auto run = (std::size_t) (std::upper_bound (runFirstPath.begin(), runFirstPath.end(), index) - runFirstPath.begin()) - 1;
    const std::size_t folderStart = run == 0 ? 0 : folderEnds[run - 1];
    std::size_t nameStart = nameStarts[index / namesPerStart];
    // Replays at most 15 names: index 37 begins at the stored start of path 32 and steps over 32
    // to 36.
    for (auto before = index - index % namesPerStart; before < index; ++before)
        nameStart = startFitting (nameStart, nameLengths[before]) + nameLengths[before];
    nameStart = startFitting (nameStart, nameLengths[index]);
    return { std::string_view (folders).substr (folderStart, folderEnds[run] - folderStart),
             std::string_view (nameBlocks[nameStart / blockSize]).substr (nameStart % blockSize, nameLengths[index]) };
}

bool PathList::holdsAt (std::size_t index, std::string_view utf8) const noexcept
{
    const auto held = partsAt (index);
    // The lengths are compared first, which keeps both cuts within range.
    return held.folder.size() + held.name.size() == utf8.size() && utf8.substr (0, held.folder.size()) == held.folder
           && utf8.substr (held.folder.size()) == held.name;
}

std::string PathList::bytesOf (std::size_t index) const
{
    const auto parts = partsAt (index);
    std::string path;
    path.reserve (parts.folder.size() + parts.name.size());
    path.append (parts.folder).append (parts.name);
    return path;
}

juce::String PathList::operator[] (std::size_t index) const
{
    const auto path = bytesOf (index);
    return juce::String::fromUTF8 (path.data(), (int) path.size());
}

bool operator== (const PathList& list, const juce::StringArray& texts)
{
    if (list.size() != (std::size_t) texts.size())
        return false;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (! list.holdsAt (i, utf8Of (texts[(int) i])))
            return false;
    return true;
}
} // namespace LibraryScan

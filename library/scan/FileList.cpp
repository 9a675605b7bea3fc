#include "library/scan/FileList.h"

#include <algorithm>
#include <limits>

namespace LibraryScan
{
void FileList::push_back (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    const auto cut = path.rfind ('/');
    // A name too long for its length to be kept leaves its head with the folder; the
    // bytes are joined again whole, so where they are cut does not matter.
    const std::size_t longestName = std::numeric_limits<std::uint16_t>::max();
    const std::size_t folderLength = std::max (cut == std::string::npos ? 0 : cut + 1,
                                               path.size() > longestName ? path.size() - longestName : 0);
    const std::size_t lastStart = folderEnds.size() < 2 ? 0 : folderEnds[folderEnds.size() - 2];
    // Files come folder by folder: a run of files in one folder shares its bytes.
    const bool sameFolder = ! folderEnds.empty() && folderEnds.back() - lastStart == folderLength
                            && folders.compare (lastStart, folderLength, path, 0, folderLength) == 0;
    if (! sameFolder)
    {
        folders.append (path, 0, folderLength);
        folderEnds.push_back (folders.size());
        runFirstFile.push_back (size());
    }
    if (size() % namesPerStart == 0)
        nameStarts.push_back (names.size());
    names.append (path, folderLength, std::string::npos);
    nameLengths.push_back ((std::uint16_t) (path.size() - folderLength));
}

juce::File FileList::operator[] (std::size_t index) const
{
    const auto run = (std::size_t) (std::upper_bound (runFirstFile.begin(), runFirstFile.end(), index) - runFirstFile.begin()) - 1;
    const std::size_t folderStart = run == 0 ? 0 : folderEnds[run - 1];
    std::size_t nameStart = nameStarts[index / namesPerStart];
    for (auto before = index - index % namesPerStart; before < index; ++before)
        nameStart += nameLengths[before];
    std::string path;
    path.reserve (folderEnds[run] - folderStart + nameLengths[index]);
    path.append (folders, folderStart, folderEnds[run] - folderStart);
    path.append (names, nameStart, nameLengths[index]);
    return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size()));
}
} // namespace LibraryScan

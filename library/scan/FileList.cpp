#include "library/scan/FileList.h"

namespace LibraryScan
{
void FileList::push_back (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    const auto cut = path.rfind ('/');
    const std::size_t folderLength = cut == std::string::npos ? 0 : cut + 1;
    const std::size_t lastStart = folderEnds.size() < 2 ? 0 : folderEnds[folderEnds.size() - 2];
    // Files come folder by folder: a run of files in one folder shares its bytes.
    const bool sameFolder = ! folderEnds.empty() && folderEnds.back() - lastStart == folderLength
                            && folders.compare (lastStart, folderLength, path, 0, folderLength) == 0;
    if (! sameFolder)
    {
        folders.append (path, 0, folderLength);
        folderEnds.push_back (folders.size());
    }
    names.append (path, folderLength, std::string::npos);
    nameEnds.push_back (names.size());
    folderOf.push_back ((std::uint32_t) (folderEnds.size() - 1));
}

juce::File FileList::operator[] (std::size_t index) const
{
    const auto folder = folderOf[index];
    const std::size_t folderStart = folder == 0 ? 0 : folderEnds[folder - 1];
    const std::size_t nameStart = index == 0 ? 0 : nameEnds[index - 1];
    std::string path;
    path.reserve (folderEnds[folder] - folderStart + nameEnds[index] - nameStart);
    path.append (folders, folderStart, folderEnds[folder] - folderStart);
    path.append (names, nameStart, nameEnds[index] - nameStart);
    return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size()));
}
} // namespace LibraryScan

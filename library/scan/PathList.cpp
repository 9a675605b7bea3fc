#include "library/scan/PathList.h"

namespace LibraryScan
{
namespace
{
std::string_view utf8Of (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}
} // namespace

PathList::PathList (const juce::StringArray& paths)
{
    ends.reserve ((std::size_t) paths.size());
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
    bytes.append (utf8);
    ends.push_back (bytes.size());
}

void PathList::add (const juce::String& path)
{
    add (utf8Of (path));
}

std::string_view PathList::bytesOf (std::size_t index) const noexcept
{
    const std::size_t start = index == 0 ? 0 : ends[index - 1];
    return std::string_view (bytes).substr (start, ends[index] - start);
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
        if (list.bytesOf (i) != utf8Of (texts[(int) i]))
            return false;
    return true;
}
} // namespace LibraryScan

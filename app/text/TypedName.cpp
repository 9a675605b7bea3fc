/*
 * A typed name is cleaned by taking characters out, while a given name is only inspected and left
 * as it is. The inspection looks for the first character that cannot be shown, then for a leading
 * dot, and the sentence is worded by running the same scan again, so verdict and text agree.
 */
#include "app/text/TypedName.h"

namespace quillo::text
{
namespace
{
bool canBeShown (juce::juce_wchar c)
{
    // Unsigned, so a negative value where wchar_t is signed lands above 0x10ffff and is refused.
    const auto code = (juce::uint32) c;
    if (code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0x2028 || code == 0x2029)
        return false;
    if ((code >= 0xd800 && code < 0xe000) || code == 0xfffd || code > 0x10ffff)
        return false;
    // Noncharacters: U+FDD0..U+FDEF and the last two code points of every plane.
    return ! ((code >= 0xfdd0 && code <= 0xfdef) || (code & 0xfffe) == 0xfffe);
}

juce::juce_wchar firstUnshowable (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (! canBeShown (*p))
            return *p;
    // Zero can mean "none found" because the loop stops at the terminator and never returns it.
    return 0;
}
} // namespace

juce::String cleanTypedName (const juce::String& typed)
{
    return typed.trim().removeCharacters ("/\\:*?\"<>|.");
}

FileNameProblem fileNameProblem (const juce::String& name)
{
    // Tested before the dot, so a name with both problems is reported for its character.
    if (firstUnshowable (name) != 0)
        return FileNameProblem::unshowableCharacter;
    if (name.startsWithChar ('.'))
        return FileNameProblem::hidden;
    return FileNameProblem::none;
}

juce::String fileNameProblemText (const juce::String& name)
{
    switch (fileNameProblem (name))
    {
        case FileNameProblem::unshowableCharacter:
            // A tab, 0x9, is padded to 0009; a longer code such as 1FFFF keeps its five digits.
            return "name holds a character that cannot be shown (U+"
                   + juce::String::toHexString ((int) firstUnshowable (name)).toUpperCase().paddedLeft ('0', 4) + ")";
        case FileNameProblem::hidden: return "name must not start with '.' (that makes a hidden file)";
        case FileNameProblem::none: break;
    }
    return {};
}
} // namespace quillo::text

/*
 * Checks one fixed path per weight and answers an empty file when nothing is there.
 */
#include "app/platform/FontFiles.h"

namespace quillo::platform
{
juce::File notoSansCjkFile (bool bold)
{
    const auto file = juce::File ("/usr/share/fonts/opentype/noto").getChildFile (bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc");
    return file.existsAsFile() ? file : juce::File();
}
} // namespace quillo::platform

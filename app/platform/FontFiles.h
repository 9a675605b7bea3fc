#pragma once

#include <juce_core/juce_core.h>

// Font files the UI loads itself: JUCE 7 on Linux lists only single-face files
// (.ttf, .otf), so the Japanese face, shipped as a collection (.ttc), never shows
// up among its typefaces. Any thread.
namespace quillo::platform
{
// Debian's Noto Sans CJK collection (fonts-noto-cjk), whose first face is
// Noto Sans CJK JP; an empty file when it is not installed.
juce::File notoSansCjkFile (bool bold);
} // namespace quillo::platform

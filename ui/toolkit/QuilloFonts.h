#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's one typographic recipe: fonts built from a small options record
// at a height in logical pixels, and the decimal point shown in the user's
// language. JUCE 7 has neither font options nor per-glyph fallback on Linux, so
// makeFont alone turns options into a font and picks the face that can show the
// active UI language; a later JUCE touches only makeFont.
// Each font made is kept and handed out again as a copy; any thread, message thread
// in practice.
namespace quillo::ui
{
struct FontOptions
{
    enum class Face { sansSerif, monospaced };

    Face face = Face::sansSerif;
    juce::String styleName = "Regular"; // "Regular", "Bold", "Italic" or "Bold Italic"
    float height = 12.0f;               // clamped to 0.1 .. 10000
    float kerningFactor = 0.0f;
    float horizontalScale = 1.0f;
    bool underlined = false;

    // The style name of JUCE's style flags (1 bold, 2 italic; 4 underlined is a flag, not a style).
    static juce::String styleNameForFlags (int styleFlags);
    static FontOptions fromStyleFlags (float size, int styleFlags);
};

juce::Font makeFont (const FontOptions& options);

// The face a font of the given kind uses under the UI language: Noto Sans CJK JP
// for "ja" (monospaced text too), else DejaVu Sans or DejaVu Sans Mono, and
// DejaVu whenever the Noto face is missing.
juce::String typefaceNameFor (FontOptions::Face face, const juce::String& languageCode);

juce::Font uiFont (float size, int styleFlags = juce::Font::plain);
juce::Font leftMonoFont (float size, int styleFlags = juce::Font::plain);
juce::Font leftSectionTitleFont();
juce::Font diagramFont (float size, bool bold);
juce::Font tableHeaderFont();

struct KeyBadge
{
    static juce::Font font();
};

// Short numbers already formatted with a point: every "." becomes "," unless the
// active UI language is exactly "en" or "ja".
juce::String withUiDecimalSeparator (const juce::String& text);
} // namespace quillo::ui

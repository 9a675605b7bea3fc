#include "ui/toolkit/TextWrap.h"

namespace quillo::ui
{
namespace
{
    // Japanese and Chinese run without blanks: a line may break beside any of their letters.
    bool isIdeographic (juce::juce_wchar c)
    {
        return (c >= 0x3000 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xffef);
    }

    // Marks a line never starts with (closing brackets, stops, small kana, the long vowel)
    // and opening brackets it never ends with.
    bool mayNotStartLine (juce::juce_wchar c)
    {
        return juce::String (juce::CharPointer_UTF8 ("\xe3\x80\x81\xe3\x80\x82\xef\xbc\x8c\xef\xbc\x8e\xef\xbc\x89\xe3\x80\x8d\xe3\x80\x8f\xe3\x80\x91"
                                                     "\xe3\x83\xbb\xe3\x83\xbc\xef\xbc\x81\xef\xbc\x9f\xef\xbc\x9a\xe3\x81\x81\xe3\x81\x83\xe3\x81\x85"
                                                     "\xe3\x81\x87\xe3\x81\x89\xe3\x81\xa3\xe3\x82\x83\xe3\x82\x85\xe3\x82\x87\xe3\x82\xa1\xe3\x82\xa3"
                                                     "\xe3\x82\xa5\xe3\x82\xa7\xe3\x82\xa9\xe3\x83\x83\xe3\x83\xa3\xe3\x83\xa5\xe3\x83\xa7)]},.!?:;"))
            .containsChar (c);
    }

    bool mayNotEndLine (juce::juce_wchar c)
    {
        return juce::String (juce::CharPointer_UTF8 ("\xef\xbc\x88\xe3\x80\x8c\xe3\x80\x8e\xe3\x80\x90([{")).containsChar (c);
    }

    // Words with the blank or "/" that ends them kept at their end, so joining them
    // gives the text back; between ideographic letters every place is a word's end.
    juce::StringArray breakWords (const juce::String& text)
    {
        juce::StringArray words;
        juce::String word;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            word += juce::String::charToString (c);
            const auto next = *(p + 1);
            const bool ideographic = next != 0 && (isIdeographic (c) || isIdeographic (next)) && c != ' ' && next != ' '
                                     && ! mayNotStartLine (next) && ! mayNotEndLine (c);
            if (c == ' ' || c == '/' || ideographic)
            {
                words.add (word);
                word.clear();
            }
        }
        if (word.isNotEmpty())
            words.add (word);
        return words;
    }

    bool fits (const juce::Font& font, const juce::String& line, int width)
    {
        return font.getStringWidthFloat (line.trimEnd()) <= (float) width;
    }

    // Words laid into lines greedily: each line takes words while it fits, and a word that
    // fits no line stands alone on its own.
    juce::StringArray fillLines (const juce::String& text, const juce::Font& font, int width)
    {
        juce::StringArray lines;
        juce::String line;
        for (const auto& word : breakWords (text))
        {
            if (line.isEmpty() || fits (font, line + word, width))
            {
                line += word;
                continue;
            }
            lines.add (line.trimEnd());
            line = word;
        }
        lines.add (line.trimEnd());
        return lines;
    }
} // namespace

juce::StringArray wrapWhole (const juce::String& text, const juce::Font& font, int width, int maxLines)
{
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return {};
    const auto lines = fillLines (text, font, width);
    for (const auto& shown : lines)
        if (! fits (font, shown, width))
            return {};
    if (lines.size() > maxLines)
        return {};
    return lines;
}

juce::String breakIdeographicLines (const juce::String& text, const juce::Font& font, int width)
{
    bool ideographic = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && ! ideographic; ++p)
        ideographic = isIdeographic (*p);
    if (! ideographic || width <= 0)
        return text;
    juce::StringArray paragraphs;
    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        paragraphs.add (fillLines (paragraph, font, width).joinIntoString ("\n"));
    }
    return paragraphs.joinIntoString ("\n");
}

void drawLines (juce::Graphics& g, const juce::StringArray& lines, juce::Rectangle<int> area, juce::Justification justification)
{
    const auto font = g.getCurrentFont();
    const int lineHeight = juce::roundToInt (std::ceil (font.getHeight()));
    const int blockHeight = lineHeight * lines.size();
    int y = area.getY();
    if (justification.testFlags (juce::Justification::verticallyCentred))
        y += (area.getHeight() - blockHeight) / 2;
    else if (justification.testFlags (juce::Justification::bottom))
        y += area.getHeight() - blockHeight;
    const auto horizontal = juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    for (const auto& line : lines)
    {
        g.drawText (line, area.getX(), y, area.getWidth(), lineHeight, horizontal, false);
        y += lineHeight;
    }
}
} // namespace quillo::ui

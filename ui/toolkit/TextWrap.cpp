#include "ui/toolkit/TextWrap.h"

namespace quillo::ui
{
namespace
{
    // Words with the blank or "/" that ends them kept at their end, so joining them
    // gives the text back.
    juce::StringArray breakWords (const juce::String& text)
    {
        juce::StringArray words;
        juce::String word;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            word += juce::String::charToString (c);
            if (c == ' ' || c == '/')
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
} // namespace

juce::StringArray wrapWhole (const juce::String& text, const juce::Font& font, int width, int maxLines)
{
    juce::StringArray lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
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
    for (const auto& shown : lines)
        if (! fits (font, shown, width))
            return {};
    if (lines.size() > maxLines)
        return {};
    return lines;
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

#include "ui/toolkit/QuilloFonts.h"

#include "app/language/QuilloLocalisation.h"
#include "app/platform/FontFiles.h"

#include <vector>

namespace quillo::ui
{
namespace
{
    juce::Typeface::Ptr loadTypeface (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (file == juce::File() || ! file.loadFileAsData (data) || data.getSize() == 0)
            return nullptr;
        auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        return typeface != nullptr && typeface->getName().isNotEmpty() ? typeface : nullptr;
    }

    // The Japanese faces, read once per process: JUCE cannot find them by name,
    // and reading the collection on every paint would cost megabytes each time.
    // Released when JUCE shuts down, with the font engine they belong to.
    class JapaneseFaces : public juce::DeletedAtShutdown
    {
    public:
        ~JapaneseFaces() override { clearSingletonInstance(); }

        const juce::Typeface::Ptr regular = loadTypeface (quillo::platform::notoSansCjkFile (false));
        const juce::Typeface::Ptr bold = loadTypeface (quillo::platform::notoSansCjkFile (true));

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (JapaneseFaces)
    };

    JUCE_IMPLEMENT_SINGLETON (JapaneseFaces)

    juce::Typeface::Ptr japaneseTypeface (bool bold)
    {
        auto* faces = JapaneseFaces::getInstance();
        return bold ? faces->bold : faces->regular;
    }

    bool isBoldStyle (const juce::String& styleName)
    {
        return styleName.startsWith ("Bold");
    }

    // The fonts made so far. A painter asks for the same few fonts on every paint; a
    // copy of a made font shares its face and compares equal at once, where a new one
    // looks its face up again and is compared with the glyph cache's by name.
    class MadeFonts : public juce::DeletedAtShutdown
    {
    public:
        ~MadeFonts() override { clearSingletonInstance(); }

        struct Entry
        {
            FontOptions options;
            juce::String language;
            juce::Font font;
        };

        static bool sameOptions (const FontOptions& a, const FontOptions& b)
        {
            return a.face == b.face && a.height == b.height && a.kerningFactor == b.kerningFactor
                   && a.horizontalScale == b.horizontalScale && a.underlined == b.underlined && a.styleName == b.styleName;
        }

        template <typename Make>
        juce::Font find (const FontOptions& options, const juce::String& language, Make&& make)
        {
            const juce::ScopedLock sl (lock);
            for (const auto& entry : entries)
                if (sameOptions (entry.options, options) && entry.language == language)
                    return entry.font;
            if (entries.size() >= 256)
                entries.clear();
            entries.push_back ({ options, language, make() });
            return entries.back().font;
        }

        JUCE_DECLARE_SINGLETON (MadeFonts, false)

    private:
        juce::CriticalSection lock;
        std::vector<Entry> entries;
    };

    JUCE_IMPLEMENT_SINGLETON (MadeFonts)
} // namespace

juce::String FontOptions::styleNameForFlags (int styleFlags)
{
    const bool bold = (styleFlags & juce::Font::bold) != 0;
    const bool italic = (styleFlags & juce::Font::italic) != 0;
    if (bold && italic)
        return "Bold Italic";
    if (bold)
        return "Bold";
    if (italic)
        return "Italic";
    return "Regular";
}

FontOptions FontOptions::fromStyleFlags (float size, int styleFlags)
{
    FontOptions options;
    options.styleName = styleNameForFlags (styleFlags);
    options.height = size;
    options.underlined = (styleFlags & juce::Font::underlined) != 0;
    return options;
}

juce::String typefaceNameFor (FontOptions::Face face, const juce::String& languageCode)
{
    // JUCE 7 loads only the first face of the collection, so the monospaced
    // Japanese face is out of reach: Japanese mono text uses the sans face.
    if (languageCode == "ja" && japaneseTypeface (false) != nullptr)
        return japaneseTypeface (false)->getName();
    return face == FontOptions::Face::monospaced ? "DejaVu Sans Mono" : "DejaVu Sans";
}

namespace
{
    juce::Font makeNewFont (const FontOptions& options, const juce::String& language)
    {
        const auto height = juce::jlimit (0.1f, 10000.0f, options.height);
        auto japanese = language == "ja" ? japaneseTypeface (isBoldStyle (options.styleName)) : nullptr;
        // The collection has no italic: Japanese italic text is upright.
        juce::Font font = japanese != nullptr ? juce::Font (japanese)
                                              : juce::Font (typefaceNameFor (options.face, language), options.styleName, height);
        font.setHeight (height);
        if (options.kerningFactor != 0.0f)
            font.setExtraKerningFactor (options.kerningFactor);
        if (options.horizontalScale != 1.0f)
            font.setHorizontalScale (options.horizontalScale);
        if (options.underlined)
            font.setUnderline (true);
        return font;
    }
} // namespace

juce::Font makeFont (const FontOptions& options)
{
    const auto& language = QuilloLocalisation::activeUiLanguage();
    return MadeFonts::getInstance()->find (options, language, [&] { return makeNewFont (options, language); });
}

juce::Font uiFont (float size, int styleFlags)
{
    return makeFont (FontOptions::fromStyleFlags (size, styleFlags));
}

juce::Font leftMonoFont (float size, int styleFlags)
{
    auto options = FontOptions::fromStyleFlags (size, styleFlags & juce::Font::bold);
    options.face = FontOptions::Face::monospaced;
    return makeFont (options);
}

juce::Font leftSectionTitleFont()
{
    auto options = FontOptions::fromStyleFlags (12.0f, juce::Font::bold);
    options.face = FontOptions::Face::monospaced;
    options.kerningFactor = 0.08f;
    return makeFont (options);
}

juce::Font diagramFont (float size, bool bold)
{
    return uiFont (size, bold ? juce::Font::bold : juce::Font::plain);
}

juce::Font tableHeaderFont()
{
    auto options = FontOptions::fromStyleFlags (14.0f, juce::Font::plain);
    options.horizontalScale = 0.9f;
    return makeFont (options);
}

juce::Font KeyBadge::font()
{
    return uiFont (11.0f, juce::Font::bold);
}

juce::String withUiDecimalSeparator (const juce::String& text)
{
    const auto& code = QuilloLocalisation::activeUiLanguage();
    if (code == "en" || code == "ja")
        return text;
    return text.replaceCharacter ('.', ',');
}
} // namespace quillo::ui

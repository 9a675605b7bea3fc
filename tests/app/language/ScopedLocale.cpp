/*
 * Routes locale reads to one process-wide string set by the constructor. Scopes share that string,
 * so they must not nest: the end of an inner scope clears it for the outer one too.
 */
#include "tests/app/language/ScopedLocale.h"

#include "app/platform/LocaleLanguage.h"

namespace quillo::test
{
namespace
{
    juce::String& injected()
    {
        static juce::String code;
        return code;
    }

    juce::String readInjected()
    {
        return injected();
    }
} // namespace

ScopedLocale::ScopedLocale (const juce::String& code)
{
    injected() = code;
    platform::setLocaleLanguageReader (&readInjected);
}

ScopedLocale::~ScopedLocale()
{
    platform::setLocaleLanguageReader (nullptr);
    injected().clear();
}
} // namespace quillo::test

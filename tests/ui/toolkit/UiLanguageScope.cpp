/*
 * The constructor sets the active language code with or without a table, and the destructor goes
 * to English rather than to the language active before, so scopes should not be nested.
 */
#include "tests/ui/toolkit/UiLanguageScope.h"

#include <QuilloBinaryData.h>

namespace quillo::test
{
UiLanguageScope::UiLanguageScope (const juce::String& code, bool installTable)
{
    if (installTable)
    {
        QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
        QuilloLocalisation::installForLanguage (code);
    }
    QuilloLocalisation::activeUiLanguage() = code;
}

UiLanguageScope::~UiLanguageScope()
{
    QuilloLocalisation::installForLanguage ("en");
    QuilloLocalisation::setBuiltInTables (nullptr);
    QuilloLocalisation::activeUiLanguage() = "en";
}
} // namespace quillo::test

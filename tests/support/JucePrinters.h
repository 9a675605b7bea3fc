#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Readable failure messages for the framework's strings, one definition for every test.
namespace juce
{
inline void PrintTo (const String& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo (const StringArray& texts, std::ostream* out)
{
    *out << "[" << texts.joinIntoString (" | ").toStdString() << "]";
}
} // namespace juce

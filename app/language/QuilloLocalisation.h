#pragma once

#include <juce_core/juce_core.h>

// The translation mappings of this module: the built-in table of the resolved
// language installed as the framework's current mappings.
//
// The tables are compiled into the plug-in and tool targets (QuilloBinaryData),
// which this library cannot link; each target hands its resource lookup over
// once at start-up:
//
//     QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
//
// Any thread; the mappings swap under the framework's mappings lock.
namespace QuilloLocalisation
{
// The signature of a binary-data resource lookup by its mangled name ("de_txt").
using ResourceLookup = const char* (*) (const char* resourceName, int& dataSizeInBytes);

// Null withdraws the tables (every later table reads as empty).
void setBuiltInTables (ResourceLookup lookup);

// The built-in table of one of the ten codes as UTF-8 text; empty for "en",
// an unknown code or when no tables were handed over.
juce::String builtInTable (const juce::String& code);

// Makes the parsed text (keys matched ignoring case) the current mappings and
// deletes the previous ones; an empty text changes nothing.
void installFromTranslation (const juce::String& translationText);

// Installs the table of a resolved code; "en" clears the mappings so every text
// shows in English.
void installForLanguage (const juce::String& code);

// The window's start-up step: the settings' preference, resolved and installed,
// then made the active UI language. Message thread.
void installForWindow();

// The code of the language the windows show: "en" until a window installs one.
// Written on the message thread only; readers take it without a lock.
juce::String& activeUiLanguage();
} // namespace QuilloLocalisation

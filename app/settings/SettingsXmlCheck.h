#pragma once

#include <juce_core/juce_core.h>

// The check a legacy "settings.xml" passes before the framework's XML reader sees
// it. That reader trusts its input: a processing instruction among the elements'
// text makes it loop for ever (it skips the instruction, finds text, steps back
// to before the instruction and skips it again), and it recurses once per level.
// The check walks the text once, without recursion, and passes only well-formed
// XML in the form the framework writes: an optional declaration, comments and
// processing instructions around one root element; elements with ASCII names and
// quoted attributes; text, CDATA sections, comments, the standard's entity
// references and character references to any character but NUL (the framework
// writes control characters and U+FFFE/U+FFFF that way) inside them, nested at
// most maxDepth deep. A document type declaration, a processing instruction inside
// the root element, a control character written as itself and anything after the
// root element fail. Pure; any thread.
namespace quillo::SettingsXmlCheck
{
// The framework writes a properties file two elements deep (its values may hold
// their own small trees).
inline constexpr int maxDepth = 64;

// ok, or the first fault with its line: "line 3: processing instruction inside an element".
juce::Result check (const juce::String& text);
} // namespace quillo::SettingsXmlCheck

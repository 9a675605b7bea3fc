#include "app/text/TypedName.h"

namespace quillo::text
{
juce::String cleanTypedName (const juce::String& typed)
{
    return typed.trim().removeCharacters ("/\\:*?\"<>|.");
}
} // namespace quillo::text

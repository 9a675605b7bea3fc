/*
 * Turns a file name into a picture from the data built into the binary, and picks the About
 * picture's name by the wrapper the processor runs in.
 */
#include "ui/shell/header/HeaderImages.h"

#include "QuilloBinaryData.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::ui
{
juce::Image headerImage (const char* fileName)
{
    for (int i = 0; i < QuilloBinaryData::namedResourceListSize; ++i)
    {
        const auto* resource = QuilloBinaryData::namedResourceList[i];
        // The list holds generated identifiers, so each one's original file name is compared.
        if (juce::String (QuilloBinaryData::getNamedResourceOriginalFilename (resource)) != fileName)
            continue;
        int size = 0;
        const auto* data = QuilloBinaryData::getNamedResource (resource, size);
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }
    return {};
}

const char* aboutImageName (juce::AudioProcessor::WrapperType wrapper)
{
    return wrapper == juce::AudioProcessor::wrapperType_Standalone ? "master_plugin_icon.png" : "plugin_bolt_icon.png";
}
} // namespace quillo::ui

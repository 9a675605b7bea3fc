#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// The built-in pictures of the header and search row, by file name ("gear.png",
// "history.png", "plugin_bolt_icon.png", "master_plugin_icon.png"); an invalid
// image for an unknown name. Decoded once and cached.
juce::Image headerImage (const char* fileName);

// The About button's picture: the stand-alone application has its own.
const char* aboutImageName (juce::AudioProcessor::WrapperType wrapper);
} // namespace quillo::ui

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace quillo::master
{
class SharedSoundFont;

// The General MIDI synthesiser the built-in preview engine drives: one FluidSynth
// instance with no audio driver, rendering into the caller's buffers, with the
// process's one General MIDI SoundFont.
//
// Threads: create() and the destructor on the message thread (never while a render
// runs); send() and render() on the audio thread only (FluidSynth's API is used
// without its mutex and with one core, so neither locks, allocates nor starts a
// thread).
class SynthBackend
{
public:
    ~SynthBackend();

    // Null when FluidSynth or the SoundFont fails; `failure` then says why.
    static std::unique_ptr<SynthBackend> create (double sampleRate, juce::String& failure);

    // One MIDI message of 1-3 bytes; anything else is ignored.
    void send (const uint8_t* bytes, int length) noexcept;
    // FluidSynth's status: 0 when the frames were rendered.
    int render (float* left, float* right, int numFrames) noexcept;

    // The bank and program a channel (1-16) plays; -1 when none.
    int channelBank (int channel) const noexcept;
    int channelProgram (int channel) const noexcept;
    int activeVoices() const noexcept;

private:
    struct Instance;
    explicit SynthBackend (std::unique_ptr<Instance>);
    std::unique_ptr<Instance> instance;
};

// The General MIDI SoundFont, loaded once per process (the first time a synthesiser
// is readied) and shared by every backend.
// Threads: message thread (guarded by its own mutex).
class SharedSoundFont
{
public:
    // Candidates in order: "QUILLO_GM_SOUNDFONT", the setting "gmSoundFontPath", then
    // the Debian General MIDI fonts.
    static juce::StringArray candidatePaths();
    static juce::File locate();
};
} // namespace quillo::master

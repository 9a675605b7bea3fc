/*
 * Wraps FluidSynth as a synthesiser that takes raw MIDI bytes and renders float audio. create()
 * installs the log hook, obtains the process-wide SoundFont, builds a synthesiser with its own
 * settings and puts the font on it; send() and render() then drive that instance. The font is
 * found and loaded on the first successful create() and stays with a holder synthesiser, so later
 * backends skip the disk. Each backend has to hand the font back before its own synthesiser is
 * deleted.
 */
#include "master/synth/SynthBackend.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"

#include <fluidsynth.h>

#include <mutex>

namespace quillo::master
{
namespace
{
// FluidSynth reports through a process-wide log function. Only errors met while a
// synthesiser is created on the message thread reach our log; the audio thread
// must never write one.
thread_local bool reportingFluidErrors = false;

void fluidLog (int level, const char* message, void*)
{
    // The flag is thread_local, so a message raised on another thread reads that thread's own
    // false and is dropped, even while a create() is reporting here.
    if (reportingFluidErrors && (level == FLUID_ERR || level == FLUID_PANIC) && message != nullptr)
        QuilloLog::write (juce::String ("[SystemSynth] FluidSynth: ") + juce::String::fromUTF8 (message));
}

// Turns reporting on for one scope, early returns included. The flag is a plain bool, so scopes
// must not be nested: the inner one would switch it off for the outer.
struct ScopedFluidErrorReport
{
    ScopedFluidErrorReport() { reportingFluidErrors = true; }
    ~ScopedFluidErrorReport() { reportingFluidErrors = false; }
};

// Used for the font holder and for every backend. The caller owns the result and must delete it
// after the synthesiser built from it.
fluid_settings_t* makeSettings (double sampleRate)
{
    auto* settings = new_fluid_settings();
    if (settings == nullptr)
        return nullptr;
    fluid_settings_setnum (settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint (settings, "synth.polyphony", 256);
    // One core means FluidSynth renders in the calling thread and starts no helpers.
    fluid_settings_setint (settings, "synth.cpu-cores", 1);
    // Our render calls come from one thread at a time: no API mutex on the audio thread.
    fluid_settings_setint (settings, "synth.threadsafe-api", 0);
    // Every sample is read at load time, never from the audio thread.
    fluid_settings_setint (settings, "synth.dynamic-sample-loading", 0);
    fluid_settings_setint (settings, "synth.lock-memory", 0);
    // A dry preview: all-sound-off really silences it, and the block costs less.
    fluid_settings_setint (settings, "synth.reverb.active", 0);
    fluid_settings_setint (settings, "synth.chorus.active", 0);
    return settings;
}

// The process's SoundFont: loaded into a holder synthesiser that lives as long as
// the process, and lent to every backend.
struct LoadedFont
{
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_sfont_t* sfont = nullptr;
};

// Function-local statics are built on first use, so neither the mutex nor the font pointer depends
// on the order of static initialisation.
std::mutex& fontMutex()
{
    static std::mutex mutex;
    return mutex;
}

LoadedFont*& loadedFont()
{
    static LoadedFont* font = nullptr;
    return font;
}

// Returns the loaded font, or loads it under the mutex, so two callers can't both load it. A
// failure is not remembered: the pointer stays null and the next call searches again, which lets a
// font installed meanwhile be picked up.
fluid_sfont_t* sharedFont (juce::String& failure)
{
    const std::lock_guard<std::mutex> held (fontMutex());
    if (auto* font = loadedFont())
        return font->sfont;

    const auto file = SharedSoundFont::locate();
    if (file == juce::File())
    {
        failure = "GM soundbank: no bank file found on this system (tried: "
                  + SharedSoundFont::candidatePaths().joinIntoString (" | ") + ") -> the synth stays silent until one is installed";
        return nullptr;
    }

    auto font = std::make_unique<LoadedFont>();
    // The holder is never asked to render, so its sample rate has no bearing on what backends
    // produce.
    font->settings = makeSettings (44100.0);
    font->synth = font->settings != nullptr ? new_fluid_synth (font->settings) : nullptr;
    const int id = font->synth != nullptr ? fluid_synth_sfload (font->synth, file.getFullPathName().toRawUTF8(), 0) : FLUID_FAILED;
    // Covers all three failures, since a null settings or synthesiser also leaves the id at
    // FLUID_FAILED. The synthesiser goes before the settings it was built from.
    if (id == FLUID_FAILED)
    {
        failure = "ERROR: GM soundbank: could not load bank=\"" + file.getFullPathName() + "\" -> the synth stays silent";
        if (font->synth != nullptr)
            delete_fluid_synth (font->synth);
        if (font->settings != nullptr)
            delete_fluid_settings (font->settings);
        return nullptr;
    }
    font->sfont = fluid_synth_get_sfont_by_id (font->synth, id);
    QuilloLog::write ("[SystemSynth] GM soundbank: loaded bank=\"" + file.getFullPathName() + "\", size="
                      + juce::String (file.getSize()) + "B");
    // Ownership is given up on purpose: the holder must outlive every backend that borrows the
    // font, so nothing deletes it.
    loadedFont() = font.release();
    return loadedFont()->sfont;
}
} // namespace

// Rebuilt on each call, so a changed setting counts at the next search. An environment path is
// only the first candidate: if its file is missing, the search moves on to the others.
juce::StringArray SharedSoundFont::candidatePaths()
{
    juce::StringArray paths;
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QUILLO_GM_SOUNDFONT", {});
    if (fromEnvironment.isNotEmpty())
        paths.add (fromEnvironment);
    const auto fromSettings = QuilloSettings().getValue ("gmSoundFontPath", juce::String()).toString();
    if (fromSettings.isNotEmpty())
        paths.add (fromSettings);
    paths.add ("/usr/share/sounds/sf2/default-GM.sf2");
    paths.add ("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    paths.add ("/usr/share/sounds/sf2/TimGM6mb.sf2");
    return paths;
}

juce::File SharedSoundFont::locate()
{
    // Relative paths are skipped before a juce::File is made from them, as that class expects
    // absolute ones. The first existing file wins; whether it is a usable SoundFont shows only on
    // loading.
    for (const auto& path : candidatePaths())
        if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
            return juce::File (path);
    return {};
}

struct SynthBackend::Instance
{
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_sfont_t* sfont = nullptr;

    // Also cleans up a half-built instance when create() fails, hence the null checks. The
    // synthesiser must go before its settings.
    ~Instance()
    {
        if (synth != nullptr)
        {
            // The font belongs to the process; the synthesiser only borrowed it.
            if (sfont != nullptr)
                fluid_synth_remove_sfont (synth, sfont);
            delete_fluid_synth (synth);
        }
        if (settings != nullptr)
            delete_fluid_settings (settings);
    }
};

SynthBackend::SynthBackend (std::unique_ptr<Instance> i) : instance (std::move (i)) {}
// Defined here because the unique_ptr needs the complete Instance to delete it, and the header
// only declares that type.
SynthBackend::~SynthBackend() = default;

std::unique_ptr<SynthBackend> SynthBackend::create (double sampleRate, juce::String& failure)
{
    // The static's initialiser runs once per process, and before the first FluidSynth object is
    // made, so errors from that creation already reach fluidLog.
    static const bool logInstalled = [] {
        for (int level : { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG })
            fluid_set_log_function (level, fluidLog, nullptr);
        return true;
    }();
    juce::ignoreUnused (logInstalled);
    const ScopedFluidErrorReport reporting;

    auto sfont = sharedFont (failure);
    if (sfont == nullptr)
        return nullptr;

    auto instance = std::make_unique<Instance>();
    instance->settings = makeSettings (sampleRate);
    instance->synth = instance->settings != nullptr ? new_fluid_synth (instance->settings) : nullptr;
    // If adding the font fails, instance->sfont is still null, so the destructor won't try to
    // remove a font that was never added.
    if (instance->synth == nullptr || fluid_synth_add_sfont (instance->synth, sfont) == FLUID_FAILED)
    {
        failure = "ERROR: Failed to create the FluidSynth instance";
        return nullptr;
    }
    instance->sfont = sfont;
    // The channels were made before the font was there; this makes them look up their programs
    // again, now in the font.
    fluid_synth_program_reset (instance->synth);
    return std::unique_ptr<SynthBackend> (new SynthBackend (std::move (instance)));
}

void SynthBackend::send (const uint8_t* bytes, int length) noexcept
{
    if (length < 1 || length > 3)
        return;
    auto* synth = instance->synth;
    // The low four bits of the status are the channel, 0-15. Data bytes are masked to 7 bits, and
    // missing ones count as 0.
    const int channel = bytes[0] & 0x0f;
    const int data1 = length > 1 ? bytes[1] & 0x7f : 0;
    const int data2 = length > 2 ? bytes[2] & 0x7f : 0;
    switch (bytes[0] & 0xf0)
    {
        case 0x80: fluid_synth_noteoff (synth, channel, data1); break;
        // By MIDI convention a note-on with velocity 0 is a note-off.
        case 0x90:
            if (data2 == 0)
                fluid_synth_noteoff (synth, channel, data1);
            else
                fluid_synth_noteon (synth, channel, data1, data2);
            break;
        case 0xa0: fluid_synth_key_pressure (synth, channel, data1, data2); break;
        case 0xb0: fluid_synth_cc (synth, channel, data1, data2); break;
        case 0xc0: fluid_synth_program_change (synth, channel, data1); break;
        case 0xd0: fluid_synth_channel_pressure (synth, channel, data1); break;
        // The 14-bit value comes low byte first: E0 00 40 gives 0 | (64 << 7) = 8192, the centre
        // position.
        case 0xe0: fluid_synth_pitch_bend (synth, channel, data1 | (data2 << 7)); break;
        default: break; // system messages mean nothing to the synthesiser
    }
}

int SynthBackend::render (float* left, float* right, int numFrames) noexcept
{
    if (numFrames <= 0)
        return 0;
    // Offset 0 and step 1 for each side: two separate buffers, not interleaved. They are
    // overwritten, not added to.
    return fluid_synth_write_float (instance->synth, numFrames, left, 0, 1, right, 0, 1) == FLUID_OK ? 0 : -1;
}

int SynthBackend::channelBank (int channel) const noexcept
{
    int font = 0, bank = -1, program = -1;
    // Callers count channels from 1, FluidSynth from 0: channel 10 is asked for as 9.
    return fluid_synth_get_program (instance->synth, channel - 1, &font, &bank, &program) == FLUID_OK ? bank : -1;
}

int SynthBackend::channelProgram (int channel) const noexcept
{
    int font = 0, bank = -1, program = -1;
    return fluid_synth_get_program (instance->synth, channel - 1, &font, &bank, &program) == FLUID_OK ? program : -1;
}

int SynthBackend::activeVoices() const noexcept
{
    return fluid_synth_get_active_voice_count (instance->synth);
}
} // namespace quillo::master

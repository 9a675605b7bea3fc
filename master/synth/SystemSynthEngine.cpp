/*
 * Runs the preview synthesiser between two threads. The message thread prepares buffers, creates
 * the backend and opens a delayed gate; from then on renderBlock, on the audio thread, turns each
 * block's MIDI into timed events, renders between them and adds the result to the output. Program
 * changes and resets on a live backend are only stored and flagged, and the next rendered block
 * sends them. prepare() must come before ensureReadyForAudition(), and since it destroys the
 * backend, ensureReadyForAudition() is needed again after it.
 */
#include "master/synth/SystemSynthEngine.h"

#include "app/log/QuilloLog.h"
#include "app/threads/CallAfterAtLeast.h"
#include "master/synth/SynthBackend.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <thread>

namespace quillo::master
{
namespace
{
// MIDI channel 10 counted from 0, the General MIDI drum channel.
constexpr int drumChannelIndex = 9;

bool isNoteMessage (uint8_t status) noexcept
{
    const auto kind = status & 0xf0;
    return kind == 0x80 || kind == 0x90;
}

// Controllers 0 and 32 are the two halves of bank select. The first byte is read unchecked, so
// length must be at least 1.
bool isProgramOrBankSelect (const uint8_t* data, int length) noexcept
{
    const auto kind = data[0] & 0xf0;
    return kind == 0xc0 || (kind == 0xb0 && length > 1 && (data[1] == 0 || data[1] == 32));
}

const char* yesNo (bool value) { return value ? "Y" : "N"; }
} // namespace

void logSystemSynth (const juce::String& message)
{
    QuilloLog::write ("[SystemSynth] " + message);
}

// The two event arrays take 8192 x 8 bytes = 64 KB each and are allocated here, so renderBlock
// never has to. -1 means no override.
SystemSynthEngine::SystemSynthEngine()
    : events (std::make_unique<std::array<Event, maxBlockEvents>>()),
      sortScratch (std::make_unique<std::array<Event, maxBlockEvents>>())
{
    for (auto& entry : channelProgramOverrides)
        entry.store (-1);
    sentPrograms.fill (-1);
}

// The flag is shared with pending warm-up callbacks and outlives the engine, so a late callback
// can see that the engine is gone before it touches any member.
SystemSynthEngine::~SystemSynthEngine()
{
    destroyed->store (true);
    releaseResources();
}

// The answer is kept for the process, so a font installed later doesn't change it, although
// ensureReadyForAudition() does search again.
bool SystemSynthEngine::isAvailable() const
{
    static const bool available = SharedSoundFont::locate() != juce::File();
    return available;
}

void SystemSynthEngine::clearInputTables() noexcept
{
    inputPrograms.fill (0);
    inputBankMsb.fill (0);
    inputBankLsb.fill (0);
}

void SystemSynthEngine::tearDown()
{
    // The flags must fall before the wait. renderBlock raises `rendering` first and reads the
    // flags after, so either it sees them down or this loop sees it inside. That needs the default
    // sequentially consistent order; weaker stores and loads could let both sides miss each other.
    auReady.store (false);
    initialized.store (false);
    instrumentReady.store (false);
    // A render that saw the flags before they fell is still inside the backend.
    while (rendering.load())
        std::this_thread::yield();
    unit.reset();
    deferredCount = 0;
}

// Stops and destroys any backend, then sets rate and buffer for the next one. It creates no
// synthesiser itself.
void SystemSynthEngine::prepare (double newSampleRate, int largestBlock)
{
    // Makes a warm-up callback scheduled earlier return without opening the gate.
    ++generation;
    instrumentReady = false;
    auReady = false;
    warmupPending = false;
    synthProgramsDirty = false;
    deferredCount = 0;
    clearInputTables();
    tearDown();

    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxFramesPerSlice = std::max (4096, largestBlock);
    if (largestBlock != preparedBlock)
    {
        // Rounds up to a multiple of 4: 5001 frames become 5004 / 4 * 4 = 5004, while 4096 stays
        // 4096. The same block size as last time keeps the buffer.
        renderBuffer.setSize (2, (maxFramesPerSlice + 3) / 4 * 4, false, true, true);
        preparedBlock = largestBlock;
    }
    sampleTime = 0;
    // Last, with release order, so a thread that sees the flag also sees the rate and sizes set
    // above.
    prepared.store (true, std::memory_order_release);
}

void SystemSynthEngine::ensureReadyForAudition()
{
    if (! prepared.load (std::memory_order_acquire))
        return;
    // Repeated calls are cheap: an existing backend is kept, and the gate is never opened ahead of
    // a warm-up still under way.
    if (unit != nullptr)
    {
        if (initialized.load() && ! warmupPending.load())
            instrumentReady.store (true, std::memory_order_release);
        return;
    }

    juce::String failure;
    auto created = SynthBackend::create (sampleRate, failure);
    if (created == nullptr)
    {
        // Silent until a later call finds a SoundFont and a working FluidSynth.
        logSystemSynth (failure);
        return;
    }
    unit = std::move (created);
    initialized.store (true, std::memory_order_release);
    ++generation;
    sampleTime = 0;
    // Not yet visible to the audio thread: the backend can be driven directly.
    for (int channel = 1; channel <= 16; ++channel)
        for (int controller : { 123, 120, 121, 64 })
        {
            // All notes off, all sound off, reset controllers, and sustain pedal up; for channel 1
            // the first message is B0 7B 00.
            const uint8_t bytes[] = { (uint8_t) (0xb0 | (channel - 1)), (uint8_t) controller, 0 };
            unit->send (bytes, 3);
        }
    std::array<int, 16> piano {};
    // Must run while auReady is still false: only then does it send straight to the backend
    // instead of leaving the work to the audio thread.
    pushAllProgramChanges (piano);
    // The audio thread still stays out, because instrumentReady is false until the warm-up gate
    // opens.
    auReady.store (true, std::memory_order_release);
    scheduleWarmupGate();
    logSystemSynth ("ensureReadyForAudition: synth created+initialized (sr=" + juce::String (sampleRate)
                    + " forced=" + juce::String (forcedProgram.load()) + ") -> warmup gate scheduled");
}

// Opens the gate at least 100 ms later, unless the engine was destroyed or its generation moved
// on. If it is scheduled at generation 5 and prepare() makes that 6, the callback does nothing.
void SystemSynthEngine::scheduleWarmupGate()
{
    const int gateGeneration = generation.load();
    instrumentReady = false;
    warmupPending = true;
    auto gone = destroyed;
    quillo::callAfterAtLeast (100, [this, gone, gateGeneration] {
        if (gone->load() || generation.load() != gateGeneration)
            return;
        warmupPending = false;
        // Raised before the gate opens, so the first block let through sends all programs.
        synthProgramsDirty = true;
        instrumentReady.store (true, std::memory_order_release);
    });
}

// Stores the programs, limited to 0-127 and with bank 0, then sends them by whichever thread may
// touch the backend at that moment.
void SystemSynthEngine::pushAllProgramChanges (const std::array<int, 16>& programs)
{
    for (size_t c = 0; c < 16; ++c)
    {
        inputPrograms[c] = juce::jlimit (0, 127, programs[c]);
        inputBankMsb[c] = inputBankLsb[c] = 0;
    }
    if (! initialized.load())
        return;
    if (auReady.load())
    {
        // The audio thread owns a live backend: it sends the programs itself.
        synthProgramsDirty = true;
        return;
    }
    for (int c = 0; c < 16; ++c)
    {
        // Bank select takes effect only with the next program change, so both bank bytes go before
        // it.
        const uint8_t bankMsb[] = { (uint8_t) (0xb0 | c), 0, 0 };
        const uint8_t bankLsb[] = { (uint8_t) (0xb0 | c), 32, 0 };
        const uint8_t program[] = { (uint8_t) (0xc0 | c), (uint8_t) inputPrograms[(size_t) c] };
        unit->send (bankMsb, 3);
        unit->send (bankLsb, 3);
        unit->send (program, 2);
    }
}

void SystemSynthEngine::fullReset()
{
    if (! initialized.load())
        return;
    // FluidSynth has no thread-safe API: a live backend is reset by the next block.
    synthResetPending = true;
    // Raised after the reset flag, because renderBlock looks at the reset only in a block that
    // found this one set.
    synthProgramsDirty = true;
}

// Any negative value lifts the forcing, and values above 127 become 127. Forcing covers all
// channels but the drum channel, and a channel override beats it.
void SystemSynthEngine::setForcedProgram (int program)
{
    const int stored = program < 0 ? -1 : std::min (program, 127);
    const int previous = forcedProgram.exchange (stored);
    synthProgramsDirty = true;
    logSystemSynth ("setForcedProgram=" + juce::String (stored) + " (prev=" + juce::String (previous)
                    + " auUnit=" + yesNo (unit != nullptr) + " auInit=" + yesNo (initialized.load())
                    + " instrReady=" + yesNo (instrumentReady.load()) + " auReady=" + yesNo (auReady.load()) + ")");
}

// Overrides apply to the drum channel too. A negative entry gives the channel back to the forced
// program or the input's own.
void SystemSynthEngine::setChannelProgramOverrides (const std::array<int, 16>& programs)
{
    for (size_t c = 0; c < 16; ++c)
        channelProgramOverrides[c].store (programs[c] < 0 ? -1 : std::min (programs[c], 127));
    synthProgramsDirty = true;
}

// Also clears `prepared`, so ensureReadyForAudition() does nothing until the next prepare().
void SystemSynthEngine::releaseResources()
{
    ++generation;
    instrumentReady = false;
    warmupPending = false;
    synthProgramsDirty = false;
    clearInputTables();
    tearDown();
    prepared.store (false, std::memory_order_release);
    sampleTime = 0;
}

// Stores one short message, missing bytes as 0. It refuses lengths outside 1-3 and anything past
// the 8192nd event, so the array can't be overrun.
bool SystemSynthEngine::addEvent (int offset, const uint8_t* bytes, int length) noexcept
{
    if (eventCount >= maxBlockEvents || length < 1 || length > 3)
        return false;
    auto& event = (*events)[(size_t) eventCount++];
    event.offset = offset;
    event.length = (uint8_t) length;
    for (int i = 0; i < 3; ++i)
        event.bytes[i] = i < length ? bytes[i] : 0;
    return true;
}

// Four controllers on 16 channels make 64 events, all at offset 0 and thus ahead of the block's
// programs, which are added later at the same offset.
void SystemSynthEngine::addControllerSweep (std::initializer_list<int> controllers) noexcept
{
    for (int c = 0; c < 16; ++c)
        for (int controller : controllers)
        {
            const uint8_t bytes[] = { (uint8_t) (0xb0 | c), (uint8_t) controller, 0 };
            addEvent (0, bytes, 3);
        }
}

// Must agree with the choice of program in renderBlock: a channel counts as pinned exactly when an
// override or the forced program decides there.
bool SystemSynthEngine::programPinned (int channelIndex) const noexcept
{
    return channelProgramOverrides[(size_t) channelIndex].load (std::memory_order_relaxed) >= 0
           || (forcedProgram.load (std::memory_order_relaxed) >= 0 && channelIndex != drumChannelIndex);
}

// Adds one block to the output. A block that finds the programs dirty sends all of them and holds
// its notes back; the next clean block plays those notes at their old offsets.
void SystemSynthEngine::renderBlock (const juce::MidiBuffer& input, int numSamples, juce::AudioBuffer<float>& output) noexcept
{
    if (numSamples <= 0)
        return;

    // Runs even while the synthesiser isn't ready or a channel is pinned, so the input's latest
    // program is known when the gate opens or the pin is lifted.
    for (const auto meta : input)
    {
        const auto* data = meta.data;
        if (meta.numBytes < 2)
            continue;
        const auto channel = (size_t) (data[0] & 0x0f);
        const auto kind = data[0] & 0xf0;
        if (kind == 0xb0 && meta.numBytes > 2 && data[1] == 0)
            inputBankMsb[channel] = std::min<int> (data[2], 127);
        else if (kind == 0xb0 && meta.numBytes > 2 && data[1] == 32)
            inputBankLsb[channel] = std::min<int> (data[2], 127);
        else if (kind == 0xc0 && data[1] < 128)
            inputPrograms[channel] = data[1];
    }

    // Has to come before the flags are read, as tearDown() relies on it. Every return below must
    // lower it again, or teardown would wait forever.
    rendering.store (true);
    if (! (auReady.load() && prepared.load() && initialized.load() && instrumentReady.load()) || unit == nullptr)
    {
        rendering.store (false);
        return;
    }
    if (numSamples > maxFramesPerSlice)
    {
        // Rendering would run past the slice size agreed in prepare(). The output is left as it
        // was, and the dirty flag isn't consumed.
        blockTooLarge = true;
        rendering.store (false);
        return;
    }

    eventCount = 0;
    // Read and cleared in one step: a change flagged during this block stays set for the next one.
    const bool dirty = synthProgramsDirty.exchange (false);
    if (! dirty)
    {
        for (int i = 0; i < deferredCount; ++i)
        {
            const auto& held = deferredEvents[(size_t) i];
            const uint8_t bytes[] = { held.status, held.data1, held.data2 };
            // Blocks can shrink: a note held at offset 400 plays at 255 in a block of 256 samples.
            addEvent (std::min<int> (held.offset, numSamples - 1), bytes, 3);
        }
        flushedNotes.fetch_add (deferredCount, std::memory_order_relaxed);
        deferredCount = 0;
    }
    else
    {
        if (synthResetPending.exchange (false))
            addControllerSweep ({ 123, 120, 121, 64 });
        for (int c = 0; c < 16; ++c)
        {
            const int override = channelProgramOverrides[(size_t) c].load (std::memory_order_relaxed);
            const int forced = forcedProgram.load (std::memory_order_relaxed);
            // Override first, then the forced program except on drums, then the input's. With
            // override 40 and forced 10 the channel gets 40; with forced 10 alone, the drum
            // channel keeps its input program.
            const int program = override >= 0 ? override
                                              : (forced >= 0 && c != drumChannelIndex ? forced : inputPrograms[(size_t) c]);
            const uint8_t bankMsb[] = { (uint8_t) (0xb0 | c), 0, 0 };
            const uint8_t bankLsb[] = { (uint8_t) (0xb0 | c), 32, 0 };
            const uint8_t change[] = { (uint8_t) (0xc0 | c), (uint8_t) program };
            addEvent (0, bankMsb, 3);
            addEvent (0, bankLsb, 3);
            addEvent (0, change, 2);
            sentPrograms[(size_t) c] = program;
        }
        // Reached with held notes when two dirty blocks follow each other: the older notes are
        // discarded, and only real note-ons are counted.
        int dropped = 0;
        for (int i = 0; i < deferredCount; ++i)
            dropped += (deferredEvents[(size_t) i].status & 0xf0) == 0x90 && deferredEvents[(size_t) i].data2 > 0 ? 1 : 0;
        droppedByNextEstablish.fetch_add (dropped, std::memory_order_relaxed);
        deferredCount = 0;
        establishes.fetch_add (1, std::memory_order_relaxed);
    }

    // Splits the array into what the block owed and what the input adds; the merge below needs
    // this border.
    const int firstInputEvent = eventCount;
    bool overflowed = false;
    for (const auto meta : input)
    {
        const auto* data = meta.data;
        const int length = meta.numBytes;
        if (length < 1)
            continue;
        // Note-offs are held along with note-ons, which keeps them in order. Other messages go
        // through in this block.
        if (dirty && length <= 3 && isNoteMessage (data[0]))
        {
            if (deferredCount >= maxDeferred)
            {
                overflowed = true;
                continue;
            }
            auto& held = deferredEvents[(size_t) deferredCount++];
            held.status = data[0];
            held.data1 = length > 1 ? data[1] : 0;
            held.data2 = length > 2 ? data[2] : 0;
            held.offset = (uint16_t) juce::jlimit (0, numSamples - 1, meta.samplePosition);
            deferredNotes.fetch_add (1, std::memory_order_relaxed);
            // Packs the three bytes into one number: 90 3C 64 gives 144 * 65536 + 60 * 256 + 100 =
            // 9452644, or 0x903C64.
            if ((held.status & 0xf0) == 0x90 && held.data2 > 0)
                lastNote.store (held.status * 65536 + held.data1 * 256 + held.data2, std::memory_order_relaxed);
            continue;
        }
        // Otherwise a program change in the input would replace the pinned program until the next
        // dirty block.
        if (isProgramOrBankSelect (data, length) && programPinned (data[0] & 0x0f))
            continue;
        addEvent (std::max (0, meta.samplePosition), data, length);
    }
    if (overflowed)
    {
        // All held notes go, not just the excess, since a partial list could keep a note-on whose
        // note-off was lost. The counter grows by the number held, 1024, not by the excess.
        overflowNotes.fetch_add (deferredCount, std::memory_order_relaxed);
        deferredCount = 0;
    }

    // Two runs each in time order (what the block owed and the input): one stable merge.
    auto& ordered = *events;
    // std::merge can't work in place, hence the second array. At equal offsets the first run wins,
    // so programs and held notes precede new input at the same sample.
    auto& merged = *sortScratch;
    std::merge (ordered.begin(), ordered.begin() + firstInputEvent, ordered.begin() + firstInputEvent,
                ordered.begin() + eventCount, merged.begin(),
                [] (const Event& a, const Event& b) { return a.offset < b.offset; });
    if (const int status = renderEvents (numSamples); status != 0)
    {
        int none = 0;
        // Succeeds only while the stored value is 0, so the first error is kept. The failed block
        // isn't added to the output.
        firstRenderError.compare_exchange_strong (none, status);
        rendering.store (false);
        return;
    }

    // A mono output gets the left channel only.
    const int channels = std::min (2, output.getNumChannels());
    const float gain = masterVolume.load (std::memory_order_relaxed);
    for (int ch = 0; ch < channels; ++ch)
        output.addFrom (ch, 0, renderBuffer, ch, 0, numSamples, gain);
    rendering.store (false);
}

// Alternates rendering and sending. With 256 frames and events at 0, 100 and 100 it sends the
// first, renders 100 frames, sends the other two, then renders the remaining 156.
int SystemSynthEngine::renderEvents (int numSamples) noexcept
{
    int status = 0;
    // A failing span doesn't stop the block: later events still reach the synthesiser, so no
    // note-off is skipped, and the first error is returned.
    const auto renderSpan = [&] (float* left, float* right, int frames) {
        if (const int result = unit->render (left, right, frames); result != 0 && status == 0)
            status = result;
    };
    // Sub-blocks between events, so each event starts where its offset says.
    renderBuffer.clear (0, numSamples);
    auto* left = renderBuffer.getWritePointer (0);
    auto* right = renderBuffer.getWritePointer (1);
    int cursor = 0;
    const auto& merged = *sortScratch;
    for (int i = 0; i < eventCount; ++i)
    {
        const auto& event = merged[(size_t) i];
        // An event past the end is sent after the last frame and is heard from the next block on.
        const int at = std::min (event.offset, numSamples);
        if (at > cursor)
        {
            renderSpan (left + cursor, right + cursor, at - cursor);
            cursor = at;
        }
        unit->send (event.bytes, event.length);
    }
    if (numSamples > cursor)
        renderSpan (left + cursor, right + cursor, numSamples - cursor);
    sampleTime += numSamples;
    return status;
}
} // namespace quillo::master

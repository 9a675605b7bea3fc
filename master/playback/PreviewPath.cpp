/*
 * Carries preview notes and audition MIDI to one of two places, the built-in synthesiser or an
 * open MIDI device, and renders the synthesiser. Notes enter through a lock-free ring;
 * takePreviewNotes() drains it and has to run before appendPreviewToAudition() and feedSynth(),
 * which use what it collected. feedSynth() sets the device gate, which takePreviewNotes() reads in
 * the following block. Grid row events bypass the gate and go to the synthesiser.
 */
#include "master/playback/PreviewPath.h"

#include "master/synth/SystemSynthEngine.h"

#include <algorithm>
#include <cmath>

namespace quillo::master
{
namespace
{
constexpr int drumChannel = 10;

void addControllerOnAllChannels (juce::MidiBuffer& buffer, std::initializer_list<int> controllers) noexcept
{
    for (int c = 0; c < 16; ++c)
        for (int controller : controllers)
        {
            const uint8_t bytes[] = { (uint8_t) (0xb0 | c), (uint8_t) controller, 0 };
            buffer.addEvent (bytes, 3, 0);
        }
}
} // namespace

void PreviewPath::prepare (int maximumBlockSize)
{
    // A negative block size counts as 0. A block of 512 gives 32768 for the large buffers, so the
    // floor of 65536 applies; a block of 2048 gives 131072.
    const auto block = (size_t) std::max (maximumBlockSize, 0);
    for (auto* buffer : { &synthAuditionBuffer, &synthInputBuffer, &synthFlushBuffer })
        buffer->ensureSize (std::max (64 * block, (size_t) 65536));
    previewNoteBuffer.ensureSize (std::max (4 * block, (size_t) 4096));
}

void PreviewPath::reset()
{
    synthTailBlocks = 0;
    synthGatedToDevice = false;
    synthAuditionHeld = {};
    synthAuditionHeldCount = 0;
    synthSustainMask = 0;
    synthFlushPending = false;
    previewSynthCountdown = 0;
    for (auto* buffer : { &synthAuditionBuffer, &synthInputBuffer, &synthFlushBuffer, &previewNoteBuffer })
        buffer->clear();
}

bool PreviewPath::queuePreviewNote (int note) noexcept
{
    // The status byte counts channels from 0, so channel 10 becomes 0x99.
    return queuePreviewMessage ((uint8_t) (0x90 | (drumChannel - 1)), (uint8_t) juce::jlimit (0, 127, note), 100);
}

bool PreviewPath::queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    const int write = previewRingWrite.load (std::memory_order_relaxed);
    const int next = (write + 1) % ringSize;
    // One slot is kept empty so that equal indices mean an empty ring; it therefore holds ringSize
    // - 1 messages. When full, the new message is dropped and counted.
    if (next == previewRingRead.load (std::memory_order_acquire))
    {
        previewRingOverflows.fetch_add (1);
        return false;
    }
    previewNoteRing[(size_t) write] = { status, data1, data2 };
    // The release store follows the write of the slot, so the consumer's acquire load sees
    // complete bytes.
    previewRingWrite.store (next, std::memory_order_release);
    return true;
}

void PreviewPath::takePreviewNotes (const Block& block) noexcept
{
    previewNoteBuffer.clear();
    // The gate tested here is the one the previous feedSynth() left. A receiver takes the notes
    // only while it is streaming.
    previewToAudition = (! synthGatedToDevice && block.target == Target::host)
                        || (block.target == Target::receiver && block.receiverStreaming);
    if (! (previewToAudition || synthGatedToDevice || block.synthReady))
        return; // the notes wait in the ring for the synthesiser

    int read = previewRingRead.load (std::memory_order_relaxed);
    const int write = previewRingWrite.load (std::memory_order_acquire);
    const bool drained = read != write;
    for (; read != write; read = (read + 1) % ringSize)
        previewNoteBuffer.addEvent (previewNoteRing[(size_t) read].data(), 3, 0);
    // Slots are handed back only after their bytes have been copied, so the producer cannot
    // overwrite a message still being read.
    previewRingRead.store (read, std::memory_order_release);

    // Keeps the synthesiser fed for about 0.6 seconds after the last preview note, and for at
    // least 4 blocks. At 48000 Hz and 512 samples, 56.25 rounds to 56 blocks.
    if (drained && ! previewToAudition)
        previewSynthCountdown = block.numSamples > 0 && block.sampleRate > 0.0
                                    ? std::max (4, (int) std::lround (block.sampleRate * 0.6 / block.numSamples))
                                    : 4;
}

void PreviewPath::appendPreviewToAudition (juce::MidiBuffer& audition, int numSamples) noexcept
{
    if (! previewToAudition)
        return;
    audition.addEvents (previewNoteBuffer, 0, numSamples, 0);
    // Cleared once moved, otherwise feedSynth() would play the same notes a second time.
    previewNoteBuffer.clear();
}

void PreviewPath::queueSynthFlush (const juce::MidiBuffer& flush, int numSamples) noexcept
{
    // A length of at least 1 lets events at sample 0 through even in an empty block. Flushes add
    // up here until the next feedSynth() takes them.
    synthFlushBuffer.addEvents (flush, 0, std::max (numSamples, 1), 0);
    synthFlushPending = true;
}

void PreviewPath::copyAuditionForSynth (const juce::MidiBuffer& audition, bool gmDrums, int numSamples) noexcept
{
    if (! gmDrums)
    {
        synthAuditionBuffer.addEvents (audition, 0, numSamples, 0);
        return;
    }
    // GM drums: every channel message moves to channel 10, except what would change its kit.
    for (const auto meta : audition)
    {
        if (meta.samplePosition >= numSamples || meta.numBytes < 1 || meta.numBytes > 3)
            continue;
        const auto status = meta.data[0];
        const auto kind = status & 0xf0;
        // Drops system messages, program changes (0xc0) and the bank select controllers 0 and 32.
        // A note-on 0x92 passes and becomes 0x99.
        if (status >= 0xf0 || status < 0x80 || kind == 0xc0
            || (kind == 0xb0 && meta.numBytes > 1 && (meta.data[1] == 0 || meta.data[1] == 32)))
            continue;
        uint8_t bytes[3] = { (uint8_t) (kind | (drumChannel - 1)), 0, 0 };
        for (int i = 1; i < meta.numBytes; ++i)
            bytes[i] = meta.data[i];
        synthAuditionBuffer.addEvent (bytes, meta.numBytes, meta.samplePosition);
    }
}

// Keeps synthAuditionHeldCount equal to the number of set bits over all channels. The gate in
// feedSynth() relies on this count and on the sustain mask to tell when no audition note is left
// hanging.
void PreviewPath::trackSynthAudition() noexcept
{
    for (const auto meta : synthAuditionBuffer)
    {
        if (meta.numBytes < 2)
            continue;
        const int channel = meta.data[0] & 0x0f;
        const auto kind = meta.data[0] & 0xf0;
        auto& held = synthAuditionHeld[(size_t) channel];
        if (kind == 0xb0 && meta.numBytes > 2)
        {
            const int controller = meta.data[1];
            if (controller == 64)
            {
                if (meta.data[2] >= 64)
                    synthSustainMask = (uint16_t) (synthSustainMask | (1u << channel));
                else
                    synthSustainMask = (uint16_t) (synthSustainMask & ~(1u << channel));
            }
            else if (controller == 120 || controller == 121 || controller == 123)
            {
                synthAuditionHeldCount -= (int) held.count();
                held.reset();
                // Controller 123 releases the keys but not the pedal, so the channel's sustain bit
                // survives it.
                if (controller != 123)
                    synthSustainMask = (uint16_t) (synthSustainMask & ~(1u << channel));
            }
        }
        else if (kind == 0x90 || kind == 0x80)
        {
            const auto pitch = (size_t) (meta.data[1] & 0x7f);
            const bool on = kind == 0x90 && meta.numBytes > 2 && meta.data[2] > 0;
            // Only a change of state is counted, so a repeated note-on or a stray note-off cannot
            // skew the count. A note-on with velocity 0 is a release.
            if (on != held.test (pitch))
            {
                held.set (pitch, on);
                synthAuditionHeldCount += on ? 1 : -1;
            }
        }
    }
}

void PreviewPath::feedSynth (const Block& block, bool panic, bool synthTestActive, bool gmDrums,
                             const juce::MidiBuffer& audition, const juce::MidiBuffer& gridSynth, bool rowsOnSynth,
                             MidiOutputSink::Engine& device, SystemSynthEngine& synth,
                             juce::AudioBuffer<float>& audio) noexcept
{
    const int n = block.numSamples;

    // Clearing the tables before the gate is decided lets it open again in this same block if a
    // device is open and no synthesiser test runs.
    if (panic)
    {
        synthGatedToDevice = false;
        synthAuditionHeld = {};
        synthAuditionHeldCount = 0;
        synthSustainMask = 0;
    }
    // The gate opens only when no audition note or pedal is held, so a note begun on the
    // synthesiser also gets its note-off there. A closed device or a synthesiser test shuts it at
    // once.
    if (! block.deviceOpen)
        synthGatedToDevice = false;
    else if (synthGatedToDevice && synthTestActive)
        synthGatedToDevice = false;
    else if (! synthGatedToDevice && ! synthTestActive && synthAuditionHeldCount == 0 && synthSustainMask == 0)
        synthGatedToDevice = true;

    synthInputBuffer.clear();
    synthAuditionBuffer.clear();
    bool auditionInput = false;
    // The flush is added first because events at the same sample keep their order of insertion, so
    // its releases precede new notes at sample 0.
    if (synthFlushPending)
    {
        synthFlushPending = false;
        synthAuditionBuffer.addEvents (synthFlushBuffer, 0, std::max (n, 1), 0);
        synthFlushBuffer.clear();
        auditionInput = true;
    }

    if (block.target == Target::preview)
    {
        // The request stays raised until a block with the preview target takes it. The controllers
        // go in ahead of the audition, so they do not silence its notes at sample 0.
        if (auditionDrumsChannelChanged.exchange (false))
            addControllerOnAllChannels (synthAuditionBuffer, { 123 });
        copyAuditionForSynth (audition, gmDrums, n);
        synthAuditionBuffer.addEvents (previewNoteBuffer, 0, std::max (n, 1), 0);
        auditionInput = true;
    }
    else if (previewSynthCountdown > 0)
    {
        synthAuditionBuffer.addEvents (previewNoteBuffer, 0, std::max (n, 1), 0);
        --previewSynthCountdown;
        auditionInput = true;
    }

    if (! synthGatedToDevice)
    {
        synthInputBuffer.addEvents (synthAuditionBuffer, 0, std::max (n, 1), 0);
    }
    else
    {
        // The device receives the bytes in buffer order but without sample positions. Clearing
        // auditionInput then lets the synthesiser rest when no row needs it.
        for (const auto meta : synthAuditionBuffer)
            device.enqueue (meta.data, meta.numBytes);
        auditionInput = false;
    }

    if (panic)
    {
        // Goes straight into the synthesiser's input, whatever the gate says. The pedal is lifted
        // first so that 123 can release held notes, and the grid events are added later so that
        // row notes at sample 0 follow the controllers.
        addControllerOnAllChannels (synthInputBuffer, { 64, 123, 120 });
        auditionInput = true;
    }

    // Runs after the gate was applied, so this block's notes influence it from the next block on.
    trackSynthAudition();

    synthInputBuffer.addEvents (gridSynth, 0, n, 0);
    // The notes are only counted here; they remain in the input buffer.
    if (! block.synthReady)
    {
        int coldNotes = 0;
        for (const auto meta : gridSynth)
            coldNotes += meta.numBytes > 2 && (meta.data[0] & 0xf0) == 0x90 && meta.data[2] > 0 ? 1 : 0;
        if (coldNotes > 0)
            gridNotesBeforeSynthReady.fetch_add (coldNotes, std::memory_order_relaxed);
    }

    rendered = false;
    // Rendering goes on for a while after the rows fall silent so that their notes can ring out.
    // The counter drops before it is tested, so a tailBlocks of 3 would give two more blocks.
    // Audition input forces rendering without refilling the tail.
    if (rowsOnSynth || ! gridSynth.isEmpty())
        synthTailBlocks = tailBlocks;
    else
    {
        if (synthTailBlocks > 0)
            --synthTailBlocks;
        if (synthTailBlocks == 0 && ! auditionInput)
            return;
    }
    if (n > 0)
    {
        synth.renderBlock (synthInputBuffer, n, audio);
        rendered = true;
    }
}
} // namespace quillo::master

/*
 * Builds clips by hand and drives the engine through one block at a time. All rendering goes
 * through block(): it derives the sync from the host position, lets the engine fill the shared
 * buffer, stores the messages with their block and session sample, then moves the host on. The
 * other render calls repeat block(), and the query methods return filtered copies of the stored
 * events.
 */
#include "tests/core/audition/AuditionTestRig.h"

#include <algorithm>

namespace quillo::test
{
std::unique_ptr<AuditionClip> makeClip (double lengthBeats, const std::vector<ClipNote>& notes, const std::vector<AuditionEvent>& extra)
{
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = lengthBeats;
    for (const auto& n : notes)
    {
        clip->events.push_back ({ n.startBeats, juce::MidiMessage::noteOn (n.channel, n.pitch, (juce::uint8) n.velocity) });
        clip->events.push_back ({ n.startBeats + n.lengthBeats, juce::MidiMessage::noteOff (n.channel, n.pitch) });
    }
    clip->events.insert (clip->events.end(), extra.begin(), extra.end());
    // At equal beats, program changes and controllers come first, then note-offs, then the rest.
    // If a note ends on beat 1 and the same pitch starts there, the off must come first or it
    // would cut the new note. The stable sort keeps the given order within a rank.
    const auto rank = [] (const juce::MidiMessage& m) { return m.isProgramChange() || m.isController() ? 0 : (m.isNoteOff() ? 1 : 2); };
    std::stable_sort (clip->events.begin(), clip->events.end(), [&] (const AuditionEvent& a, const AuditionEvent& b) {
        return a.beats != b.beats ? a.beats < b.beats : rank (a.message) < rank (b.message);
    });
    return clip;
}

std::unique_ptr<AuditionClip> beatClip (double lengthBeats, int base, AuditionLaunchMode mode, int64_t dbId)
{
    std::vector<ClipNote> notes;
    // The length is cut to whole beats: 3.5 gives notes on beats 0, 1 and 2.
    for (int beat = 0; beat < (int) lengthBeats; ++beat)
        notes.push_back ({ (double) beat, 0.5, base + beat });
    auto clip = makeClip (lengthBeats, notes);
    clip->launchMode = mode;
    clip->dbId = dbId;
    return clip;
}

std::vector<int> pitchesOf (const std::vector<RenderedEvent>& events)
{
    std::vector<int> pitches;
    // The message type isn't checked, so pass a list that holds only notes, such as noteOns().
    for (const auto& e : events)
        pitches.push_back (e.message.getNoteNumber());
    return pitches;
}

AuditionRig::AuditionRig()
{
    host.bpm = 120.0;
    host.sampleRate = sampleRate;
    startHostAt (0.0);
    buffer.ensureSize (1 << 18);
}

void AuditionRig::startHostAt (double ppq, bool playing)
{
    host.ppqPosition = ppq;
    host.playing = playing;
    // sampleOfPpq() takes this position as sample 0, but sessionSample isn't reset here, so the
    // two agree only if the host is placed before the first block.
    startPpq = ppq;
}

AuditionHostSync AuditionRig::syncFor (int numSamples) const
{
    return AuditionHostSync::fromHostPosition (*host.getPosition(), numSamples, host.bpm, sampleRate);
}

void AuditionRig::block (int numSamples)
{
    const int n = numSamples == 0 ? blockSize : numSamples;
    buffer.clear();
    // The sync has to be taken before host.advance(), because it describes the position at the
    // start of the block.
    engine.fillNextBlock (buffer, n, host.bpm, sampleRate, syncFor (n), emitAllowed);
    for (const auto metadata : buffer)
        events.push_back ({ blockIndex, metadata.samplePosition, sessionSample + metadata.samplePosition, metadata.getMessage() });
    if (n > 0)
    {
        host.advance (n, sampleRate);
        sessionSample += n;
    }
    ++blockIndex;
}

void AuditionRig::blocks (int count, int numSamples)
{
    for (int i = 0; i < count; ++i)
        block (numSamples);
}

void AuditionRig::renderUntil (double ppq, int numSamples)
{
    // The margin absorbs rounding in the summed position, which could otherwise cost one block too
    // many. The host stops at the first block end at or past ppq, not exactly on it.
    while (host.ppqPosition < ppq - 1e-9)
        block (numSamples);
}

std::vector<RenderedEvent> AuditionRig::noteOns() const
{
    std::vector<RenderedEvent> result;
    std::copy_if (events.begin(), events.end(), std::back_inserter (result), [] (const RenderedEvent& e) { return e.message.isNoteOn(); });
    return result;
}

std::vector<RenderedEvent> AuditionRig::noteOffs() const
{
    std::vector<RenderedEvent> result;
    std::copy_if (events.begin(), events.end(), std::back_inserter (result), [] (const RenderedEvent& e) { return e.message.isNoteOff(); });
    return result;
}

std::vector<RenderedEvent> AuditionRig::inBlock (int index) const
{
    std::vector<RenderedEvent> result;
    std::copy_if (events.begin(), events.end(), std::back_inserter (result), [index] (const RenderedEvent& e) { return e.block == index; });
    return result;
}
} // namespace quillo::test

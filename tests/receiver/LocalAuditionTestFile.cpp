/*
 * Builds local-audition clip files for tests and can take one through the whole handshake with a
 * Receiver. The struct's fields are serialised in file order, stored on disk, and the path of the
 * result is published as a play command. Nothing here loads the clip: something else must be
 * polling the slot meanwhile, or the wait runs out and the answer is false.
 */
#include "tests/receiver/LocalAuditionTestFile.h"

#include "registry/SessionRegistry.h"

namespace quillo::test
{
juce::MemoryBlock LocalAuditionTestFile::bytes() const
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // JUCE writes these numbers little-endian on every platform, so the bytes do not depend on the
    // machine.
    out.writeInt ((int) magic);
    out.writeInt ((int) version);
    out.writeDouble (lengthBeats);
    out.writeDouble (startNorm);
    out.writeInt64 (dbId);
    // A count or length byte set by the test goes out as it is, so it may disagree with what
    // follows.
    out.writeInt ((int) (eventCount >= 0 ? eventCount : (int64_t) events.size()));
    for (const auto& event : events)
    {
        out.writeDouble (event.beats);
        out.writeByte ((char) (event.lengthByte >= 0 ? event.lengthByte : (int) event.bytes.size()));
        out.write (event.bytes.data(), event.bytes.size());
    }
    // The stream grows the block ahead of need. Flushing trims it to the bytes written; without
    // that the file would end in surplus bytes.
    out.flush();
    return block;
}

juce::File LocalAuditionTestFile::writeTo (const juce::File& file) const
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes().getData(), bytes().getSize());
    return file;
}

bool publishClipAndAwaitLoad (SessionRegistry& registry, int slot, const juce::String& uuid,
                              const juce::String& sessionId, uint64_t generation, const juce::String& fileName)
{
    const auto file = LocalAuditionTestFile().writeTo (
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("local-audition-test").getChildFile (fileName));
    SessionRegistry::ReceiverAuditionCommand command;
    command.commandKind = SessionRegistry::ReceiverAuditionCommand::kindPlay;
    command.launchMode = 0;
    command.path = file.getFullPathName();
    if (registry.publishReceiverAuditionCommandIfMatches (slot, registry.streamGeneration (slot), uuid, sessionId,
                                                         generation, command) != generation)
        return false;
    for (int i = 0; i < 300 && registry.loadedAuditionGeneration (slot) != generation; ++i)
        juce::Thread::sleep (10);
    return registry.loadedAuditionGeneration (slot) == generation;
}
} // namespace quillo::test

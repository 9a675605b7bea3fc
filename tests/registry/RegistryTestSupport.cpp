/*
 * Gives the registry tests their shared tools: counting log messages after a mark, building and
 * checking snapshots derived from one id, claiming slots, draining rings and starting child
 * processes. Tests that run alone or with children use the same file from
 * SessionRegistry::standardFile(), so the static listener at the end deletes it before each
 * registry test, in the parent only. The helpers report failure through their return values, such
 * as a negative slot, a process id of -1 or a failed assertion result, and callers have to check
 * these.
 */
#include "tests/registry/RegistryTestSupport.h"

#include "app/log/QuilloLog.h"
#include "registry/RegistryAtomics.h"

#include <cstring>

namespace quillo::test
{
LogMark::LogMark()
{
    QuilloLog::ensureInstalled();
    // The size in bytes at this moment is the mark, so count() leaves out what earlier tests
    // logged.
    startOffset = QuilloLog::getLogFile().getSize();
}

int LogMark::count (const juce::String& text) const
{
    // The file is opened afresh on each call, so lines appended since the last count are found,
    // whichever process wrote them.
    juce::FileInputStream in (QuilloLog::getLogFile());
    if (! in.openedOk())
        return 0;
    in.setPosition (startOffset);
    const auto added = in.readEntireStreamAsString();
    int found = 0;
    // The search goes on behind each match, so matches do not overlap: "aa" is found twice in
    // "aaaa".
    for (int at = added.indexOf (text); at >= 0; at = added.indexOf (at + text.length(), text))
        ++found;
    return found;
}

std::unique_ptr<CellSnapshot> makeTaggedSnapshot (uint64_t id)
{
    auto snapshot = std::make_unique<CellSnapshot> (emptyCellSnapshot());
    snapshot->snapshotId = id;
    snapshot->cellKey = id;
    snapshot->hasNotes = 1;
    // The remainders keep the values in MIDI range. Id 300 gives program and note 300 % 128 = 44,
    // velocity 1 + 46 = 47 and channel 1 + 12 = 13. isWholeTaggedSnapshot() repeats these
    // formulas, so change both together.
    snapshot->program = (int32_t) (id % 128);
    snapshot->tempoBpm = (double) id;
    snapshot->noteCount = 1 + (int32_t) (id % CellSnapshot::maxNotes);
    snapshot->sourceNoteCount = snapshot->noteCount;
    // Fills the whole array, not just the first noteCount notes, so a copy torn in the unused tail
    // shows too.
    for (int i = 0; i < CellSnapshot::maxNotes; ++i)
    {
        auto& note = snapshot->notes[i];
        note.start = (double) id;
        note.length = (double) i;
        note.note = (int32_t) (id % 128);
        note.velocity = 1 + (int32_t) (id % 127);
        note.channel = 1 + (int32_t) (id % 16);
    }
    return snapshot;
}

bool isWholeTaggedSnapshot (const CellSnapshot& s)
{
    // Id 0 stands for the empty snapshot, which must match in full, so tagged snapshots need ids
    // from 1.
    if (s.snapshotId == 0)
        return s == emptyCellSnapshot();
    const auto id = s.snapshotId;
    if (s.cellKey != id || s.program != (int32_t) (id % 128) || s.tempoBpm != (double) id
        || s.noteCount != 1 + (int32_t) (id % CellSnapshot::maxNotes))
        return false;
    for (int i = 0; i < CellSnapshot::maxNotes; ++i)
    {
        const auto& note = s.notes[i];
        if (note.start != (double) id || note.length != (double) i || note.note != (int32_t) (id % 128)
            || note.velocity != 1 + (int32_t) (id % 127) || note.channel != 1 + (int32_t) (id % 16))
            return false;
    }
    return true;
}

AdoptedReceiver claimAndAdopt (SessionRegistry& registry, const juce::String& sessionId, int row)
{
    AdoptedReceiver receiver;
    receiver.ownerToken = juce::Uuid().toString();
    const auto claim = registry.claimReceiverSlot ({}, receiver.ownerToken, "Receiver");
    receiver.slot = claim.slot;
    receiver.uuid = claim.uuid;
    // A negative slot means that nothing was claimed; adoption is skipped and the caller sees that
    // slot in the result.
    if (claim.slot >= 0)
        registry.adoptReceiver (claim.slot, claim.uuid, receiver.ownerToken, sessionId, row);
    return receiver;
}

std::vector<quillo::registry::MidiRingEntry> drainRing (SessionRegistry& registry, int slot)
{
    auto& s = registry.layout()->receivers[slot];
    std::vector<quillo::registry::MidiRingEntry> entries;
    // Read once, so entries written during the loop stay in the ring for the next drain.
    const auto write = quillo::registry::atomicLoad (s.ringWriteSequence);
    // The sequences count on past the ring's size and only the index wraps: sequence 300 is in
    // cell 300 % 256 = 44.
    for (auto i = quillo::registry::atomicLoad (s.ringReadSequence); i != write; ++i)
        entries.push_back (s.ring[i % 256]);
    quillo::registry::atomicStore (s.ringReadSequence, write);
    return entries;
}
} // namespace quillo::test

#include "tests/support/ChildProcessPipe.h"
#include "tests/support/ChildTestProcess.h"

namespace quillo::test
{
int deadProcessId()
{
    ChildProcessPipe child;
    if (! child.start ("/bin/true"))
        return -1;
    // Has to be read before waitForExit(), which sets the stored id back to -1.
    const int pid = (int) child.processId();
    child.waitForExit (10s);
    return pid;
}

::testing::AssertionResult startRacingPair (ChildTestProcess& first, ChildTestProcess& second, const std::string& role)
{
    // Both children have reported ready before either gets "go", so their start-up times do not
    // decide the race.
    for (auto* child : { &first, &second })
    {
        if (! child->start (registryChildTest, role))
            return ::testing::AssertionFailure() << "cannot start a child";
        if (child->nextReply (20s) != "ready")
            return ::testing::AssertionFailure() << "child not ready";
    }
    first.send ("go");
    second.send ("go");
    return ::testing::AssertionSuccess();
}
} // namespace quillo::test

namespace
{
// ctest gives each test a process and home of its own; when one process runs many
// registry tests, each still starts without a registry file.
class FreshRegistryPerTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo& test) override
    {
        // A child must leave the file alone, since it shares the registry with the parent test
        // that started it.
        if (std::string (test.file()).find ("/tests/registry/") != std::string::npos && ! quillo::test::ChildTestProcess::isChild())
            SessionRegistry::standardFile().deleteFile();
    }
};

// The initialiser runs before main(), in time for the first test. The listener list takes
// ownership of the new object.
const bool freshRegistryInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshRegistryPerTest());
    return true;
}();
} // namespace

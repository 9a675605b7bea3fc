/*
 * Creates, maps and stamps a small file of fixed layout that several processes share. createOnce
 * makes the zeroed file, map checks or fills in its header and then sets the block pointer, and
 * the raise methods write through that pointer. While block is null they do nothing, so callers
 * need not handle a failed create or map. readStamps works apart from the mapping and loads the
 * file as plain data.
 */
#include "mcp/server/McpActivitySignal.h"

#include "app/locks/NamedLock.h"
#include "app/platform/FileSystem.h"

#include <atomic>
#include <bit>

namespace quillo::mcp
{
namespace
{
static_assert (std::endian::native == std::endian::little, "the activity file is little-endian");
// An atomic that is not lock-free would take a lock inside one process, which the others sharing
// the mapping could not see.
static_assert (std::atomic_ref<int64_t>::is_always_lock_free);
static_assert (std::atomic_ref<uint32_t>::is_always_lock_free);

constexpr size_t magicOffset = 0, versionOffset = 4, activityOffset = 8, writeOffset = 16;

template <typename T>
std::atomic_ref<T> field (unsigned char* block, size_t offset)
{
    // atomic_ref needs aligned storage. The offsets are multiples of their field sizes and the
    // mapping starts on a page boundary; a new field must keep to this.
    return std::atomic_ref<T> (*reinterpret_cast<T*> (block + offset));
}

void raise (unsigned char* block, size_t offset, int64_t millis)
{
    if (block == nullptr)
        return;
    auto stamp = field<int64_t> (block, offset);
    auto current = stamp.load();
    // A failed exchange reloads current, so the loop ends once a later time is in place: 500 over
    // 700 writes nothing, 900 over 700 is retried until stored or overtaken.
    while (millis > current && ! stamp.compare_exchange_weak (current, millis))
    {
    }
}
} // namespace

McpActivitySignal::McpActivitySignal (juce::File activityFile) : file (std::move (activityFile)) {}

McpActivitySignal::~McpActivitySignal() { unmap(); }

void McpActivitySignal::createOnce()
{
    if (! platform::createFolderTree (file.getParentDirectory()))
        return;

    ScopedNamedLock lock (NamedLock::forName ("QuilloMcpActivitySignal"), std::numeric_limits<int>::max());
    // Tested inside the lock, because another process may have made the file during the wait. The
    // stream would append to it, giving 128 bytes, a size that map refuses.
    if (! lock.isEntered() || file.exists())
        return;

    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return;
    const char zeros[fileSize] = {};
    if (! out.write (zeros, sizeof (zeros)))
    {
        // A partly written file would block later attempts, since it exists but has the wrong size
        // for map.
        out.getFile().deleteFile();
        return;
    }
    out.flush();
}

void McpActivitySignal::map (bool initialise)
{
    unmap();
    if (! file.existsAsFile() || file.getSize() != fileSize)
        return;

    auto candidate = std::make_unique<juce::MemoryMappedFile> (file, juce::MemoryMappedFile::readWrite, false);
    if (candidate->getData() == nullptr || candidate->getSize() < (size_t) fileSize)
        return;

    auto* bytes = static_cast<unsigned char*> (candidate->getData());
    auto magic = field<uint32_t> (bytes, magicOffset);
    const auto seen = magic.load();
    // A zero magic marks a fresh file. Without initialise it is mapped all the same, with its
    // header left at zero.
    if (seen == 0 && initialise)
    {
        // Version before magic: whoever sees the magic also sees the version.
        field<uint32_t> (bytes, versionOffset).store (versionValue);
        magic.store (magicValue);
    }
    else if (seen != 0 && (seen != magicValue || field<uint32_t> (bytes, versionOffset).load() != versionValue))
    {
        return;
    }

    mapping = std::move (candidate);
    block = bytes;
}

void McpActivitySignal::unmap()
{
    block = nullptr;
    mapping.reset();
}

void McpActivitySignal::raiseActivityTime (int64_t millis) { raise (block, activityOffset, millis); }

void McpActivitySignal::raiseWriteTime (int64_t millis) { raise (block, writeOffset, millis); }

bool McpActivitySignal::readStamps (const juce::File& activityFile, Stamps& out)
{
    juce::MemoryBlock bytes;
    if (! activityFile.loadFileAsData (bytes) || bytes.getSize() != (size_t) fileSize)
        return false;
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    std::memcpy (&out.magic, data + magicOffset, 4);
    std::memcpy (&out.version, data + versionOffset, 4);
    std::memcpy (&out.activity, data + activityOffset, 8);
    std::memcpy (&out.write, data + writeOffset, 8);
    return true;
}
} // namespace quillo::mcp

/*
 * Creates, checks and maps the shared registry file, then publishes its address in `base`. A file
 * that is missing or of the wrong size is created anew before mapping; one with a foreign magic or
 * version is recreated after it. The address is stored only once the header and index words are in
 * place, and a failed step returns before that, so a later call can start over.
 */
#include "registry/RegistryFile.h"

#include "app/platform/FileSystem.h"
#include "registry/RegistryAtomics.h"
#include "app/platform/ReservedFile.h"

#include "app/log/QuilloLog.h"

namespace quillo::registry
{
namespace
{
    constexpr auto expectedSize = RegistryFileLayout::fileSize;

    void logLine (const juce::String& text)
    {
        QuilloLog::write ("SessionRegistry: " + text);
    }

    // Every handle of a process retries a creation that failed (a full disk): its
    // reason is logged once, and again only after a creation succeeded.
    std::atomic<bool> creationFailureLogged { false };

    void logCreationFailure (const juce::String& text)
    {
        // The exchange lets exactly one of several threads failing at once write the line.
        if (! creationFailureLogged.exchange (true))
            logLine (text);
    }
} // namespace

RegistryFile::RegistryFile (juce::File registryFile) : file (std::move (registryFile)) {}

RegistryFile::~RegistryFile() = default;

void RegistryFile::initializeSharedMemory()
{
    if (layout() != nullptr || ! quillo::platform::createFolderTree (file.getParentDirectory()))
        return;

    bool fresh = false;
    if (! file.existsAsFile() || file.getSize() != expectedSize)
    {
        if (file.existsAsFile())
            logLine ("registry file has " + juce::String (file.getSize()) + " bytes, this build expects "
                     + juce::String (expectedSize)
                     + " - another Quillo build wrote it. Close ALL Quillo instances before switching builds. Recreating the file now.");
        if (! createFreshFile())
            return;
        // A file made here has no header yet, so the identity check below is skipped for it.
        fresh = true;
    }

    if (! mapFile())
        return;

    if (! fresh)
    {
        // The right size does not prove the right layout: another version may happen to need the
        // same number of bytes.
        const auto magic = atomicLoad (mapped->header.magic);
        const auto version = atomicLoad (mapped->header.version);
        if (magic != RegistryFileLayout::magicValue || version != RegistryFileLayout::layoutVersion)
        {
            logLine ("found registry layout v" + juce::String ((int32_t) version) + ", this build needs v"
                     + juce::String (RegistryFileLayout::layoutVersion)
                     + " - close ALL Quillo instances before switching builds. Recreating the file now.");
            // The old mapping must go before its file is deleted and a new one is mapped.
            unmap();
            if (! createFreshFile() || ! mapFile())
                return;
            fresh = true;
        }
    }

    if (fresh)
        initialiseFreshLayout();
    // The release store comes last: a thread that acquires this address also sees the header and
    // index words written above.
    base.store (mapped, std::memory_order_release);
}

bool RegistryFile::createFreshFile()
{
    // Deleted rather than resized, so that no bytes of the old layout remain in the new file.
    if (file.existsAsFile() && ! file.deleteFile())
    {
        logLine ("cannot delete the old registry file " + file.getFullPathName());
        return false;
    }

    if (const auto created = file.create(); created.failed())
    {
        logCreationFailure ("cannot create the registry file: " + created.getErrorMessage());
        return false;
    }

    // A file left short would read as another build's at the next start.
    const auto failed = [this] (const juce::String& text) {
        file.deleteFile();
        logCreationFailure (text);
        return false;
    };
    using Step = quillo::platform::ReserveResult::Step;
    const auto reserved = quillo::platform::reserveFileSize (file, expectedSize);
    switch (reserved.failedStep)
    {
        case Step::open:
            return failed ("cannot open the registry file for writing: " + reserved.error);
        case Step::size:
            return failed ("cannot size the registry file: " + reserved.error);
        case Step::close:
            return failed ("writing the registry file failed: " + reserved.error);
        case Step::done:
            // Even a reservation that reports success has its size checked below.
            break;
    }

    if (const auto size = file.getSize(); size != expectedSize)
        return failed ("registry file has the wrong size after creation (" + juce::String (size) + " instead of "
                       + juce::String (expectedSize) + ")");
    // Arms the log again, so that the next failure after this success is reported.
    creationFailureLogged.store (false);
    return true;
}

bool RegistryFile::mapFile()
{
    // The last argument asks for a non-exclusive mapping, as other processes map the same file.
    auto fresh = std::make_unique<juce::MemoryMappedFile> (file, juce::MemoryMappedFile::readWrite, false);
    // A mapping shorter than the layout would fault on its first touch of the end.
    if (fresh->getData() == nullptr || fresh->getSize() != (size_t) expectedSize)
        return false;

    // The members change only after the checks, so a failed attempt leaves them as they were.
    mapping = std::move (fresh);
    mapped = static_cast<RegistryFileLayout*> (mapping->getData());
    return true;
}

void RegistryFile::unmap()
{
    mapped = nullptr;
    // Cleared before the memory is released, so a thread that loads the address after that gets
    // null, not a mapping that is gone.
    base.store (nullptr, std::memory_order_release);
    mapping.reset();
}

// Expects a mapped file. The version fills the upper 32 bits of the identity and the magic the
// lower: version 3 gives 3 * 2^32 plus the magic.
void RegistryFile::initialiseFreshLayout() noexcept
{
    // Magic and version go in as one store, so no reader sees one without the other.
    const uint64_t identity = ((uint64_t) RegistryFileLayout::layoutVersion << 32) | RegistryFileLayout::magicValue;
    // The mapping's bytes, not a header object, take the 64-bit store.
    void* const headerBytes = &mapped->header;
    atomicStore (*static_cast<uint64_t*> (headerBytes), identity);

    // The index word is the one slot field set here; the others keep what the new file holds.
    for (auto& slot : mapped->receivers)
        atomicStore (slot.snapshotIndexWord, RegistryFileLayout::idleSnapshotIndexWord);
}
} // namespace quillo::registry

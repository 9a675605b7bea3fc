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
} // namespace

RegistryFile::RegistryFile (juce::File registryFile) : file (std::move (registryFile)) {}

RegistryFile::~RegistryFile() = default;

void RegistryFile::initializeSharedMemory()
{
    if (! quillo::platform::createFolderTree (file.getParentDirectory()))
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
        fresh = true;
    }

    if (! mapFile())
        return;

    if (! fresh)
    {
        const auto magic = atomicLoad (base->header.magic);
        const auto version = atomicLoad (base->header.version);
        if (magic != RegistryFileLayout::magicValue || version != RegistryFileLayout::layoutVersion)
        {
            logLine ("found registry layout v" + juce::String ((int32_t) version) + ", this build needs v"
                     + juce::String (RegistryFileLayout::layoutVersion)
                     + " - close ALL Quillo instances before switching builds. Recreating the file now.");
            unmap();
            if (! createFreshFile() || ! mapFile())
                return;
            fresh = true;
        }
    }

    if (fresh)
        initialiseFreshLayout();
}

bool RegistryFile::createFreshFile()
{
    if (file.existsAsFile() && ! file.deleteFile())
    {
        logLine ("cannot delete the old registry file " + file.getFullPathName());
        return false;
    }

    if (const auto created = file.create(); created.failed())
    {
        logLine ("cannot create the registry file: " + created.getErrorMessage());
        return false;
    }

    using Step = quillo::platform::ReserveResult::Step;
    const auto reserved = quillo::platform::reserveFileSize (file, expectedSize);
    switch (reserved.failedStep)
    {
        case Step::open:
            logLine ("cannot open the registry file for writing: " + reserved.error);
            return false;
        case Step::size:
            logLine ("cannot size the registry file: " + reserved.error);
            return false;
        case Step::close:
            logLine ("writing the registry file failed: " + reserved.error);
            return false;
        case Step::done:
            break;
    }

    if (const auto size = file.getSize(); size != expectedSize)
    {
        logLine ("registry file has the wrong size after creation (" + juce::String (size) + " instead of "
                 + juce::String (expectedSize) + ")");
        return false;
    }
    return true;
}

bool RegistryFile::mapFile()
{
    auto fresh = std::make_unique<juce::MemoryMappedFile> (file, juce::MemoryMappedFile::readWrite, false);
    // A mapping shorter than the layout would fault on its first touch of the end.
    if (fresh->getData() == nullptr || fresh->getSize() != (size_t) expectedSize)
        return false;

    mapping = std::move (fresh);
    base = static_cast<RegistryFileLayout*> (mapping->getData());
    return true;
}

void RegistryFile::unmap()
{
    base = nullptr;
    mapping.reset();
}

void RegistryFile::initialiseFreshLayout() noexcept
{
    // Magic and version go in as one store, so no reader sees one without the other.
    const uint64_t identity = ((uint64_t) RegistryFileLayout::layoutVersion << 32) | RegistryFileLayout::magicValue;
    atomicStore (*reinterpret_cast<uint64_t*> (&base->header), identity);

    for (auto& slot : base->receivers)
        atomicStore (slot.snapshotIndexWord, RegistryFileLayout::idleSnapshotIndexWord);
}
} // namespace quillo::registry

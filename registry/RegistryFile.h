#pragma once

#include "registry/RegistryFileLayout.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace quillo::registry
{
// registry.dat on disk and in memory: opening, validating, recreating and mapping
// it. Every step runs with the registry lock held. Once mapped, the mapping stays for
// the object's life; an opening that failed (a full disk) may be tried again, and
// its mapping is published to other threads only once it is ready.
class RegistryFile
{
public:
    explicit RegistryFile (juce::File registryFile);
    ~RegistryFile();

    RegistryFile (const RegistryFile&) = delete;
    RegistryFile& operator= (const RegistryFile&) = delete;

    // Opens, checks, recreates when needed and maps; afterwards layout() is the
    // mapping of a valid file, or null. Does nothing once mapped.
    void initializeSharedMemory();

    RegistryFileLayout* layout() const noexcept { return base.load (std::memory_order_acquire); }
    const juce::File& getFile() const noexcept { return file; }

private:
    // Replaces the file with a zero-filled one of the exact size.
    bool createFreshFile();
    // Maps the whole file shared and read-write; keeps the old base on failure.
    bool mapFile();
    void unmap();
    // Magic and version, and every receiver slot's snapshot index word.
    void initialiseFreshLayout() noexcept;

    juce::File file;
    std::unique_ptr<juce::MemoryMappedFile> mapping;
    // The opening's own view of the mapping, published to base when it is ready.
    RegistryFileLayout* mapped = nullptr;
    std::atomic<RegistryFileLayout*> base { nullptr };
};
} // namespace quillo::registry

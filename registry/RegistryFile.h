#pragma once

#include "registry/RegistryFileLayout.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace quillo::registry
{
// registry.dat on disk and in memory: opening, validating, recreating and mapping
// it. Every step runs with the registry lock held, on the thread that builds the
// handle. Once mapped, the mapping stays for the object's life.
class RegistryFile
{
public:
    explicit RegistryFile (juce::File registryFile);
    ~RegistryFile();

    RegistryFile (const RegistryFile&) = delete;
    RegistryFile& operator= (const RegistryFile&) = delete;

    // Opens, checks, recreates when needed and maps; afterwards layout() is the
    // mapping of a valid file, or null.
    void initializeSharedMemory();

    RegistryFileLayout* layout() const noexcept { return base; }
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
    RegistryFileLayout* base = nullptr;
};
} // namespace quillo::registry

/*
 * Sorts a registry file into missing, current or foreign by its size and then its first eight
 * bytes, so a wrong-sized file is refused without being opened.
 */
#include "registry/RegistryFileCheck.h"

#include "registry/RegistryFileLayout.h"

namespace quillo::registry
{
RegistryFileState inspectRegistryFile (const juce::File& registryFile)
{
    if (! registryFile.existsAsFile())
        return RegistryFileState::missing;
    if (registryFile.getSize() != RegistryFileLayout::fileSize)
        return RegistryFileState::foreign;
    juce::FileInputStream in (registryFile);
    if (! in.openedOk())
        return RegistryFileState::foreign;
    // readInt takes the words in sequence, little-endian, so these two reads must keep the
    // header's order: magic at offset 0, version at 4.
    const auto magic = (uint32_t) in.readInt();
    const auto version = (uint32_t) in.readInt();
    const bool ours = magic == RegistryFileLayout::magicValue && version == RegistryFileLayout::layoutVersion;
    return ours ? RegistryFileState::current : RegistryFileState::foreign;
}
} // namespace quillo::registry

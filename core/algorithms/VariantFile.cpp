#include "core/algorithms/VariantFile.h"

#include "app/platform/FileSystem.h"

namespace VariantFile
{
bool publish (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File() || target.exists())
        return false;

    const auto temporary = target.getSiblingFile ("." + target.getFileName() + "." + juce::String::toHexString (juce::Random().nextInt64())
                                                  + ".tmp");
    bool written = false;
    {
        juce::FileOutputStream out (temporary);
        written = out.openedOk() && out.write (bytes.getData(), bytes.getSize());
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    if (written && quillo::platform::renameWithoutReplacing (temporary, target))
        return true;
    temporary.deleteFile();
    return false;
}
} // namespace VariantFile

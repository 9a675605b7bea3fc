#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// A real small volume for full-disk cases: a tmpfs of the given size mounted on a fresh
// folder, inside a mount namespace of the calling thread's own, so no other process
// (and no other thread) sees it and nothing is left mounted if the test dies. Needs
// the right to mount (root, as CI runs); isMounted() says whether it was had. Use the
// volume from the thread that made it.
class SmallVolume
{
public:
    SmallVolume (const juce::File& folder, juce::int64 bytes);
    ~SmallVolume();

    SmallVolume (const SmallVolume&) = delete;
    SmallVolume& operator= (const SmallVolume&) = delete;

    bool isMounted() const noexcept { return mounted; }
    const juce::String& whyNot() const noexcept { return failure; }
    const juce::File& folder() const noexcept { return root; }

    // Fills the volume but for about `leave` bytes with one file; freeSpace removes it.
    void fillLeaving (juce::int64 leave);
    void freeSpace();
    juce::int64 freeBytes() const;

private:
    juce::File root;
    juce::String failure;
    bool mounted = false;
};
} // namespace quillo::test

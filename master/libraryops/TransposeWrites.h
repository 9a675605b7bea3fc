#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class QuilloDatabase;

namespace quillo::master
{
class LibraryJobContext;

// Bulk shifts and resets of the stored octave and semitone offsets. The result goes to
// the caller's callback; any outcome but 0 raises the registry's library change counter
// and tells the editors (the content sequence stays). Message thread.
class TransposeWrites
{
public:
    using Write = std::function<int (QuilloDatabase&)>; // rows changed, or -1
    using Done = std::function<void (int changed)>;

    explicit TransposeWrites (LibraryJobContext& context) : context (context) {}

    // The ids only give the count for the log; the write carries what it needs.
    void runTransposeWrite (const std::vector<std::int64_t>& fileIds, Write write, const juce::String& label, Done done);
    void shiftFilesTranspose (const std::vector<std::int64_t>& fileIds, int octaveDelta, int semitoneDelta, Done done);
    void resetFilesTranspose (const std::vector<std::int64_t>& fileIds, bool octave, Done done);

private:
    LibraryJobContext& context;
};
} // namespace quillo::master

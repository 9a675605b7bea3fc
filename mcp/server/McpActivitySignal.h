#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace quillo::mcp
{
// One mapping of the 64-byte activity file that Masters watch to show tool
// activity. Both stamps only ever grow (compare-and-swap), so several tool
// programs sharing the file never lower one. Foreign or mis-sized files are
// left alone and every stamp is skipped. Any thread may stamp; map and the
// destructor belong to the owner's thread.
class McpActivitySignal
{
public:
    static constexpr uint32_t magicValue = 0x4D43504B;
    static constexpr uint32_t versionValue = 1;
    static constexpr int64_t fileSize = 64;

    explicit McpActivitySignal (juce::File activityFile);
    ~McpActivitySignal();

    // Makes sure the file exists with 64 zero bytes (creation under the lock
    // "QuilloMcpActivitySignal").
    void createOnce();
    void map (bool initialise);
    void unmap();
    bool isMapped() const { return block != nullptr; }

    void raiseActivityTime (int64_t millis);
    void raiseWriteTime (int64_t millis);

    // The mapped layout read back; tests and indicators.
    struct Stamps
    {
        uint32_t magic = 0, version = 0;
        int64_t activity = 0, write = 0;
    };
    static bool readStamps (const juce::File& activityFile, Stamps& out);

private:
    juce::File file;
    std::unique_ptr<juce::MemoryMappedFile> mapping;
    unsigned char* block = nullptr;
};
} // namespace quillo::mcp

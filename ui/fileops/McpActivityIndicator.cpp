/*
 * Derives the face's state from stamps in a memory-mapped file, on a timer. A tick first maps the
 * file if needed, then computes the state for the current time, logs a change, adapts the tick
 * rate and calls the owner back. Without a usable mapping the state is idle, so a missing file
 * needs no handling by the owner.
 */
#include "ui/fileops/McpActivityIndicator.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/WallClock.h"

#include <atomic>
#include <bit>

namespace quillo::ui
{
namespace
{
    static_assert (std::endian::native == std::endian::little, "the activity file is little-endian");

    constexpr std::uint32_t initialisedMagic = 0x4d43504b, knownVersion = 1;
    constexpr std::int64_t fileSize = 64;
    constexpr std::int64_t retryMs = 2000;

    // The tool program writes the same words through its own mapping at any time.
    template <typename T>
    T field (unsigned char* block, size_t offset)
    {
        // Each word is read whole, but relaxed order promises nothing between two words. Offsets
        // must suit the type's alignment, as 0, 4, 8 and 16 do here.
        return std::atomic_ref<T> (*reinterpret_cast<T*> (block + offset)).load (std::memory_order_relaxed);
    }
} // namespace

// data is set only while mapping is held and has passed the checks in tryToMap; it points into
// that mapping and must not outlive it.
struct McpActivityIndicator::Signal
{
    juce::File file;
    std::unique_ptr<juce::MemoryMappedFile> mapping;
    unsigned char* data = nullptr;
};

McpActivityIndicator::McpActivityIndicator (juce::File activityFile)
    : clock ([] { return (std::int64_t) quillo::platform::wallClockMillis(); }), file (std::move (activityFile))
{
}

McpActivityIndicator::~McpActivityIndicator()
{
    stopTimer();
    onFrame = nullptr;
    onActiveChanged = nullptr;
    signal.reset();
}

juce::File McpActivityIndicator::defaultActivityFile()
{
    return PathProvider::defaultDataFolder().getChildFile ("mcp_activity.dat");
}

bool McpActivityIndicator::isMapped() const noexcept
{
    return signal != nullptr && signal->data != nullptr;
}

void McpActivityIndicator::tryToMap (std::int64_t now)
{
    // Noted before the checks, so a failed attempt also waits for retryMs.
    lastOpenAttemptMs = now;
    auto fresh = std::make_unique<Signal>();
    fresh->file = file;
    if (file.existsAsFile() && file.getSize() == fileSize)
    {
        fresh->mapping = std::make_unique<juce::MemoryMappedFile> (file, juce::MemoryMappedFile::readWrite, false);
        auto* data = static_cast<unsigned char*> (fresh->mapping->getData());
        bool usable = data != nullptr && (std::int64_t) fresh->mapping->getSize() >= fileSize;
        if (usable)
        {
            // A fresh file (magic 0) stays mapped until the tool program initialises it.
            const auto magic = field<std::uint32_t> (data, 0);
            usable = magic == 0 || (magic == initialisedMagic && field<std::uint32_t> (data, 4) == knownVersion);
        }
        if (usable)
            fresh->data = data;
        else
            fresh->mapping.reset();
    }
    // Stored even after a failure; data is then null and isMapped stays false.
    signal = std::move (fresh);
}

McpActivityState::State McpActivityIndicator::stateAt (std::int64_t now) const
{
    if (! isMapped() || field<std::uint32_t> (signal->data, 0) != initialisedMagic)
        return McpActivityState::idle;
    const auto activity = field<std::int64_t> (signal->data, 8);
    const auto changeEnd = field<std::int64_t> (signal->data, 16);
    // A stamp more than 5 s ahead of this clock is ignored.
    if (activity <= 0 || activity > now + 5000)
        return McpActivityState::idle;
    // A change that ended within the last second outranks the activity's age. With activity at
    // 10000 and a change ending at 10200, the state is done at 10500, work at 11300, doze from
    // 13000 and idle from 25000.
    if (changeEnd > 0 && changeEnd <= now + 5000 && now - changeEnd < 1000)
        return McpActivityState::done;
    const auto age = now - activity;
    return age < 3000 ? McpActivityState::work : (age < 15000 ? McpActivityState::doze : McpActivityState::idle);
}

void McpActivityIndicator::timerCallback()
{
    const auto now = clock();
    if (! isMapped() && now - lastOpenAttemptMs >= retryMs)
        tryToMap (now);
    const auto next = stateAt (now);

    const auto previous = state;
    if (next != previous)
        QuilloLog::write (juce::String ("[McpFace] state ") + McpActivityState::name (previous) + " -> " + McpActivityState::name (next));
    state = next;

    const bool active = next != McpActivityState::idle;
    // True only when crossing between idle and the other states; going from work to doze keeps the
    // tick rate.
    if (active != (previous != McpActivityState::idle))
    {
        startTimer (active ? 125 : 250);
        if (onActiveChanged)
            onActiveChanged (active);
        if (! active)
        {
            // The closing frame is sent as 0, while frameCounter keeps its value and counts on at
            // the next activity.
            if (onFrame)
                onFrame (McpActivityState::idle, 0);
            return;
        }
    }
    if (! active)
        return;
    ++frameCounter;
    if (onFrame)
        onFrame (state, frameCounter);
}
} // namespace quillo::ui

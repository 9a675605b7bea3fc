#pragma once

#include "library/records/TransposeLimits.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillo::ui
{
// The six changes of the stored pitch offsets (the value is the menu id minus 100000).
enum class TransposeAction
{
    OctaveUp = 0,
    OctaveDown,
    SemitoneUp,
    SemitoneDown,
    ResetOctave,
    ResetSemitone
};

constexpr int transposeMenuBaseId = 100000;
constexpr int octaveOffsetLimit = TransposeLimitCount::octaveOffsetLimit;
constexpr int semitoneOffsetLimit = TransposeLimitCount::semitoneOffsetLimit;

juce::String transposeActionName (TransposeAction action); // untranslated
int transposeOctaveDelta (TransposeAction action);
int transposeSemitoneDelta (TransposeAction action);
inline bool isTransposeStep (TransposeAction action) { return (int) action <= (int) TransposeAction::SemitoneDown; }
inline bool isOctaveAction (TransposeAction action)
{
    return action == TransposeAction::OctaveUp || action == TransposeAction::OctaveDown || action == TransposeAction::ResetOctave;
}
// A step toward the upper limit.
inline bool isUpwardStep (TransposeAction action) { return transposeOctaveDelta (action) + transposeSemitoneDelta (action) > 0; }

// The ids above 0, in their order.
std::vector<std::int64_t> validFileIds (std::vector<std::int64_t> ids);

// The question asked before a change of 100 files or more.
struct BulkTransposeQuestion
{
    juce::String title;
    juce::String message;
    juce::String okText;
};
BulkTransposeQuestion describeBulkTranspose (int count, TransposeAction action, const juce::String& folderName, int atLimit);

// Single-file steps show at once and reach the library 150 ms after the last one, so that
// quick repeated steps cost one write. Message thread only.
class TransposeCoalescer : public juce::Timer
{
public:
    using Write = std::function<void (std::int64_t fileId, int value)>;
    static constexpr int delayMs = 150;

    TransposeCoalescer (Write writeOctave, Write writeSemitone, std::shared_ptr<std::atomic<bool>> closingFlag);
    ~TransposeCoalescer() override;

    // One step of one kind from the shown value; the new value when it changed (and waits
    // to be written), nothing at the limit.
    std::optional<int> step (std::int64_t fileId, bool octave, int delta, int shownValue);

    // Another file's pending values are written at once; a pending value of this file stays.
    void prepareFile (std::int64_t fileId);
    // Drops the pending values unwritten when they belong to one of the files.
    void discardIfPending (const std::vector<std::int64_t>& fileIds);
    // Writes the pending values now, as the delay's end would, even while the window closes.
    void commitNow();
    void timerCallback() override;

    std::int64_t pendingFileId = 0;
    bool hasOctave = false;
    bool hasSemitone = false;
    int pendingOctave = 0;
    int pendingSemitone = 0;

private:
    void clearPending();
    void write (std::int64_t fileId, bool octave, int octaveValue, bool semitone, int semitoneValue);

    Write writeOctave;
    Write writeSemitone;
    std::shared_ptr<std::atomic<bool>> closingFlag;
};
} // namespace quillo::ui

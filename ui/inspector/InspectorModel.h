#pragma once

#include "library/records/FileRecord.h"
#include "ui/inspector/InspectorLayout.h"

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// What the inspector shows, without a window: the selected file's record, rating and
// saved comment, the pitch range as last read (with the request it answers), the
// audition as the panel shows it, the Key Shift badge, the speed, the tempo field's
// state and hint, and whether the panel is collapsed. Message thread.
class InspectorModel
{
public:
    using FileRecord = LibraryBrowse::FileRecord;

    static constexpr int maxCommentLength = 500;

    //==== The file ===============================================================
    void setFile (const FileRecord& record, int rating, juce::int64 fileStamp);
    void clearFile();
    const FileRecord& getRecord() const noexcept { return record; }
    bool hasFile() const noexcept { return fileShown; }
    int getRating() const noexcept { return rating; }
    void setRating (int stars) noexcept { rating = stars; }
    juce::int64 getFileStamp() const noexcept { return fileStamp; }
    // The file's name without its extension.
    juce::String fileTitle() const;
    // Key, bars, tempo and range, as the collapsed summary lists them.
    juce::String collapsedMetaText() const;

    //==== The comment ============================================================
    const juce::String& getSavedNotes() const noexcept { return savedNotes; }
    // The comment as stored, cut to its length; what the editor then shows.
    const juce::String& showNotes (const juce::String& text);
    // True, the text (cut) becoming the saved comment, when it differs from it and the
    // file is a stored one; the caller then hands it on.
    bool takeNotesEdit (const juce::String& typed);
    static juce::String cutComment (const juce::String& text) { return text.substring (0, maxCommentLength); }

    //==== The pitch range ========================================================
    const juce::String& getRangeText() const noexcept { return rangeText; }
    const juce::String& getRangeKeyShown() const noexcept { return rangeKeyShown; }
    // The file, its stamp and the display revision: what decides a new read.
    juce::String rangeKey (int revision) const;
    bool isRangeRequested (const juce::String& key) const noexcept { return key == rangeKeyRequested; }
    // Records a new request; its generation, which the reply must carry.
    int requestRange (const juce::String& key);
    // A new file asks again, whatever was requested before.
    void forgetRangeRequest() noexcept;
    // Replies still under way are dropped.
    void dropRangeReplies() noexcept { ++rangeGeneration; }
    // Takes a reply of the current request for the shown file; false for a stale one.
    bool rangeArrived (int generation, const juce::String& key, const juce::String& text, juce::int64 recordId);
    // No file: the range shows "-"; true when that changed what was shown.
    bool clearRange();

    //==== The audition and the tools =============================================
    bool isAuditionPlaying() const noexcept { return auditionPlaying; }
    void setAuditionPlaying (bool playing) noexcept { auditionPlaying = playing; }
    bool isWaitingForLaunch() const noexcept { return waitingForLaunch; }
    void setWaitingForLaunch (bool waiting) noexcept { waitingForLaunch = waiting; }
    const juce::String& getKeyShiftBadge() const noexcept { return keyShiftBadge; }
    void setKeyShiftBadge (const juce::String& badge) { keyShiftBadge = badge; }
    bool keyShiftBadgeShown() const noexcept { return keyShiftBadge.isNotEmpty(); }

    //==== The speed and the tempo ================================================
    // 0..4, 2 being 1x.
    int getSpeedIndex() const noexcept { return speedIndex; }
    void setSpeedIndex (int index) noexcept { speedIndex = juce::jlimit (0, 4, index); }
    void cycleSpeed() noexcept { speedIndex = (speedIndex + 1) % 5; }
    double speedFactor() const noexcept { return InspectorLayout::kSpeedFactors[(size_t) speedIndex]; }

    bool isBpmFieldShown() const noexcept { return bpmFieldShown; }
    // True when that changed.
    bool setBpmFieldShown (bool shown) noexcept;
    double getEffectiveBpm() const noexcept { return effectiveBpm; }
    // 0 or less means 120; true unless within half a beat per minute of the shown one.
    bool setEffectiveBpm (double bpm) noexcept;
    bool isCustomTempoActive() const noexcept { return customTempoActive; }
    bool isCustomTempoKnown() const noexcept { return customTempoKnown; }
    // True when the look must follow: the first call, or a change.
    bool setCustomTempo (bool custom) noexcept;
    // Where the tempo comes from when none is typed: 0 the host, 1 the file, 2 a fixed 120.
    int getTempoHintSource() const noexcept { return tempoHintSource; }
    bool isTempoHintKnown() const noexcept { return tempoHintKnown; }
    // True when that changed.
    bool setTempoHint (int source, bool known = true) noexcept;
    // The field is narrowed for the "FILE" tag while the file's own tempo plays.
    bool fileTagShown() const noexcept;
    // The tempo field's tooltip, untranslated.
    const char* bpmHint() const noexcept;

    //==== Collapsing =============================================================
    bool isCollapsed() const noexcept { return collapsed; }
    // True when that changed.
    bool setCollapsed (bool shouldCollapse) noexcept;

private:
    FileRecord record;
    bool fileShown = false;
    int rating = 0;
    juce::int64 fileStamp = 0;
    juce::String savedNotes;

    juce::String rangeText { "-" };
    juce::String rangeKeyShown, rangeKeyRequested;
    int rangeGeneration = 0;

    bool auditionPlaying = false;
    bool waitingForLaunch = false;
    juce::String keyShiftBadge;

    int speedIndex = 2;
    bool bpmFieldShown = false;
    double effectiveBpm = 120.0;
    bool customTempoActive = false, customTempoKnown = false;
    int tempoHintSource = 0;
    bool tempoHintKnown = false;

    bool collapsed = false;
};
} // namespace quillo::ui

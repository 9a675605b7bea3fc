#pragma once

#include "app/settings/QuilloSettings.h"
#include "core/midi/NotePattern.h"
#include "core/rhythm/SkeletonTransform.h"
#include "library/records/FileRecord.h"
#include "ui/rhythm/RhythmRuns.h"
#include "ui/rhythm/RhythmTransformModel.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace quillo::ui
{
class AuditionPort;
class GridPort;
class LibraryPort;
class OutputPort;
} // namespace quillo::ui

// The Rhythm Transform tool of the drawer: for the selected drum file, every
// style pattern and every rework as a result row to audition, compare, save,
// drag and send to the grid. What it shows and what is pending lives in
// RhythmTransformModel; the panel draws it, forwards input to it and runs the jobs
// and auditions.
//
// Threads: the panel and its rows live on the message thread. Its one-thread
// pool runs the start-up clean-up, the stamp refreshes and every run; a job works
// on copies (plus the source cache, which only jobs touch, one at a time) and
// hands its result back with one posted answer that carries a share of
// destroyedFlag and the generation it was asked for.
class QuilloRhythmTransformPanel : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    class RhythmRow;
    class GroupHeader;
    class ListHeader;
    class LegendLine;
    using RowRequest = RhythmRuns::RowRequest;
    using CompletedRow = RhythmRuns::CompletedRow;
    using Status = SkeletonTransform::TransformOutcome::Status;

    // Answers are dropped once the window starts closing (its lifetime token) or the panel goes.
    QuilloRhythmTransformPanel (quillo::ui::AuditionPort& audition, quillo::ui::OutputPort& output, quillo::ui::GridPort& grid,
                                quillo::ui::LibraryPort& library, quillo::ui::WindowWorkers& workers,
                                quillo::ui::WindowWorkers::Flag windowLifetime);
    ~QuilloRhythmTransformPanel() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    //==== Frame ================================================================
    void setFile (const LibraryBrowse::FileRecord& record);
    void loadPersistedState();
    void updateChannelChip();
    void showChannelMenu();
    void applyChannelChoice (int itemId);
    void refreshFilterChips();
    void refreshNotDrumsWarning();
    int layoutFilterBar (int width, bool apply);
    void setFilter (const juce::String& groupId);

    //==== Runs =================================================================
    void maybeDispatch();
    void dispatchRows (std::vector<RowRequest> requests, int forGeneration, int revision);
    void queueRecompute (const juce::String& key, bool preview);
    void clearRows();
    void handleResult (RhythmRuns::JobOutput output);
    static juce::String companionNames (const juce::String& familyId);
    static const RhythmStyleFamily* familyById (const juce::String& familyId);
    static juce::String rowDisplayName (const juce::String& name, const juce::String& group, bool companionPartOnly);

    //==== Row actions ==========================================================
    void startRowAudition (const juce::String& key, double start, bool toggle);
    void selectRow (const juce::String& key);
    void seekRow (const juce::String& key, double position);
    void showOriginal (const juce::String& key, bool original);
    void openRowDetail (const juce::String& key);
    void saveRow (const juce::String& key);
    void sendRowToStack (const juce::String& key);
    void commitAmount (const juce::String& key);
    void toggleGroupCollapsed (const juce::String& groupId);
    void setWithCompanions (bool on);
    void stopPlaybackIfRowHidden();
    void reportRhythmUse (const juce::String& action, const juce::String& group, const juce::String& id);
    // The editor's 20 ms poll: row play states and the playhead.
    void updatePlayStates();

    RhythmRow* findRow (const juce::String& key) const;
    bool isRowHidden (const RhythmRow& row) const;
    void layoutList();

    // The drawer's tab: a tab that becomes the shown one runs the file it holds.
    void setActive (bool nowActive);

    // Opens a result or the source in the detail piano roll; set by whoever places the panel.
    void setPianoRollOpener (std::function<void (const NotePattern&, const juce::File&, const juce::String&)> opener)
    {
        onOpenPianoRoll = std::move (opener);
    }

    RhythmTransformModel& getModel() noexcept { return model; }
    const RhythmTransformModel& getModel() const noexcept { return model; }

    // What the panel shows now, as a person sees it.
    const std::vector<std::unique_ptr<RhythmRow>>& getRows() const noexcept { return rows; }
    const std::vector<std::unique_ptr<GroupHeader>>& getGroupHeaders() const noexcept { return groupHeaders; }
    const juce::Label& getMessageLabel() const noexcept { return messageLabel; }
    const juce::Label& getStatusLine() const noexcept { return statusLine; }
    const juce::Component& getFilterBar() const noexcept { return filterBar; }
    juce::Viewport& getListViewport() noexcept { return listViewport; }
    // The filter chips: All, then one per group, with the group ids they select.
    const std::vector<std::unique_ptr<quillo::ui::PillToggle>>& getFilterChips() const noexcept { return chips; }
    const juce::StringArray& getFilterChipIds() const noexcept { return chipIds; }
    quillo::ui::PillToggle& getKeepBeatToggle() noexcept { return keepBeatToggle; }
    quillo::ui::PillToggle& getGhostToggle() noexcept { return ghostToggle; }
    quillo::ui::PillToggle& getAccentToggle() noexcept { return accentToggle; }
    quillo::ui::PillToggle& getChannelChip() noexcept { return channelChip; }
    quillo::ui::StyledButton& getHelpButton() noexcept { return helpButton; }
    quillo::ui::HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    // This window's folder of result files.
    const juce::File& getSessionFolder() const noexcept { return sessionDir; }
    // Jobs queued or running on the panel's thread.
    int pendingJobs() const { return pool->getNumJobs(); }

private:
    void showMessage (const juce::String& text);
    void addRow (const CompletedRow& completed);
    void stopRowAudition();
    void writeSetting (const char* key, const juce::var& value);
    void showChipsOfFilter();

    std::function<void (const NotePattern&, const juce::File&, const juce::String&)> onOpenPianoRoll;

    quillo::ui::AuditionPort& audition;
    quillo::ui::OutputPort& output;
    quillo::ui::GridPort& grid;
    quillo::ui::LibraryPort& library;
    const quillo::ui::WindowWorkers::Flag windowLifetime;
    QuilloSettings settings;
    RhythmTransformModel model;

    quillo::ui::StyledButton helpButton { "?", quillo::ui::StyledButton::Quiet };
    quillo::ui::HelpCardOverlay helpCard;
    juce::Label messageLabel;
    juce::Label notDrumsWarning;
    juce::Component filterBar;
    quillo::ui::PillToggle ghostToggle { "Ghost notes", quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle accentToggle { "Accents", quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle keepBeatToggle { "Keep my beat", quillo::ui::PillToggle::Chip };
    quillo::ui::PillToggle channelChip { "Channel: Auto", quillo::ui::PillToggle::Chip };
    std::unique_ptr<ListHeader> listHeader;
    std::unique_ptr<LegendLine> legend;
    juce::Viewport listViewport;
    juce::Component listContent;
    juce::Label statusLine;

    juce::StringArray chipIds;
    std::vector<std::unique_ptr<quillo::ui::PillToggle>> chips;

    std::shared_ptr<RhythmRuns::SourceCache> sourceCache = std::make_shared<RhythmRuns::SourceCache>();
    std::vector<std::unique_ptr<RhythmRow>> rows;
    std::vector<std::unique_ptr<GroupHeader>> groupHeaders;

    juce::File sessionDir;
    std::unique_ptr<quillo::ui::WindowWorkers::Lane> pool;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);

    // Refreshes the session folder's stamp now and then while the panel lives.
    struct StampTimer : juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override { onTick(); }
    };
    StampTimer stampTimer;
};

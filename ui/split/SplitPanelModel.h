#pragma once

#include "core/split/SplitMode.h"
#include "core/split/SplitPartOptions.h"
#include "library/records/FileRecord.h"
#include "master/transforms/SplitParts.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// What the Split tool shows and what is pending, apart from its window: the inspected
// file and its source parts, the mode and its options, output channels and instruments,
// mute and solo, and the extraction's bookkeeping (pending flag, generations the
// thumbnail renders check). Message thread only; SplitPanel draws it.
class SplitPanelModel
{
public:
    using ViewMode = int;
    static constexpr ViewMode cardsView = 0, listView = 1;

    struct SourcePart
    {
        juce::String name;
        int channel = 0;
        int noteCount = 0;
        int program = -1;
    };

    // What a card's Play does while the mix plays.
    enum class MixChange { none, stopMix, restartMix };

    SplitPanelModel (const std::array<int, 16>& programs, int voiceCount, int voiceDirection);

    //==== The file and its source parts =======================================
    // Takes the inspected file and moves every generation on; the file already shown
    // (same id and path) keeps its source parts and remap.
    void setFile (const LibraryBrowse::FileRecord& record);
    const LibraryBrowse::FileRecord& file() const noexcept { return currentFile; }
    bool hasFile() const { return currentFile.found && currentFile.filePath.isNotEmpty(); }
    // The file's name without extension: a lone part is often named after it.
    juce::String sourceStem() const;

    // True once per file: the caller reads the source parts now.
    bool startSourceAnalysis();
    bool sourceAnalyzed() const noexcept { return analyzed; }
    // The parts read from the source; the remap starts over and the first file's detected mode is taken.
    void setSourceParts (std::vector<SourcePart> parts, SplitMode detected);
    const std::vector<SourcePart>& sourceParts() const noexcept { return parts; }
    // The 0-based source part the mode's rule picks.
    int detectedSourcePartIndex() const;
    // The channel of the source part with this combo id (1-based), 0 when none.
    int sourceChannelOf (int sourcePartId) const;

    //==== Mode and options ======================================================
    SplitMode mode() const noexcept { return splitMode; }
    // False when it is the mode already; a change asks for an extraction.
    bool switchMode (SplitMode newMode);
    int voiceCount() const noexcept { return voices; }
    int voiceDirection() const noexcept { return direction; }
    void setVoiceCount (int count);
    void setVoiceDirection (int newDirection);
    void setDrumMapFiles (juce::StringArray files) { drumMaps = std::move (files); }
    const juce::StringArray& drumMapFiles() const noexcept { return drumMaps; }
    // The drum map file of a drum-map box id (1 is the GM standard), empty for none.
    juce::String drumMapFileOf (int drumMapId) const;
    // The options an extraction runs with, from the boxes' chosen ids.
    SplitPartOptions options (int sourcePartId, int drumMapId) const;
    juce::String remapState() const;
    static juce::String extractionKey (const juce::String& path, const SplitPartOptions& options);
    bool isDrumPart (const quillo::master::SplitPartDto& part) const;

    //==== Extraction bookkeeping ===============================================
    void requestExtraction() noexcept { extractPending = true; }
    bool isExtractPending() const noexcept { return extractPending; }
    bool isExtractRunning() const noexcept { return extractRunning; }
    // Pending, not running, and a file to read.
    bool extractionDue() const { return extractPending && ! extractRunning && hasFile(); }
    // The first scheduling of a burst notes when it was asked for.
    void noteExtractionScheduled (double nowMs);
    // Pending becomes running; card renders of the earlier parts are dropped.
    void beginExtraction();
    // The generation this extraction's result must still carry.
    int nextExtractGeneration() noexcept { return ++extractGeneration; }
    bool isCurrentExtraction (int generation) const noexcept { return generation == extractGeneration; }
    // Not running any more; returns when the burst was asked for (0 when unknown) and forgets it.
    double finishExtraction();
    void abandonExtraction() noexcept { extractRunning = false; }
    const juce::String& lastExtractKey() const noexcept { return lastKey; }
    void setLastExtractKey (const juce::String& key) { lastKey = key; }

    int cardRenderGeneration() const noexcept { return cardGeneration; }
    int chainVersion() const noexcept { return chainVersionCount; }
    void nextChainVersion() noexcept { ++chainVersionCount; }
    int originalRenderGeneration() const noexcept { return originalGeneration; }
    int nextOriginalRender() noexcept { return ++originalGeneration; }

    //==== Output channels and instruments ======================================
    const std::array<int, 16>& channelPrograms() const noexcept { return programs; }
    // A menu result (autoFileId for the file's own, else program + 1); false when it changes nothing valid.
    bool applyInstrumentChoice (int channel, int menuResult);
    // Every source part's channel gets the program its names suggest, else the file's.
    void autoAssign();
    // Programs within -1..127, as the settings keep them.
    const std::array<int, 16>& clampedPrograms();
    static int guessInstrumentFromName (const juce::String& name);
    static constexpr int autoFileId = 1000;

    const std::vector<int>& channelRemap() const noexcept { return remap; }
    bool isRemapped (size_t index) const { return index < remap.size() && remap[index] != 0; }
    // The output channel of part i: its remap, else its source channel.
    int outputChannelOf (size_t index, int sourceChannel) const;
    // The remap to a chosen channel (its own clears it); asks for an extraction.
    bool applyRemapChoice (size_t index, int ownChannel, int chosenChannel);

    //==== Mute, solo and the mix ===============================================
    // Mute and solo for n parts; kept when asked and the count is the same.
    void resetMuteSolo (size_t count, bool keep);
    size_t muteSoloCount() const noexcept { return muted.size(); }
    bool isMuted (size_t index) const { return index < muted.size() && muted[index]; }
    bool isSoloed (size_t index) const { return index < soloed.size() && soloed[index]; }
    bool anySoloed() const;
    bool isPartAudible (size_t index) const;
    bool toggleMute (size_t index) { return toggle (muted, index); }
    bool toggleSolo (size_t index) { return toggle (soloed, index); }
    // A card's Play while the mix plays takes the part out of the mix or puts it back;
    // the last audible part ends the mix instead.
    MixChange playInMix (size_t index, bool showsPlaying, size_t audibleCount);
    bool isMixPlaying() const noexcept { return mixPlaying; }
    void setMixPlaying (bool playing) noexcept { mixPlaying = playing; }
    static juce::String mixPreviewFileName (const LibraryBrowse::FileRecord& record);

    //==== View ===================================================================
    ViewMode viewMode() const noexcept { return view; }
    // False when it is the view already.
    bool setViewMode (ViewMode v);
    bool isOriginalCollapsed() const noexcept { return originalCollapsed; }
    void toggleOriginalCollapsed() noexcept { originalCollapsed = ! originalCollapsed; }

private:
    bool toggle (std::vector<bool>& flags, size_t index);

    LibraryBrowse::FileRecord currentFile;
    SplitMode splitMode = SplitMode::ByChannel;
    bool modeDetected = false, analyzed = false;
    std::vector<SourcePart> parts;
    juce::StringArray drumMaps;
    int voices = 2, direction = 1;
    std::array<int, 16> programs {};
    std::vector<int> remap;
    std::vector<bool> muted, soloed;
    bool mixPlaying = false;
    ViewMode view = listView;
    bool originalCollapsed = false;

    bool extractPending = false, extractRunning = false;
    double extractRequestedAtMs = 0.0;
    juce::String lastKey;
    int extractGeneration = 0, cardGeneration = 0, chainVersionCount = 0, originalGeneration = 0;
};

#pragma once

#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "ui/session/AuditionPort.h"

#include <juce_core/juce_core.h>

#include <optional>

// What the Variations tool shows and what is pending, apart from its window: the
// source (the selected file or a recycled result) with its pattern and loop, the
// amount, the request in flight and the serials its answers are checked against,
// the collapsed sections and the results' view. Message thread only; VariationsPanel
// draws it.
class VariationsPanelModel
{
public:
    enum class ViewMode { Cards = 0, List = 1 };

    //==== Source ================================================================
    // Takes the selected file; false when it is the source already (same id and path),
    // which only refreshes the record. A new source drops the recycled file, the
    // request in flight and the pattern, and moves the source serial on.
    bool setFile (const LibraryBrowse::FileRecord& record, const juce::String& classification);
    const LibraryBrowse::FileRecord& sourceRecord() const noexcept { return record; }
    const juce::String& sourceClassification() const noexcept { return classification; }
    // A result recycled as the source: its own loop, an empty pattern until read;
    // returns the source serial its pattern read must carry.
    int recycle (const juce::File& file);
    const juce::File& recycledSourceFile() const noexcept { return recycled; }
    // A recycled result that still exists keeps its loop here, not in the library's store.
    bool recycledSourceExists() const;
    // The file the methods read: the recycled result, else the selected file.
    juce::File sourceFile() const;
    bool sourceUsable() const;
    // The stem the results' export names start with.
    juce::String exportStem() const;
    // The source header's title and its details (tempo, key, tracks).
    juce::String sourceTitle() const;
    juce::String sourceSummary() const;
    std::optional<int> sourceKeyRoot() const;

    int sourceSerial() const noexcept { return serialOfSource; }
    bool isCurrentSource (int serial) const noexcept { return serial == serialOfSource; }
    bool isSourcePatternPending() const noexcept { return patternPending; }
    void setSourcePatternPending (bool pending) noexcept { patternPending = pending; }
    const NotePattern& sourcePattern() const noexcept { return pattern; }
    void setSourcePattern (const NotePattern& p) { pattern = p; }
    const quillo::ui::AuditionPort::LoopRegion& sourceLoop() const noexcept { return loop; }
    void setSourceLoop (const quillo::ui::AuditionPort::LoopRegion& region) noexcept { loop = region; }

    //==== Requests =============================================================
    int amount() const noexcept { return amountChosen; }
    void setAmount (int a) noexcept { amountChosen = a; }
    // The amount a request sends: the chosen one, else the default of 4.
    int requestAmount() const noexcept { return amountChosen > 0 ? amountChosen : 4; }
    bool isGenerating() const noexcept { return generating; }
    // A request starts; returns the serial its answer must carry.
    int beginGeneration (int methodCount, int expectedFileCount);
    bool isCurrentRequest (int serial) const noexcept { return serial == requestSerial; }
    void finishGeneration() noexcept { generating = false; }
    int requestedMethodCount() const noexcept { return methodsRequested; }
    int expectedFiles() const noexcept { return filesExpected; }

    //==== Sections and view ====================================================
    bool isSourceCollapsed() const noexcept { return sourceCollapsed; }
    bool isMethodsCollapsed() const noexcept { return methodsCollapsed; }
    void toggleSourceCollapsed() noexcept { sourceCollapsed = ! sourceCollapsed; }
    void toggleMethodsCollapsed() noexcept { methodsCollapsed = ! methodsCollapsed; }
    ViewMode viewMode() const noexcept { return view; }
    // False when it is the view already.
    bool setViewMode (ViewMode mode);

private:
    LibraryBrowse::FileRecord record;
    juce::String classification;
    juce::File recycled;
    int serialOfSource = 0;
    bool patternPending = false;
    NotePattern pattern;
    quillo::ui::AuditionPort::LoopRegion loop;

    int amountChosen = 4;
    bool generating = false;
    int requestSerial = 0, methodsRequested = 0, filesExpected = 0;

    bool sourceCollapsed = false, methodsCollapsed = false;
    ViewMode view = ViewMode::List;
};

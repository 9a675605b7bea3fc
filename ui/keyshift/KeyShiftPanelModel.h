#pragma once

#include "library/records/FileRecord.h"
#include "master/transforms/ToolConfigurations.h"

#include <juce_core/juce_core.h>

// What the Key Shift tool shows and edits, without a window: the working copy of
// the key-shift settings, the inspected file with the status its key gives, and
// the open page. Edits change the copy only; the panel commits it to the port.
// Message thread.
class KeyShiftPanelModel
{
public:
    using Config = quillo::master::KeyShiftConfig;

    // The stored settings as the panel shows them: one foreign-note policy, the
    // one of the algorithm in use.
    void load (const Config& stored);
    const Config& getConfig() const noexcept { return config; }

    bool isEnabled() const noexcept { return config.enabled; }
    const juce::String& getAlgorithm() const noexcept { return config.algorithm; }
    bool isTransposing() const { return config.algorithm == "transpose"; }
    int getTargetRoot() const noexcept { return config.targetRoot; }
    int getSourceRoot() const noexcept { return config.sourceRoot; }
    bool isSourceRootKnown() const noexcept { return config.sourceRootKnown; }
    bool isTargetRootChosen() const noexcept { return config.targetRootChosen; }
    const juce::String& getScaleType() const noexcept { return config.scaleType; }
    const juce::String& getForeignNotesMode() const noexcept { return config.foreignNotesMode; }
    const juce::String& getTransposeScaleMode() const noexcept { return config.transposeScaleMode; }
    // 0 keep, 1 filter, 2 constrain.
    int selectedPolicy() const;

    void setEnabled (bool on) noexcept { config.enabled = on; }
    // An edit turns the tool on; true when it was off.
    bool turnOnForEdit() noexcept;
    void setTransposing (bool on) { config.algorithm = on ? "transpose" : "quantize"; }
    void pickTarget (int root) noexcept;
    void pickSource (int root) noexcept { config.sourceRoot = root; }
    void chooseScale (const juce::String& id) { config.scaleType = id; }
    // A policy index (0..2) for both algorithms.
    void choosePolicy (int index);

    // The inspected file; its key becomes the source root, or the status says it
    // could not be read. False for no file: nothing else changes then.
    bool takeFile (const LibraryBrowse::FileRecord& record);
    // Until a target is picked and while the tool is off, the target follows a
    // readable source key; true when it moved.
    bool followFileKey() noexcept;
    void clearForEmptySelection();
    const LibraryBrowse::FileRecord& getFile() const noexcept { return fileRecord; }
    const juce::String& getStatusText() const noexcept { return statusText; }

    // 0 the "Keys" page, 1 the "Scale" page.
    int getPage() const noexcept { return page; }
    // True when the page changed.
    bool showPage (int newPage) noexcept;

    // "C  ->  +9 semitones", or the status or scale-only text.
    juce::String summaryText() const;

private:
    Config config;
    LibraryBrowse::FileRecord fileRecord;
    juce::String statusText;
    int page = 0;
};

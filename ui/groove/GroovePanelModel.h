#pragma once

#include "core/grooves/GrooveEntry.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "ui/session/ToolSettingsPort.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// What the groove tool shows and what it holds apart from its window: the working
// copy of the groove configuration (on or off, the five amounts, base, seed, lane
// strengths), the inspected file, the preview's state, the shown donor, the chosen
// preset and the lane source's measures. Message thread only; QuilloGroovePanel
// draws it and writes the working copy back whole.
class GroovePanelModel
{
public:
    enum class Amount { swing, timing, velocity, humanize, quantize };
    static constexpr std::array<Amount, 5> allAmounts { Amount::swing, Amount::timing, Amount::velocity, Amount::humanize,
                                                        Amount::quantize };
    static int defaultOf (Amount amount) noexcept { return amount == Amount::timing ? 100 : 0; }
    static int maximumOf (Amount amount) noexcept { return amount == Amount::timing ? 130 : 100; }

    // Base segments left to right and the base each one selects.
    static constexpr std::array<int, 5> baseSegments { 0, 1, 3, 2, 4 };
    static juce::String baseLabel (int base);

    GroovePanelModel();

    //==== The working copy ======================================================
    // Everything the configuration holds of the working copy, amounts clamped to their ranges.
    void takeConfig (const quillo::ui::ToolSettingsPort::GrooveConfig& config);
    void writeWorkingCopy (quillo::ui::ToolSettingsPort::GrooveConfig& config) const;
    // A preset's settings; lane strengths clamped to 0..100.
    void takeSettings (const GrooveSettings& settings);
    GrooveSettings settings() const;
    // The controls' defaults: amounts, base 1/16, seed 0, every lane at full strength.
    void resetToDefaults();

    bool isEnabled() const noexcept { return enabled; }
    void setEnabled (bool on) noexcept { enabled = on; }
    int amount (Amount a) const noexcept { return amounts[(size_t) a]; }
    // Returns the amount as kept, within its range.
    int setAmount (Amount a, int value);
    int base() const noexcept { return grooveBase; }
    void setBase (int b) noexcept { grooveBase = b; }
    std::uint64_t seed() const noexcept { return grooveSeed; }
    void setSeed (std::uint64_t s) noexcept { grooveSeed = s; }
    int laneStrength (int note) const;
    void setLaneStrength (int note, int value);
    const std::array<std::uint8_t, 128>& laneStrengths() const noexcept { return strengths; }

    // A click on base segment i: an off groove turns on; nothing more when the base is the one shown.
    struct BaseClick
    {
        bool turnedOn = false;
        bool changed = false;
    };
    BaseClick clickBaseSegment (size_t segment);
    // The details the adjust report carries.
    juce::StringPairArray adjustDetails (const juce::String& control) const;

    //==== The file and the preview ==============================================
    void setFile (const LibraryBrowse::FileRecord& record);
    const LibraryBrowse::FileRecord& file() const noexcept { return fileRecord; }
    const juce::String& path() const noexcept { return currentPath; }
    bool hasFile() const noexcept { return currentPath.isNotEmpty(); }

    bool isPreviewCollapsed() const noexcept { return previewCollapsed; }
    void togglePreviewCollapsed() noexcept { previewCollapsed = ! previewCollapsed; }
    // The preview header's summary: the file's name while collapsed.
    juce::String previewSummary() const;
    bool isPreviewPlaying() const noexcept { return previewPlaying; }
    // False when it is the state already.
    bool setPreviewPlaying (bool playing);

    // True when the file at this transform revision is not the preview shown; notes it.
    bool takePreviewKey (int transformRevision);
    void notePreviewKey (int transformRevision) { previewKey = previewKeyFor (transformRevision); }
    // The next refresh renders again.
    void forgetPreviewKey() { previewKey = {}; }

    const std::optional<NotePattern>& previewPattern() const noexcept { return pattern; }
    bool previewHasNotes() const { return pattern.has_value() && ! pattern->notes.empty(); }
    void setPreviewPattern (std::optional<NotePattern> p) { pattern = std::move (p); }
    int previewRenders() const noexcept { return renders; }
    void notePreviewRender() noexcept { ++renders; }

    //==== Donor and preset =======================================================
    const std::optional<GrooveTemplate>& donorTemplate() const noexcept { return donor; }
    void setDonorTemplate (const GrooveTemplate& t) { donor = t; }
    // The donor goes, and its overlay with it.
    void clearDonorTemplate();
    bool isDonorShown() const noexcept { return showDonor; }
    void setDonorShown (bool shown) noexcept { showDonor = shown; }

    const juce::String& presetSource() const noexcept { return source; }
    const juce::String& selectedPresetId() const noexcept { return selectedId; }
    // The preset shown and the file type it came from.
    void choosePreset (const juce::String& presetId, const juce::String& sourceExt);
    void selectPreset (const juce::String& presetId) { selectedId = presetId; }
    void forgetPreset();
    static juce::String presetIdFor (const GrooveEntry& entry);

    //==== The lane source ========================================================
    const juce::String& laneSourceKey() const noexcept { return laneKey; }
    void setLaneSourceKey (const juce::String& key) { laneKey = key; }
    // The lanes' file measured: its length and bar in beats.
    void setLaneSourceMeasures (double beats, double beatsPerBar);
    void forgetLaneSource();
    void forgetLaneSourceBeats() noexcept { laneBeats = 0.0; }
    double laneSourceBeats() const noexcept { return laneBeats; }
    int octaveShift() const noexcept { return laneOctaveShift; }
    void setOctaveShift (int shift) noexcept { laneOctaveShift = shift; }
    int highlightedLaneNote() const noexcept { return highlightedNote; }
    void setHighlightedLaneNote (int note) noexcept { highlightedNote = note; }
    // A loop edge snapped to whole beats of what plays (auditionBeats while the preview
    // plays, else the lane source's loop); unchanged when neither is known.
    double snapLoopFraction (double x, double auditionBeats) const;

private:
    juce::String previewKeyFor (int transformRevision) const { return currentPath + "|" + juce::String (transformRevision); }

    bool enabled = false;
    std::array<int, 5> amounts {};
    int grooveBase = 1;
    std::uint64_t grooveSeed = 0;
    std::array<std::uint8_t, 128> strengths {};

    LibraryBrowse::FileRecord fileRecord;
    juce::String currentPath;
    bool previewCollapsed = false, previewPlaying = false;
    juce::String previewKey;
    std::optional<NotePattern> pattern;
    int renders = 0; // renders so far, for the key's checks

    std::optional<GrooveTemplate> donor;
    bool showDonor = false;
    juce::String source, selectedId;

    juce::String laneKey;
    int laneOctaveShift = 0, highlightedNote = -1;
    double laneBeats = 0.0, laneBeatsPerBar = 4.0;
};

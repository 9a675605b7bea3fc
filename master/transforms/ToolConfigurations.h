#pragma once

#include "core/chords/ChordFitData.h"
#include "core/chords/ChordFitSettings.h"
#include "core/drummaps/DrumMapProcessor.h"
#include "core/grooves/GrooveProcessor.h"
#include "core/grooves/GrooveSettings.h"
#include "core/grooves/GrooveTemplate.h"
#include "core/theory/KeyShiftProcessor.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quillo::master
{
// The settings of the window's four transform tools, as plain values. Copies share
// the read-only chord-fit reference and drum mapping.
struct KeyShiftConfig
{
    bool enabled = false;
    juce::String algorithm { "quantize" }; // "transpose" or "quantize"
    int32_t targetRoot = 0;
    // The file loaded in the Key Shift panel; not part of the saved state.
    int32_t sourceRoot = 0;
    bool sourceRootKnown = true;
    juce::String scaleType { "major" };
    juce::String foreignNotesMode { "constrain" };
    juce::String transposeScaleMode { "keep" };
    bool targetRootChosen = false;
};

struct GrooveConfig
{
    bool enabled = false;
    int32_t swing = 0;
    int32_t base = 1;
    int32_t timing = 100;
    int32_t velocity = 0;
    int32_t random = 0;
    int32_t quantize = 0;
    int64_t seed = 0;
    GrooveTemplate grooveTemplate;
    std::array<uint8_t, 128> laneStrength = GrooveSettings::allLanesFull();
};

struct ChordFitConfig
{
    bool enabled = false;
    juce::String mappingMode { "nearest" };
    bool loopReference = true;
    bool skipDrums = true;
    juce::String referenceFile;
    std::shared_ptr<const MidiAlgorithms::ChordFitData> referenceData;
};

struct DrumMapConfig
{
    bool enabled = false;
    bool octaveEquivalence = true;
    juce::String activeFile;
    DrumMapProcessor::DrumMapDataPtr data;
};

// What the drum-map stage of a TransformChain takes.
struct DrumMapParams
{
    bool enabled = false;
    DrumMapProcessor::PlaybackMap noteMap;
    bool octaveEquivalence = true;
};

// The four records and the groove preset beside them, as a project saves them.
struct ToolRecords
{
    KeyShiftConfig keyShift;
    GrooveConfig groove;
    juce::String groovePresetName;
    juce::String groovePresetPath;
    bool groovePresetDirty = false;
    ChordFitConfig chordFit;
    DrumMapConfig drumMap;
};

// The preset the groove came from.
struct GroovePresetIdentity
{
    juce::String name;
    juce::String path;
    bool dirty = false;
};

// Every key-shift algorithm text enters as one of the two the engine knows, so the
// browser and the grid read a stored record alike.
juce::String normalisedKeyShiftAlgorithm (const juce::String& text);

// Holds the four records and turns them into transform parameters.
// Message thread only; each call holds the processor lock (recursive) only while
// copying, and the grid refresh runs after it is released.
class ToolConfigurations
{
public:
    ToolConfigurations (juce::CriticalSection& processorLock, std::function<void()> refreshGridForKeyShift);

    KeyShiftConfig getKeyShiftConfig() const;
    void setKeyShiftConfig (KeyShiftConfig config);
    // The target root alone, under the lock, without rebuilding playing rows.
    void setKeyShiftTargetRootInPlace (int32_t root);
    KeyShiftProcessor::KeyShiftParams makeKeyShiftParams() const;

    GrooveConfig getGrooveConfig() const;
    void setGrooveConfig (const GrooveConfig& config);
    // The change made to a copy of the record, stored (and the preset marked changed)
    // only when `change` returns true; nothing can come between the read and the store.
    bool changeGrooveConfig (const std::function<bool (GrooveConfig&)>& change);
    void setGroovePresetIdentity (const juce::String& name, const juce::String& path);
    // A renamed preset file: the new name and path, the modified flag left as it is.
    void renameGroovePreset (const juce::String& name, const juce::String& path);
    juce::String getGroovePresetName() const;
    juce::String getGroovePresetPath() const;
    bool isGroovePresetDirty() const;
    // Name, path and modified flag read together.
    GroovePresetIdentity getGroovePreset() const;
    GrooveProcessor::GrooveParams makeGrooveParams() const;

    ChordFitConfig getChordFitConfig() const;
    void setChordFitConfig (const ChordFitConfig& config);
    MidiAlgorithms::ChordFitSettings makeChordFitSettings() const;

    DrumMapConfig getDrumMapConfig() const;
    void setDrumMapConfig (const DrumMapConfig& config);
    DrumMapParams makeDrumMapParams() const;

    // Whether any of the four tools is switched on, read together.
    bool anyToolEnabled() const;

    ToolRecords getRecords() const;
    // A restored project's records, past the setters: no grid refresh, no dirty mark.
    // The panel's source and the loaded reference and mapping data start afresh.
    void restore (ToolRecords restored);

private:
    juce::CriticalSection& lock;
    std::function<void()> refreshGridForKeyShift;

    ToolRecords records;
};
} // namespace quillo::master

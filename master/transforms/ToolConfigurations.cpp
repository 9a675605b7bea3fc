/*
 * Stores the settings of the four transform tools and turns them into the parameters their
 * processors take. All of it sits in one set of records behind the processor's lock; getters hand
 * out copies, and the make functions convert such a copy after the lock is released. Storing
 * groove settings also marks the preset as changed, while storing key-shift settings may trigger a
 * grid refresh. A project restore replaces everything at once and does neither.
 */
#include "master/transforms/ToolConfigurations.h"

#include "core/chords/ChordFitProcessor.h"

namespace quillo::master
{
// The match is exact: "Transpose", an empty text or an unknown word all become "quantize".
juce::String normalisedKeyShiftAlgorithm (const juce::String& text)
{
    return text == "transpose" ? juce::String ("transpose") : juce::String ("quantize");
}

ToolConfigurations::ToolConfigurations (juce::CriticalSection& processorLock, std::function<void()> refresh)
    : lock (processorLock), refreshGridForKeyShift (std::move (refresh))
{
}

KeyShiftConfig ToolConfigurations::getKeyShiftConfig() const
{
    const juce::ScopedLock held (lock);
    return records.keyShift;
}

void ToolConfigurations::setKeyShiftConfig (KeyShiftConfig config)
{
    // Normalised before the comparison; otherwise an unknown word would differ from the stored
    // "quantize" and cause a needless refresh.
    config.algorithm = normalisedKeyShiftAlgorithm (config.algorithm);
    bool changed = false;
    {
        const juce::ScopedLock held (lock);
        // The source root and the explicit-choice flag describe the panel, not the sound.
        changed = config.enabled != records.keyShift.enabled || config.algorithm != records.keyShift.algorithm
                  || config.targetRoot != records.keyShift.targetRoot || config.scaleType != records.keyShift.scaleType
                  || config.foreignNotesMode != records.keyShift.foreignNotesMode
                  || config.transposeScaleMode != records.keyShift.transposeScaleMode;
        // Stored even when nothing audible changed. A new source root alone is kept this way
        // without a refresh.
        records.keyShift = std::move (config);
    }
    // The callback may be empty, and calling an empty std::function throws.
    if (changed && refreshGridForKeyShift)
        refreshGridForKeyShift();
}

void ToolConfigurations::setKeyShiftTargetRootInPlace (int32_t root)
{
    const juce::ScopedLock held (lock);
    // Clamped, not wrapped round the octave: 12 becomes 11 and -1 becomes 0.
    records.keyShift.targetRoot = juce::jlimit (0, 11, root);
}

KeyShiftProcessor::KeyShiftParams ToolConfigurations::makeKeyShiftParams() const
{
    const auto config = getKeyShiftConfig();
    KeyShiftProcessor::KeyShiftParams params;
    params.enabled = config.enabled;
    // 0 is transpose and 1 is quantize. The plain comparison is enough because the setter and
    // restore normalise the text.
    params.algorithm = config.algorithm == "transpose" ? 0 : 1;
    params.targetRoot = config.targetRoot;
    params.sourceRoot = config.sourceRoot;
    params.sourceRootKnown = config.sourceRootKnown;
    params.scaleIntervals = KeyShiftProcessor::getScaleIntervals (config.scaleType);
    // scaleMode takes the foreign-notes setting; the transpose setting has its own field below.
    params.scaleMode = config.foreignNotesMode;
    params.transposeScaleMode = config.transposeScaleMode;
    return params;
}

GrooveConfig ToolConfigurations::getGrooveConfig() const
{
    const juce::ScopedLock held (lock);
    return records.groove;
}

void ToolConfigurations::setGrooveConfig (const GrooveConfig& config)
{
    const juce::ScopedLock held (lock);
    records.groove = config;
    // Marked even when the values are equal. Loading a preset therefore stores the config first
    // and sets the identity afterwards; the other way round, the fresh preset would show as
    // changed.
    records.groovePresetDirty = true;
}

bool ToolConfigurations::changeGrooveConfig (const std::function<bool (GrooveConfig&)>& change)
{
    const juce::ScopedLock held (lock);
    auto next = records.groove;
    // The callback runs with the lock held, so it should be short. It edits a copy: returning
    // false discards the edit, and a groove config stored from inside the callback would be
    // overwritten when it returns true.
    if (! change (next))
        return false;
    records.groove = std::move (next);
    records.groovePresetDirty = true;
    return true;
}

void ToolConfigurations::setGroovePresetIdentity (const juce::String& name, const juce::String& path)
{
    const juce::ScopedLock held (lock);
    records.groovePresetName = name;
    records.groovePresetPath = path;
    // Naming the preset declares the current groove to be its unchanged content.
    records.groovePresetDirty = false;
}

void ToolConfigurations::renameGroovePreset (const juce::String& name, const juce::String& path)
{
    const juce::ScopedLock held (lock);
    records.groovePresetName = name;
    records.groovePresetPath = path;
}

juce::String ToolConfigurations::getGroovePresetName() const
{
    const juce::ScopedLock held (lock);
    return records.groovePresetName;
}

juce::String ToolConfigurations::getGroovePresetPath() const
{
    const juce::ScopedLock held (lock);
    return records.groovePresetPath;
}

bool ToolConfigurations::isGroovePresetDirty() const
{
    const juce::ScopedLock held (lock);
    return records.groovePresetDirty;
}

GroovePresetIdentity ToolConfigurations::getGroovePreset() const
{
    const juce::ScopedLock held (lock);
    return { records.groovePresetName, records.groovePresetPath, records.groovePresetDirty };
}

// Copied field by field, so a new groove setting reaches the processor only if it is added here as
// well.
GrooveProcessor::GrooveParams ToolConfigurations::makeGrooveParams() const
{
    const auto config = getGrooveConfig();
    GrooveProcessor::GrooveParams params;
    params.enabled = config.enabled;
    params.swing = config.swing;
    params.base = config.base;
    params.timing = config.timing;
    params.velocity = config.velocity;
    params.random = config.random;
    params.quantize = config.quantize;
    params.grooveTemplate = config.grooveTemplate;
    params.seed = config.seed;
    params.laneStrength = config.laneStrength;
    return params;
}

ChordFitConfig ToolConfigurations::getChordFitConfig() const
{
    const juce::ScopedLock held (lock);
    return records.chordFit;
}

void ToolConfigurations::setChordFitConfig (const ChordFitConfig& config)
{
    const juce::ScopedLock held (lock);
    records.chordFit = config;
}

MidiAlgorithms::ChordFitSettings ToolConfigurations::makeChordFitSettings() const
{
    const auto config = getChordFitConfig();
    MidiAlgorithms::ChordFitSettings settings;
    settings.enabled = config.enabled;
    settings.mode = MidiAlgorithms::ChordFitProcessor::stringToMode (config.mappingMode);
    settings.loopReference = config.loopReference;
    settings.skipDrums = config.skipDrums;
    // Only the loaded reference goes along, not its file name. After a restore it is null until a
    // config with loaded data is stored.
    settings.data = config.referenceData;
    return settings;
}

DrumMapConfig ToolConfigurations::getDrumMapConfig() const
{
    const juce::ScopedLock held (lock);
    return records.drumMap;
}

void ToolConfigurations::setDrumMapConfig (const DrumMapConfig& config)
{
    const juce::ScopedLock held (lock);
    records.drumMap = config;
}

DrumMapParams ToolConfigurations::makeDrumMapParams() const
{
    const auto config = getDrumMapConfig();
    DrumMapParams params;
    params.enabled = config.enabled;
    params.octaveEquivalence = config.octaveEquivalence;
    // Without a loaded mapping the note map keeps its default, while the enabled flag is passed on
    // as it is.
    if (config.data != nullptr)
        params.noteMap = config.data->playbackMap;
    return params;
}
// Looks at the switches only; a tool that is on but has no reference or mapping loaded still
// counts.
bool ToolConfigurations::anyToolEnabled() const
{
    const juce::ScopedLock held (lock);
    return records.drumMap.enabled || records.chordFit.enabled || records.keyShift.enabled || records.groove.enabled;
}

ToolRecords ToolConfigurations::getRecords() const
{
    const juce::ScopedLock held (lock);
    return records;
}

void ToolConfigurations::restore (ToolRecords restored)
{
    restored.keyShift.algorithm = normalisedKeyShiftAlgorithm (restored.keyShift.algorithm);
    // The source root belongs to the file in the panel, so a value brought in with the records is
    // replaced by the defaults.
    restored.keyShift.sourceRoot = 0;
    restored.keyShift.sourceRootKnown = true;
    // The data pointers are cleared, but referenceFile and activeFile keep their text, so the data
    // can be loaded again from them.
    restored.chordFit.referenceData = nullptr;
    restored.drumMap.data = nullptr;
    // The clean-up above works on the caller's copy, so the lock is needed only for the swap, and
    // no reader sees half-restored records.
    const juce::ScopedLock held (lock);
    records = std::move (restored);
}
} // namespace quillo::master

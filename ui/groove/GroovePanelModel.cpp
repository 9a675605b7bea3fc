/*
 * Keeps the groove tool's working values and converts them to and from the stored configuration
 * and a preset's settings. Amounts enter through setAmount or as defaults, so later reads find
 * them within range, while base and seed are copied as they come. The preview, donor, preset and
 * lane source parts are small state changes, some of which tell the caller whether anything
 * changed so that it can skip work. Loop snapping draws on two of these parts, the playing flag
 * and the lane measures.
 */
#include "ui/groove/GroovePanelModel.h"

#include "core/audition/AuditionEngine.h"

#include <cmath>

GroovePanelModel::GroovePanelModel()
{
    // The member initialisers leave strengths and amounts at zero, so the real defaults have to be
    // filled in here.
    strengths.fill (100);
    for (const auto a : allAmounts)
        amounts[(size_t) a] = defaultOf (a);
}

juce::String GroovePanelModel::baseLabel (int b)
{
    // Indexed by base, not by segment position. Segment 2 selects base 3, so the segments read
    // 1/8, 1/16, 1/32, 1/8T, 1/16T from left to right.
    static const char* labels[] { "1/8", "1/16", "1/8T", "1/32", "1/16T" };
    return b >= 0 && b <= 4 ? juce::String (labels[b]) : juce::String();
}

void GroovePanelModel::takeConfig (const quillo::ui::ToolSettingsPort::GrooveConfig& config)
{
    enabled = config.enabled;
    grooveBase = config.base;
    grooveSeed = (std::uint64_t) config.seed;
    strengths = config.laneStrength;
    setAmount (Amount::swing, config.swing);
    setAmount (Amount::timing, config.timing);
    setAmount (Amount::velocity, config.velocity);
    setAmount (Amount::humanize, config.random);
    setAmount (Amount::quantize, config.quantize);
}

void GroovePanelModel::writeWorkingCopy (quillo::ui::ToolSettingsPort::GrooveConfig& config) const
{
    // The groove template is not part of the working copy and stays as it was in config. Callers
    // therefore start from the stored configuration and replace the template themselves when it
    // has to change.
    config.enabled = enabled;
    config.swing = amount (Amount::swing);
    config.timing = amount (Amount::timing);
    config.velocity = amount (Amount::velocity);
    config.random = amount (Amount::humanize);
    config.quantize = amount (Amount::quantize);
    config.base = grooveBase;
    config.seed = (int64_t) grooveSeed;
    config.laneStrength = strengths;
}

void GroovePanelModel::takeSettings (const GrooveSettings& s)
{
    // The on/off state is not part of a preset's settings and is left alone here; applyPreset
    // switches the groove on itself.
    setAmount (Amount::swing, s.swing);
    setAmount (Amount::timing, s.timing);
    setAmount (Amount::velocity, s.velocity);
    setAmount (Amount::humanize, s.random);
    setAmount (Amount::quantize, s.quantize);
    grooveBase = s.base;
    grooveSeed = (std::uint64_t) s.seed;
    strengths = s.laneStrength;
    for (auto& strength : strengths)
        strength = (std::uint8_t) juce::jlimit (0, 100, (int) strength);
}

GrooveSettings GroovePanelModel::settings() const
{
    GrooveSettings s;
    s.swing = amount (Amount::swing);
    s.timing = amount (Amount::timing);
    s.velocity = amount (Amount::velocity);
    s.random = amount (Amount::humanize);
    s.quantize = amount (Amount::quantize);
    s.base = grooveBase;
    s.seed = (int64_t) grooveSeed;
    s.laneStrength = strengths;
    return s;
}

void GroovePanelModel::resetToDefaults()
{
    // Whether the groove is on survives a reset.
    for (const auto a : allAmounts)
        amounts[(size_t) a] = defaultOf (a);
    grooveBase = 1;
    grooveSeed = 0;
    strengths.fill (100);
}

int GroovePanelModel::setAmount (Amount a, int value)
{
    // The limit depends on the amount: 150 is kept as 130 for timing but as 100 for swing.
    return amounts[(size_t) a] = juce::jlimit (0, maximumOf (a), value);
}

int GroovePanelModel::laneStrength (int note) const
{
    // A note outside 0..127 reads the nearest end, so -1 gives the strength of lane 0.
    return (int) strengths[(size_t) juce::jlimit (0, 127, note)];
}

void GroovePanelModel::setLaneStrength (int note, int value)
{
    strengths[(size_t) juce::jlimit (0, 127, note)] = (std::uint8_t) juce::jlimit (0, 100, value);
}

GroovePanelModel::BaseClick GroovePanelModel::clickBaseSegment (size_t segment)
{
    BaseClick click;
    if (segment >= baseSegments.size())
        return click;
    // Remembered before the groove is switched on, because a click on the base already shown still
    // counts as a change if the groove was off. Off with base 1, segment 1 gives turnedOn and
    // changed both true; the same click while on gives both false.
    const bool wasOn = enabled;
    click.turnedOn = ! enabled;
    enabled = true;
    const int newBase = baseSegments[segment];
    if (wasOn && newBase == grooveBase)
        return click;
    grooveBase = newBase;
    click.changed = true;
    return click;
}

juce::StringPairArray GroovePanelModel::adjustDetails (const juce::String& control) const
{
    juce::StringPairArray details;
    details.set ("swing", juce::String (amount (Amount::swing)));
    details.set ("timing", juce::String (amount (Amount::timing)));
    details.set ("velocity", juce::String (amount (Amount::velocity)));
    details.set ("random", juce::String (amount (Amount::humanize)));
    details.set ("quantize", juce::String (amount (Amount::quantize)));
    details.set ("base", baseLabel (grooveBase));
    if (control.isNotEmpty())
        details.set ("control", control);
    return details;
}

void GroovePanelModel::setFile (const LibraryBrowse::FileRecord& record)
{
    fileRecord = record;
    // A record that was not found leaves the path empty whatever it carries, so hasFile is false
    // although the record itself is kept.
    currentPath = record.found ? record.filePath : juce::String();
}

juce::String GroovePanelModel::previewSummary() const
{
    return previewCollapsed && hasFile() ? juce::File (currentPath).getFileName() : juce::String();
}

bool GroovePanelModel::setPreviewPlaying (bool playing)
{
    if (playing == previewPlaying)
        return false;
    previewPlaying = playing;
    return true;
}

bool GroovePanelModel::takePreviewKey (int transformRevision)
{
    const auto key = previewKeyFor (transformRevision);
    if (key == previewKey)
        return false;
    // Noted before the caller renders, so a file that fails to read is not read again until the
    // path or revision changes or the key is forgotten. A forgotten key is empty and a built one
    // contains "|", so the two can't match.
    previewKey = key;
    return true;
}

void GroovePanelModel::clearDonorTemplate()
{
    donor.reset();
    showDonor = false;
}

void GroovePanelModel::choosePreset (const juce::String& presetId, const juce::String& sourceExt)
{
    selectedId = presetId;
    source = sourceExt;
}

void GroovePanelModel::forgetPreset()
{
    selectedId = {};
    source = {};
}

juce::String GroovePanelModel::presetIdFor (const GrooveEntry& entry)
{
    // The prefix keeps a factory name and a user file path from being taken for each other. Code
    // that builds "u:" ids by hand must keep to this form.
    return entry.isFactory ? "f:" + entry.name : "u:" + entry.file.getFullPathName();
}

void GroovePanelModel::setLaneSourceMeasures (double beats, double beatsPerBar)
{
    laneBeats = beats;
    laneBeatsPerBar = beatsPerBar;
}

void GroovePanelModel::forgetLaneSource()
{
    // The bar length may stay, since snapLoopFraction uses it only while laneBeats is above zero.
    laneKey = {};
    laneBeats = 0.0;
}

double GroovePanelModel::snapLoopFraction (double x, double auditionBeats) const
{
    double beats = previewPlaying ? auditionBeats : 0.0;
    // Written as a negated comparison so that NaN also counts as unknown.
    if (! (beats > 0.0) && laneBeats > 0.0)
        beats = AuditionEngine::snappedLoopBeats (laneBeats, laneBeatsPerBar);
    if (! (beats > 0.0))
        return x;
    // With 16 beats, 0.27 becomes 4.32, rounds to 4 and returns 0.25. With 7.5 beats, 1.0 rounds
    // up to 8 and gives about 1.07, which the clamp brings back to 1.
    const double snapped = std::round (x * beats) / beats;
    return juce::jlimit (0.0, 1.0, snapped);
}
